// The measure the logbook's start-up is held against: a program that links Qt's widgets only and
// shows one empty window of the main window's size, until its first paint. It prints the time from
// its own start on, as the logbook's start-up bench does.
#include "bench/FirstPaint.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

int main(int argc, char** argv) {
    QElapsedTimer t;
    t.start();
    QApplication app(argc, argv);
    QWidget w;
    w.resize(1024, 768);
    w.show();
    return bench::reportFirstPaint(&w, t);
}
