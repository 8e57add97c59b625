#pragma once

#include "common/platform/SignalQuit.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <functional>

// The desktop's quit signal while the program's first modal box is up: raised once that box shows
// (`seen` may read it first). A box the signal left up is closed by the test 20 s later, so that a
// child reports instead of hanging; `closedByTheTest` then says the signal did not close it.
struct SignalAtFirstBox {
    explicit SignalAtFirstBox(std::function<void(QWidget*)> seen = {}) {
        QObject::connect(&look, &QTimer::timeout, [this, seen = std::move(seen)] {
            QWidget* box = QApplication::activeModalWidget();
            if (boxSeen || !box) return;
            boxSeen = true;
            if (seen) seen(box);
            ::raise(SIGTERM);
            QTimer::singleShot(20000, &look, [this] {
                if (!QApplication::activeModalWidget()) return;
                closedByTheTest = true;
                SignalQuit::closeBoxes();
            });
        });
        look.start(50);
    }
    void stop() { look.stop(); }

    bool boxSeen = false;
    bool closedByTheTest = false;
    QTimer look;
};
