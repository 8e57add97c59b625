// Writes pictures of a small window split by two bars, with the debug overlay on one of them, to
// the file named on the command line (splitter.png), and the grips magnified eight times beside it
// (splitter-grip.png). Run on a virtual display by `make screenshot`.
#include "common/ui/Anchoring.h"
#include "logbook/widgets/CanvasSmartSplitterDebugger.h"
#include "common/ui/FormControls.h"
#include "logbook/widgets/SmartSplitter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("splitter.png");

    QWidget window;
    window.setWindowTitle(QStringLiteral("Splitter"));
    window.resize(480, 320);
    auto* anchoring = new Anchoring(&window, QSize(480, 320));
    auto place = [&](QWidget* w, const char* name, QRect r, Anchors a) {
        w->setObjectName(QLatin1String(name));
        anchoring->add(w, r, a);
        return w;
    };
    auto* calls = new QListWidget(&window);
    calls->addItems({"JA1NUT", "VK2IO", "K1JT", "EA8TL", "ZL1BQD", "PY2XB", "5B4AHJ"});
    place(calls, "ListCalls", QRect(10, 10, 180, 300), Anchor::Left | Anchor::Top | Anchor::Bottom);
    auto* vertical = new SmartSplitter(&window);
    place(vertical, "SmartSplitter1", QRect(190, 10, 8, 300), Anchor::Left | Anchor::Top | Anchor::Bottom);
    auto* notes = new QTextEdit(&window);
    notes->setPlainText(QStringLiteral("QSL via bureau.\nWorked on 20 m CW and 17 m FT8."));
    place(notes, "TextNotes", QRect(198, 10, 272, 190), Anchor::Left | Anchor::Top | Anchor::Right);
    auto* horizontal = new SmartSplitter(&window);
    place(horizontal, "SmartSplitter2", QRect(198, 200, 272, 10), Anchor::Left | Anchor::Top | Anchor::Right);
    auto* spots = new QListWidget(&window);
    spots->addItems({"14025.0  JA1NUT", "18100.0  K1JT", "21074.0  EA8TL"});
    place(spots, "ListSpots", QRect(198, 210, 272, 100), 15);
    auto* overlay = new CanvasSmartSplitterDebugger(&window);
    QObject::connect(vertical, &SmartSplitter::Open, [&] {
        vertical->attach(calls);
        vertical->attach(notes);
        vertical->attach(horizontal);
        vertical->attach(spots);
    });

    window.show();
    int rc = 1;
    QTimer::singleShot(300, [&] {
        vertical->setPosition(230);
        horizontal->setPosition(150);
        horizontal->setDebug(true);
        horizontal->behave();
        window.activateWindow();
        QTimer::singleShot(300, [&] {
            const QImage shot = window.grab().toImage();
            // The grips, magnified so that each pixel can be judged.
            const QImage v = vertical->grab().toImage().copy(0, vertical->height() / 2 - 30, 8, 60);
            const QImage h = horizontal->grab().toImage().copy(horizontal->width() / 2 - 30, 0, 60, 10);
            QImage grips(8 * 80, 8 * 60, QImage::Format_RGB32);
            grips.fill(Qt::white);
            {
                QPainter g(&grips);
                g.drawImage(QRect(0, 0, 8 * 8, 8 * 60), v);
                g.drawImage(QRect(8 * 14, 8 * 20, 8 * 60, 8 * 10), h);
            }
            const QFileInfo f(out);
            const QString gripPath = f.dir().filePath(f.completeBaseName() + QStringLiteral("-grip.png"));
            rc = shot.save(out) && grips.save(gripPath) ? 0 : 1;
            std::printf("%s\n%s\n", qPrintable(out), qPrintable(gripPath));
            (void)overlay;
            app.quit();
        });
    });
    app.exec();
    return rc;
}
