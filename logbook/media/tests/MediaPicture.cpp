// Draws the media window (a picture, a text clip, a sound in the player, a picture that cannot be
// read, also after the window was made small and large again, and the player without the multimedia
// module), the net control window with five check-ins and
// the net editor as the operator sees them, on a display.
#include "common/platform/MultimediaModule.h"
#include "common/platform/Paths.h"
#include "common/ui/FormList.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/NetFile.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/media/WinMedia.h"
#include "logbook/operating/WinNetControl.h"
#include "logbook/operating/WinNetEdit.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QTest>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("WinMedia.png");
    const QDir dir = QFileInfo(out).dir();
    TempXdg xdg;
    ScopedRecordingNotifier notes;
    App app;
    app.SetDefaultColours();
    MenuBar1 bar;
    std::unique_ptr<QMainWindow> main = MainWindowKit::Open();
    app.AdoptMainWindow(MainWindowKit::Whole(main.get()));
    app.WinMainIsOpen = true;
    if (!DBModul::CreateDBFile(xdg.path(QStringLiteral("Pictures")))) return 1;

    // A QSL card picture drawn here, and a text clip.
    QImage card(600, 380, QImage::Format_RGB32);
    card.fill(QColor(250, 246, 232));
    {
        QPainter p(&card);
        p.setPen(QColor(30, 60, 140));
        QFont f = p.font();
        f.setPixelSize(90);
        f.setBold(true);
        p.setFont(f);
        p.drawText(card.rect().adjusted(0, -60, 0, 0), Qt::AlignCenter, QStringLiteral("DL1ABC"));
        f.setPixelSize(28);
        f.setBold(false);
        p.setFont(f);
        p.drawText(card.rect().adjusted(0, 140, 0, 0), Qt::AlignCenter, QStringLiteral("Berlin - JO62QM - QSL via bureau"));
        p.drawRect(card.rect().adjusted(10, 10, -11, -11));
    }
    const QString picture = xdg.path(QStringLiteral("dl1abc-card.png"));
    card.save(picture);
    DBModul::SaveMedia(QStringLiteral("DL1ABC"), QStringLiteral("Picture"), picture, QString());
    DBModul::SaveMedia(QStringLiteral("DL1ABC"), QStringLiteral("Text"), QString(),
                       QStringLiteral("Met on 20 m CW at the field day.\nSends cards through the bureau."));
    const QString sound = xdg.path(QStringLiteral("greeting.wav"));
    QFile::copy(QStringLiteral(":/sounds/Glass.wav"), sound);
    DBModul::SaveMedia(QStringLiteral("DL1ABC"), QStringLiteral("Sound"), sound, QString());
    // A picture whose bytes no reader takes: the viewer says so in the picture's place.
    const QString damaged = xdg.path(QStringLiteral("damaged-card.png"));
    {
        QFile f(damaged);
        if (f.open(QIODevice::WriteOnly)) f.write("not a picture at all");
    }
    DBModul::SaveMedia(QStringLiteral("DL1ABC"), QStringLiteral("Picture"), damaged, QString());

    WinMedia* m = WinMedia::Show();
    m->move(40, 40);
    m->ListTable->setListIndex(0);
    QTest::qWait(300);
    m->grab().save(out);
    m->ListTable->setListIndex(1);
    QTest::qWait(200);
    m->grab().save(dir.filePath(QStringLiteral("WinMedia_Text.png")));
    m->ListTable->setListIndex(2);
    QTest::qWait(300);
    m->grab().save(dir.filePath(QStringLiteral("WinMedia_Player.png")));
    m->ListTable->setListIndex(3);
    QTest::qWait(200);
    m->grab().save(dir.filePath(QStringLiteral("WinMedia_Unreadable.png")));
    // Made small and then large again, as an operator does: the picture's place above the list
    // takes the height back.
    m->resize(353, 120);
    QTest::qWait(100);
    m->grab().save(dir.filePath(QStringLiteral("WinMedia_Small.png")));
    m->resize(400, 470);
    QTest::qWait(200);
    m->grab().save(dir.filePath(QStringLiteral("WinMedia_LargeAgain.png")));
    WinMedia::CloseInstance();
    Multimedia::setFolderForTests(xdg.path(QStringLiteral("no-module")));
    m = WinMedia::Show();
    m->move(40, 40);
    m->ListTable->setListIndex(2);
    QTest::qWait(200);
    m->grab().save(dir.filePath(QStringLiteral("WinMedia_NoPlayer.png")));
    WinMedia::CloseInstance();
    Multimedia::setFolderForTests(QString());

    NetFile::AddNet(QStringLiteral("Sunday Net"));
    NetFile::AddNet(QStringLiteral("Monday Rag Chew"));
    NetFile::Store(QStringLiteral("Sunday Net"), QStringLiteral("G4XYZ"), NetFile::Column::Qth, QStringLiteral("York"));
    WinNetControl* net = WinNetControl::Show();
    net->move(40, 40);
    for (const char* line : {"dl1abc hans", "g4xyz jim", "ok1aa karel", "f5abc", "pa3xyz piet de vries"}) {
        net->TextInput->setText(QString::fromLatin1(line));
        net->PushAdd_Action();
    }
    net->ListCalls->setCellChecked(3, WinNetControl::ColActive, false);
    QTest::qWait(300);
    net->grab().save(dir.filePath(QStringLiteral("WinNetControl.png")));
    net->PushEdit_Action();
    QTest::qWait(300);
    if (WinNetEdit* ed = net->editor()) {
        ed->TextNet->setText(QStringLiteral("Tuesday"));
        ed->grab().save(dir.filePath(QStringLiteral("WinNetEdit.png")));
        ed->close();
    }
    delete net;
    app.AdoptMainWindow(nullptr);
    return 0;
}
