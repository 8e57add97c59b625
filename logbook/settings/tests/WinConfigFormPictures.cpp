// The settings window's pictures for `make screenshot`: one per page, the first in the named file
// and the others beside it (WinConfig-02-LoTW-eQSL.png ...).
#include "logbook/settings/tests/WinConfigFormHost.h"

#include "common/ui/FormControls.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTabBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const QFileInfo first(QString::fromLocal8Bit(argv[1]));
    WinConfigFormHost w;
    // As the window's open step leaves them for "No TRX connected": no mode-mapping group shown.
    for (const char* group : {"GroupDigiIcom1", "GroupDigiK31", "GroupDigiIcom2", "GroupDigiK32"})
        if (auto* g = w.control<QWidget>(QString::fromLatin1(group))) g->hide();
    // And with "Access data" for the mail: every mail label shown.
    for (QObject* label : w.array(QStringLiteral("StaticMail")).members())
        static_cast<QWidget*>(label)->show();
    w.show();
    bool ok = w.formProblems().isEmpty();
    for (int page = 0; page < kPageCount; ++page) {
        w.showPage(Page(page));
        QApplication::processEvents();
        QString name = w.tabPanel()->tabBar()->tabText(page);
        name.replace('/', '-').replace(' ', '-');
        const QString file = page == 0 ? first.filePath()
                                       : first.dir().filePath(QStringLiteral("WinConfig-%1-%2.png")
                                                                  .arg(page + 1, 2, 10, QChar('0'))
                                                                  .arg(name));
        ok = w.grab().save(file) && ok;
    }
    return ok ? 0 : 1;
}
