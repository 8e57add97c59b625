// The call field on the real window: the analysis while a call is typed, tuning from a typed
// frequency, the call check on Tab against a fixture log, and the spoken new-one check.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

// The window's own form tests reach the window whole.
#include "logbook/app/WinMain.h"

#include "common/ui/FormList.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/Talk.h"
#include "logbook/db/DBModul_StatusCache.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/media/MediaKind.h"
#include "logbook/media/MediaPlayerView.h"
#include "logbook/media/WinMedia.h"
#include "logbook/online/UCSDB.h"
#include "logbook/operating/WinCW.h"
#include "logbook/operating/WinCWrunner.h"
#include "logbook/rig/TRCVR.h"
#include "testing/FailingMultimedia.h"
#include "testing/FifoFeeder.h"
#include "testing/GstMake.h"
#include "testing/WindowDriver.h"

#include <QDataStream>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <tuple>

#include <cstdio>

namespace {

const QString kStatusEmpty = QStringLiteral("... ... ... ... ... ... ... ... ... ... ... ... ");

// A tenth of a second of a tone, and half a second of a small Motion-JPEG picture with that tone,
// for gstMake.
const QString kTone =
    QStringLiteral("audiotestsrc num-buffers=5 samplesperbuffer=4410 ! audio/x-raw,rate=44100,"
                   "channels=1 ! audioconvert");
const QString kMovie =
    QStringLiteral("videotestsrc num-buffers=5 ! video/x-raw,width=64,height=48,framerate=10/1 ! "
                   "jpegenc ! queue ! qtmux name=mux ") +
    kTone + QStringLiteral(" ! queue ! mux. mux.");

// The call typed into the call field and checked with Tab: the call the call panel's drops go to.
bool checkCall(WindowDriver& driver, const QString& call) {
    return driver.replace("EditCall", call) && driver.key("EditCall", Qt::Key_Tab);
}

// The media table's rows: call, name, kind and size, one text each, in the order stored.
QStringList mediaRows() {
    const auto rows = DBModul::Query("select callsign, name, type, length(data) from data order by id");
    QStringList texts;
    for (int r = 0; rows && r < rows->rowCount(); ++r)
        texts << QStringList{rows->text(r, 0), rows->text(r, 1), rows->text(r, 2), rows->text(r, 3)}.join(
            ' ');
    return texts;
}

} // namespace

TEST_F(WinMainEntryTest, TypingACallFillsTheAnalysisDisplayLetterByLetter) {
    makeLog();
    logQSO("DL2XYZ", "20m", "CW", "R", "X");
    showActive();
    w->EditDate->setText("01-06-2024");
    w->StaticDXCCInfo1->setText("DXCC");

    typeCall("D");
    // One character: nothing resolved, labels as they were.
    EXPECT_EQ(w->StaticDXCCInfo1->text(), "DXCC");
    EXPECT_EQ(w->EditCall->text(), "D");

    QTest::keyClicks(w->EditCall, "l1abc");
    EXPECT_EQ(w->EditCall->text(), "DL1ABC"); // capitals by the field's mask
    const Country k = DXCC::GetDXCC("DL1ABC", QDate(2024, 6, 1));
    EXPECT_EQ(k.DXCC, "DL");
    EXPECT_EQ(w->StaticDXCCInfo1->text(), "DL    " + k.Cntry + "    " + k.Cnt);
    EXPECT_EQ(w->EditCQ->text(), QString::number(k.Zone));
    EXPECT_EQ(w->EditITU->text(), QString::number(k.ITU));
    const QString zones = QStringLiteral("CQ: %1   ITU: %2  ").arg(k.Zone).arg(k.ITU);
    const QString info = w->StaticDXCCInfo2->text();
    ASSERT_TRUE(info.startsWith(zones)) << info.toStdString();
    const QRegularExpression line(
        "^Sunrise: (\\d{4}z|----|\\+\\+\\+\\+)  Sunset: (\\d{4}z|----|\\+\\+\\+\\+)  (\\d+)km  (\\d+)deg$");
    const auto m = line.match(info.mid(zones.size()));
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    EXPECT_EQ(m.captured(3).toInt(), Calculations::CalcDist("JO62QM", k.Locator));
    EXPECT_EQ(m.captured(4).toInt(), Calculations::CalcHeading("JO62QM", k.Locator));
    EXPECT_EQ(m.captured(1),
              Calculations::CalcSunRise(k.Locator, QDateTime(QDate(2024, 6, 1), QTime(0, 0), Qt::UTC),
                                        -0.8333333333));
    EXPECT_EQ(w->hdg, m.captured(4).toInt());
    EXPECT_EQ(w->hdg2country, w->hdg);
    EXPECT_EQ(w->CntrySet.DXCC, "DL");
    EXPECT_EQ(w->LastUsedLocator, k.Locator);
    // The cached status of the country and its summary: 20 m CW confirmed both ways.
    const QString cached = DBModul::GetDXCCInfo("DL");
    ASSERT_EQ(cached.size(), 48);
    EXPECT_EQ(w->StaticStatDXCC->text(), cached);
    EXPECT_EQ(w->StaticModeInfo->text(), "X..");
    EXPECT_EQ(bg(w->EditCall), QColor(207, 213, 255).name());

    // A call of another country replaces the whole display.
    w->EditCall->clear();
    typeCall("K1ABC");
    EXPECT_TRUE(w->StaticDXCCInfo1->text().startsWith("K    "));
    EXPECT_EQ(w->StaticStatDXCC->text(), "");
    EXPECT_EQ(w->StaticModeInfo->text(), "...");
}

TEST_F(WinMainEntryTest, AnUnknownCallIsMarkedAndKeepsTheHeading) {
    showActive();
    typeCall("DL1ABC");
    const int heading = w->hdg;
    w->EditCall->clear();
    typeCall("QQ1ABC");
    ASSERT_EQ(DXCC::GetDXCC("QQ1ABC", QDate(2024, 6, 1)).DXCC, "??");
    EXPECT_EQ(bg(w->EditCall), QColor(255, 102, 102).name());
    EXPECT_TRUE(w->StaticDXCCInfo1->text().startsWith("??    "));
    EXPECT_EQ(w->StaticDXCCInfo2->text(), "");
    EXPECT_EQ(w->StaticStatDXCC->text(), "");
    EXPECT_EQ(w->StaticModeInfo->text(), "");
    EXPECT_EQ(w->hdg2country, -1);
    EXPECT_EQ(w->hdg, heading);
}

TEST_F(WinMainEntryTest, TheDistanceUnitFollowsTheSetting) {
    const struct {
        int unit;
        const char* pattern;
    } cases[] = {{0, "  \\d+km  \\d+deg$"},
                 {1, "  \\d+miles  \\d+deg$"},
                 {2, "  \\d+nm  \\d+deg$"},
                 {3, "z  \\d+deg$"}};
    for (const auto& c : cases) {
        w->DistancesIn = c.unit;
        w->EditCall->clear();
        w->EditCall->setText("DL1ABC");
        EXPECT_TRUE(w->StaticDXCCInfo2->text().contains(QRegularExpression(QString::fromLatin1(c.pattern))))
            << c.unit << " " << w->StaticDXCCInfo2->text().toStdString();
    }
}

TEST_F(WinMainEntryTest, TheCallFieldKeepsTheCwWindowsAndTheClockInStep) {
    theApp().AdoptMainWindow(w.get());
    WinCW& cw = WinCW::Open();
    cw.TextCall->setText("DL1ABC");
    EXPECT_EQ(w->EditCall->text(), "DL1ABC");
    WinCWrunner& runner = WinCWrunner::Open(cw);
    w->EditCall->setText("dl1abc");
    // Equal but for letter case: not copied, so the fields do not echo each other.
    EXPECT_EQ(cw.TextCall->text(), "DL1ABC");
    EXPECT_EQ(runner.TextCall->text(), "DL1ABC"); // empty before: copied, in its field's capitals
    w->EditCall->setText("DL1AB");
    EXPECT_EQ(cw.TextCall->text(), "DL1AB");
    EXPECT_EQ(runner.TextCall->text(), "DL1AB");
    WinCW::reset();
    theApp().AdoptMainWindow(nullptr);
    EXPECT_FALSE(theApp().WinCWisOpen);
    EXPECT_FALSE(theApp().WinCWrunnerIsOpen);

    // Date mode 2: the time field greys while a call is in the form.
    w->PopupDate->setCurrentIndex(2);
    w->EditCall->setText("G4ABC");
    EXPECT_EQ(bg(w->EditTime), QColor(200, 200, 200).name());
    w->EditCall->clear();
    EXPECT_EQ(bg(w->EditTime), QColor(207, 213, 255).name());
    // Date mode 3: leaving the field with a call stops the clock; the reset starts it again.
    w->PopupDate->setCurrentIndex(3);
    w->PopupDate_Change();
    w->EditCall->setText("G4ABC");
    w->EditCall_LostFocus();
    EXPECT_FALSE(w->TimerClock->isActive());
    EXPECT_EQ(bg(w->EditTime), QColor(200, 200, 200).name());
    w->EditCall->clear();
    EXPECT_TRUE(w->TimerClock->isActive());
    EXPECT_EQ(bg(w->EditTime), QColor(207, 213, 255).name());
    // The frequency is remembered a second after the last change of the call.
    w->EditQRG->setText("7025");
    w->EditCall->setText("G4A");
    EXPECT_TRUE(w->TimerGetFrequency->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->qrgAtLastCallChange == 7025; }, 3000));
}

TEST_F(WinMainEntryTest, EscapeInAFieldReachesTheWindow) {
    showActive();
    w->EditNote->setText("a note");
    w->EditNote->setFocus();
    QTest::keyClick(w->EditNote, Qt::Key_Escape);
    EXPECT_EQ(w->EditNote->text(), "");
    EXPECT_TRUE(w->EditCall->hasFocus());
}

TEST_F(WinMainEntryTest, InformationLabelsListTheCallsAndTheCountrysQsos) {
    makeLog();
    logQSO("DL1ABC", "20m", "CW");
    logQSO("DL1ABC", "40m", "CW");
    logQSO("DL2XYZ", "20m", "SSB");
    w->StaticCall->setText("DL1ABC");
    w->StaticCall_MouseDown();
    EXPECT_EQ(w->StaticEdit->text(), "Prev. QSOs");
    EXPECT_EQ(w->ListLog->rowCountShown(), 2);
    w->StaticDXCCInfo1->setText("DL    Fed. Rep. of Germany    Eu");
    w->StaticDXCCInfo1_MouseDown();
    EXPECT_EQ(w->StaticEdit->text(), "DXCC Search");
    EXPECT_EQ(w->ListLog->rowCountShown(), 3);
    // One character does nothing; the media mark opens the media list only when it reads "Data".
    w->StaticCall->setText("D");
    w->StaticCall_MouseDown();
    EXPECT_EQ(w->StaticEdit->text(), "DXCC Search");
    w->StaticCall->setText("DL1ABC");
    ASSERT_EQ(DBModul::StoreMedia("DL1ABC", "a.txt", "Text", QString("73"), QDateTime::currentDateTimeUtc()),
              DBModul::MediaStored::Stored);
    ASSERT_EQ(DBModul::StoreMedia("DL2XYZ", "b.txt", "Text", QString("55"), QDateTime::currentDateTimeUtc()),
              DBModul::MediaStored::Stored);
    w->StaticData->clear();
    w->StaticData_MouseDown();
    EXPECT_EQ(WinMedia::instance(), nullptr);
    w->StaticData->setText("Data");
    w->StaticData_MouseDown();
    ASSERT_NE(WinMedia::instance(), nullptr);
    ASSERT_TRUE(WindowDriver::waitTurning([] { return !DBModul::FillingMediaBox(*WinMedia::instance()->ListTable); }))
        << "the attachment list was never filled";
    ASSERT_EQ(WinMedia::instance()->ListTable->rowCount(), 1);
    EXPECT_EQ(WinMedia::instance()->ListTable->cell(0, WinMedia::ColCall), "DL1ABC");
}

TEST_F(WinMainEntryTest, DropsOnTheCallPanelAreStoredByKind) {
    makeLog();
    w->StaticCall->setText("DL1ABC");
    auto file = [&](const QString& name, const QByteArray& bytes) {
        const QString path = xdg.path(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString png = xdg.path("card.png");
    ASSERT_TRUE(img.save(png));
    const QString pdf = file("card.pdf", "%PDF-1.4\n%%EOF\n");
    const QString junk = file("notes.xyz", "\x01\x02\x03 nothing");
    auto drop = [&](const QList<QString>& paths, const QString& text = {}) {
        QMimeData m;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        if (!urls.isEmpty()) m.setUrls(urls);
        if (!text.isEmpty()) m.setText(text);
        w->Rect_DropObject(1, &m);
    };
    drop({pdf, png});
    drop({png});
    drop({}, "QSL via bureau");
    drop({junk});
    w->Rect_DropObject(0, nullptr);
    // What a file of no known kind opens as is told from the event loop.
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return notes->messages.size() == 4; }, 30000))
        << "no message about notes.xyz";
    EXPECT_EQ(notes->messages, (QStringList{"File was added: card.pdf", "File was added: card.png",
                                            "File was added: TextClip",
                                            DBModul::NotAddedText("notes.xyz", DBModul::OfNoKindText())}));
    // Stored in the log under the call, with the file's bytes.
    const auto rows = DBModul::Query("select callsign, name, type, data, datetime from data order by id");
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->text(0, 1), "card.pdf");
    EXPECT_EQ(rows->text(1, 2), "Picture");
    EXPECT_EQ(rows->text(2, 3), "QSL via bureau");
    EXPECT_EQ(rows->text(0, 0), "DL1ABC");
    EXPECT_EQ(rows->text(0, 4).size(), 19); // YYYY-MM-DD hh:mm:ss
    EXPECT_TRUE(DBModul::MediaDataAvailable("DL1ABC"));
}

// Dropped on the call panel, a file is stored as a movie only when it opens as one with a
// picture, as a sound when it opens as a movie without a picture or as a sound alone, and not at
// all when it opens as neither, whatever its name says; the drop returns before the file has told.
// The same again when the media backend fails the first players that try each file, as it does
// now and then: a real file is still stored as what it is.
TEST_F(WinMainEntryTest, ADroppedFileIsStoredAsWhatItOpensAs) {
    makeLog();
    showActive();
    WindowDriver driver(w.get());
    ASSERT_TRUE(checkCall(driver, "W1AW"));
    ASSERT_EQ(w->StaticCall->text(), "W1AW");
    ASSERT_TRUE(gstMake(xdg.path("nopicture.mov"), kTone + " ! qtmux"));
    ASSERT_TRUE(gstMake(xdg.path("tone.mp3"), kTone + " ! lamemp3enc"));
    // A WAV file, under a name the call panel takes.
    ASSERT_TRUE(gstMake(xdg.path("wave.mov"), kTone + " ! wavenc"));
    ASSERT_TRUE(gstMake(xdg.path("movie.mov"), kMovie));
    for (const char* name : {"garbage.mov", "garbage.mp3"}) {
        QFile f(xdg.path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("garbage text file\n"); // 18 bytes
    }
    const struct {
        const char* file;
        const char* kind; // nullptr: not stored
    } cases[] = {{"garbage.mov", nullptr}, {"garbage.mp3", nullptr}, {"nopicture.mov", "Sound"},
                 {"tone.mp3", "Sound"},    {"wave.mov", "Sound"},    {"movie.mov", "Movie"}};
    QStringList stored;
    // The rows with a failing player leave three real tries, so that no row depends on one or two
    // real tries working (each real try telling a sound as a sound is MediaTest's).
    for (const int failing : {0, MediaKind::kTries - 3}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(
                QStringLiteral("%1, the first %2 player(s) failing").arg(c.file).arg(failing).toStdString());
            // The real backend, its first players on this file failing.
            FailingMultimedia backend(failing, 0);
            ASSERT_TRUE(backend.loaded()) << backend.why().toStdString();
            const QString path = xdg.path(c.file);
            const qsizetype before = notes->messages.size();
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            ASSERT_TRUE(driver.drop("Rect", data, 1)) << "the call panel refused the drag";
            EXPECT_EQ(notes->messages.size(), before) << "told inside the drop";
            ASSERT_TRUE(WindowDriver::waitTurning([&] { return notes->messages.size() > before; }, 30000))
                << "no message about " << c.file;
            EXPECT_EQ(notes->messages.mid(before).join(" | ").toStdString(),
                      (c.kind ? "File was added: " + QString(c.file)
                              : DBModul::NotAddedText(c.file, DBModul::OfNoKindText()))
                          .toStdString());
            if (c.kind)
                stored << QStringLiteral("W1AW %1 %2 %3").arg(c.file, c.kind).arg(QFileInfo(path).size());
            EXPECT_EQ(mediaRows().join(" | ").toStdString(), stored.join(" | ").toStdString());
            // Only a movie goes to the media window's player.
            WinMedia* media = WinMedia::instance();
            if (QLatin1String(c.kind ? c.kind : "") == QLatin1String("Movie")) {
                ASSERT_NE(media, nullptr);
                EXPECT_TRUE(media->MoviePlayer1->isVisible());
                EXPECT_TRUE(media->MoviePlayer1->hasMovie());
            } else {
                EXPECT_EQ(media, nullptr);
            }
            // The failing players were followed by one that opened the file; a file that opens as
            // neither was tried by every player.
            if (c.kind) {
                EXPECT_GE(backend.probes(), failing + 1);
            } else {
                EXPECT_EQ(backend.probes(), MediaKind::kTries);
            }
        }
        WinMedia::CloseInstance();
        ASSERT_TRUE(WindowDriver::waitUntil([] { return !WinMedia::instance(); }))
            << "the media window stays";
    }
}

// A sound cut while it is copied is not stored torn: the copy was whole before the cut (and is
// stored byte for byte), or the operator is told that the file changed while it was read.
TEST_F(WinMainEntryTest, AFileCutWhileItIsCopiedIsNotStoredTornAndTheRefusalSaysWhy) {
    makeLog();
    showActive();
    WindowDriver driver(w.get());
    ASSERT_TRUE(checkCall(driver, "W1AW"));
    // A WAV header before 64 MiB of samples, written out (holes would be copied at once).
    const qint64 samples = qint64(64) << 20;
    QByteArray bytes(44 + samples, 'x');
    QDataStream head(&bytes, QIODevice::WriteOnly);
    head.setByteOrder(QDataStream::LittleEndian);
    head.writeRawData("RIFF", 4);
    head << quint32(36 + samples);
    head.writeRawData("WAVEfmt ", 8);
    head << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    head.writeRawData("data", 4);
    head << quint32(samples);
    const QString path = xdg.path("long.wav.mov");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    ASSERT_TRUE(driver.drop("Rect", data, 1));
    ASSERT_TRUE(QFile::resize(path, bytes.size() / 2));
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !notes->messages.isEmpty(); }, 60000)) << "never told";
    const std::string told = notes->messages.join(" | ").toStdString(), rows = mediaRows().join(" | ").toStdString();
    if (told == "File was added: long.wav.mov") {
        EXPECT_EQ(rows, QStringLiteral("W1AW long.wav.mov Sound %1").arg(bytes.size()).toStdString());
    } else {
        EXPECT_EQ(told, DBModul::NotAddedText("long.wav.mov", DBModul::ChangedWhileReadText()).toStdString());
        EXPECT_EQ(rows, "");
    }
}

// What is stored is the bytes the kind was told by, read at the drop: a text file moved over the
// dropped movie's name while the player still opens the movie changes nothing of what is stored.
TEST_F(WinMainEntryTest, AFileReplacedWhileItsKindIsToldIsStoredAsItWasDropped) {
    makeLog();
    showActive();
    WindowDriver driver(w.get());
    ASSERT_TRUE(checkCall(driver, "W1AW"));
    const QString movie = xdg.path("swapped.mov"), text = xdg.path("text.bin");
    ASSERT_TRUE(gstMake(movie, kMovie));
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("garbage text file\n");
    t.close();
    QFile m(movie);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    const QByteArray bytes = m.readAll();
    m.close();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(movie)});
    ASSERT_TRUE(driver.drop("Rect", data, 1)) << "the call panel refused the drag";
    ASSERT_TRUE(notes->messages.isEmpty()) << "told inside the drop, before the file could be replaced";
    ASSERT_EQ(::rename(QFile::encodeName(text).constData(), QFile::encodeName(movie).constData()), 0);
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !notes->messages.isEmpty(); }, 30000))
        << "no message about swapped.mov";
    EXPECT_EQ(notes->messages, QStringList{"File was added: swapped.mov"});
    EXPECT_EQ(mediaRows().join(" | ").toStdString(),
              QStringLiteral("W1AW swapped.mov Movie %1").arg(bytes.size()).toStdString());
    const auto stored = DBModul::Query("select data from data");
    ASSERT_TRUE(stored.has_value() && stored->rowCount() == 1);
    EXPECT_TRUE(stored->value(0, 0).toByteArray() == bytes) << "other bytes than the movie's stored";
    ASSERT_NE(WinMedia::instance(), nullptr);
    EXPECT_TRUE(WinMedia::instance()->MoviePlayer1->hasMovie());
}

// Anything but a regular file dropped (a named pipe, whatever its name says, a device, a folder) is
// refused at once, inside the drop: nothing opens a pipe (a writer waits at each for a reader, and
// so ends a drop that would wait on it) or reads a device, and nothing is stored.
TEST_F(WinMainEntryTest, WhatIsNoRegularFileIsRefusedAtOnceAndNeverWaitedOn) {
    makeLog();
    showActive();
    WindowDriver driver(w.get());
    ASSERT_TRUE(checkCall(driver, "W1AW"));
    // Each writer gives up when no reader has come within three seconds.
    FifoFeeder movie(xdg.path("pipe.mov"), "garbage text file\n", 3000),
        pdf(xdg.path("pipe.pdf"), "%PDF-1.4\n%%EOF\n", 3000);
    ASSERT_TRUE(QDir().mkpath(xdg.path("folder.mov")));
    ASSERT_TRUE(QFile::link("/dev/zero", xdg.path("zero.mov")));
    for (const QString& path : {movie.path(), pdf.path(), xdg.path("folder.mov"), xdg.path("zero.mov")}) {
        const QString name = QFileInfo(path).fileName();
        SCOPED_TRACE(name.toStdString());
        const qsizetype before = notes->messages.size();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        ASSERT_TRUE(driver.drop("Rect", data, 1)) << "the call panel refused the drag";
        EXPECT_EQ(
            notes->messages.mid(before),
            QStringList{"File was not added: " + name + "\nThe file could not be read: not a regular file"})
            << "not refused at once";
    }
    // The window goes on, and nothing of the drops comes later from its event loop.
    bool turned = false;
    QTimer::singleShot(0, w.get(), [&turned] { turned = true; });
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return turned; })) << "the event loop did not turn";
    EXPECT_EQ(notes->messages.size(), 4);
    EXPECT_TRUE(mediaRows().isEmpty());
    EXPECT_EQ(WinMedia::instance(), nullptr);
    for (FifoFeeder* pipe : {&movie, &pdf}) {
        QString why;
        EXPECT_FALSE(pipe->finish(&why)) << pipe->path().toStdString() << " was read";
        EXPECT_EQ(why.toStdString(), "no reader opened the pipe") << pipe->path().toStdString();
    }
}

TEST_F(WinMainEntryTest, AFrequencyTypedIntoTheCallFieldTunesTheActiveTransceiver) {
    // The tuning goes to the transceivers of the application's main window.
    struct Adopted {
        App& a;
        ~Adopted() { a.AdoptMainWindow(nullptr); }
    } adopted{*app};
    app->AdoptMainWindow(w.get());
    showActive();
    w->BevelTRX1->setChecked(true);
    w->BevelTRX2->setChecked(false);
    TRCVR::TRXType = 2;
    typeCall("14025");
    // A number of 10 or more is not analysed while typed.
    EXPECT_EQ(bg(w->EditCall), QColor(207, 213, 255).name());
    QTest::keyClick(w->EditCall, Qt::Key_Return);
    // The mode command first, the field emptied at once, the frequency after the rig's pause.
    EXPECT_EQ(entryCalls("TRCVR."), QStringList{"TRCVR.SetModeOn 1 CW"});
    EXPECT_EQ(w->EditMode->text(), "CW");
    EXPECT_EQ(w->EditCall->text(), "");
    EXPECT_TRUE(notes->beeps == 0);
    // A call typed during the pause stays.
    QTest::keyClicks(w->EditCall, "G4ABC");
    ASSERT_TRUE(QTest::qWaitFor([&] { return entryCalls("TRCVR.").size() == 2; }, 3000));
    EXPECT_EQ(entryCalls("TRCVR."), (QStringList{"TRCVR.SetModeOn 1 CW", "TRCVR.SetVFOAOn 1 14025"}));
    EXPECT_EQ(w->EditCall->text(), "G4ABC");

    // An Elecraft on transceiver 2: frequency first; "SSB" shown for the band plan's sideband.
    askedCalls().clear();
    w->EditCall->clear();
    w->BevelTRX1->setChecked(false);
    w->BevelTRX2->setChecked(true);
    TRCVR::TRXType2 = 14;
    typeCall("7150");
    QTest::keyClick(w->EditCall, Qt::Key_Enter);
    EXPECT_EQ(w->EditMode->text(), "SSB");
    EXPECT_EQ(entryCalls("TRCVR."), QStringList{"TRCVR.SetVFOAOn 2 7150"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return entryCalls("TRCVR.").size() == 2; }, 3000));
    EXPECT_EQ(entryCalls("TRCVR.").last(), "TRCVR.SetModeOn 2 LSB");
    TRCVR::TRXType = 0;
    TRCVR::TRXType2 = 0;
}

TEST_F(WinMainEntryTest, ReturnWithASmallNumberTunesNothingAndReachesTheSaveButton) {
    showActive();
    w->BevelTRX1->setChecked(true);
    int saved = 0;
    QObject::connect(w->PushSaveQSO, &QPushButton::clicked, [&] { ++saved; });
    for (const char* text : {"7", "DL1ABC", ""}) {
        w->EditCall->setText(QString::fromLatin1(text));
        EXPECT_FALSE(w->EditCall_KeyDown(QString(QChar(13)))) << text;
    }
    typeCall("DL1ABC");
    QTest::keyClick(w->EditCall, Qt::Key_Return);
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(entryCalls("TRCVR.").isEmpty());
}

TEST_F(WinMainEntryTest, TabListsEarlierQsosAndShowsTheStatusRecomputedFromTheLog) {
    makeLog();
    logQSO("DL1ABC", "20m", "CW", "W", "X", "loc:JO31AB");
    logQSO("DL1ABC", "40m", "CW", "R", "W");
    logQSO("DL2ZZZ", "15m", "SSB");
    // The cache made stale by hand (a save keeps it current): typing shows the cache, Tab the log
    // itself.
    const QString before = DBModul::GetDXCCInfo("DL");
    logQSO("DL3QQQ", "10m", "RTTY", "W", "W", {}, false);
    ASSERT_TRUE(DBModul::OpenDB());
    ASSERT_TRUE(DBModul::DBase()->SQLExecute("update dxlist set info=? where dxcc='DL'", {before}));
    ASSERT_TRUE(DBModul::DBase()->Commit());
    DBModul::DBase()->Close();
    showActive();
    typeCall("DL1ABC");
    const QString cached = w->StaticStatDXCC->text();
    const QString fromLog = DBModul::GetDXCCInfoString("DL");
    ASSERT_NE(cached, fromLog);
    QTest::keyClick(w->EditCall, Qt::Key_Tab);

    EXPECT_EQ(w->StaticStatDXCC->text(), fromLog);
    EXPECT_EQ(w->StaticCall->text(), "DL1ABC");
    EXPECT_EQ(w->StaticQSOCounter->text(), "2 QSOs found");
    EXPECT_EQ(w->StaticStatCall->text(), DBModul::GetCallInfoString("DL1ABC"));
    // 20 m CW by LoTW and 40 m CW by paper: confirmed both ways in CW.
    EXPECT_EQ(w->StaticCallModeInfo->text(), "X..");
    EXPECT_EQ(w->StaticEdit->text(), "Prev. QSOs");
    ASSERT_EQ(w->ListLog->rowCountShown(), 2);
    EXPECT_EQ(w->ListLog->cell(0, 3), "DL1ABC");
    // Earlier QSOs fill the empty fields.
    EXPECT_EQ(w->EditLocator->text(), "JO31AB");
    EXPECT_FALSE(w->EditCall->hasFocus());

    // Counter texts.
    w->EditCall->setText("DL2ZZZ");
    w->EditCallLostFocus();
    EXPECT_EQ(w->StaticQSOCounter->text(), "1 QSO found");
    EXPECT_EQ(w->StaticCallModeInfo->text(), "..W");
    w->EditCall->setText("DL9NEW");
    w->EditCallLostFocus();
    EXPECT_EQ(w->StaticQSOCounter->text(), " No QSO found");
    // A wildcard lists the matching QSOs and leaves the call status empty.
    w->EditCall->setText("DL%");
    w->EditCallLostFocus();
    EXPECT_EQ(w->StaticQSOCounter->text(), "4 QSOs found");
    EXPECT_EQ(w->StaticStatCall->text(), "");
    EXPECT_EQ(w->StaticCallModeInfo->text(), "");
}

TEST_F(WinMainEntryTest, TheCallCheckShowsUserMarksDatabaseNoteAndHints) {
    makeLog();
    theApp().LoTW_Users = {"DL1ABC", "EA8XX"};
    theApp().eQSL_Users = {"dl1abc", "G4ABC"};
    UCSDB::today = "2024-06-01";
    UCSDB::entries["DL1ABC"] = {"EA5ZZ", "", "2024-01-01", "2024-06-01"};
    UCSDB::entries["G4ABC"] = {"", "EU-005", "2024-01-01", "2024-05-31"};
    // The spot store of the data folder: what the cluster named for the two calls.
    DXSpots::SaveSpots = true;
    for (const auto& [call, manager, iota, n] :
         {std::tuple{"DL1ABC", "", "EU-057", 1}, std::tuple{"DL1ABC", "", "EU-042", 2},
          std::tuple{"DL1ABC", "", "EU-047", 5}, std::tuple{"G4ABC", "M0XYZ", "", 3}})
        for (int i = 0; i < n; ++i) {
            DXSpots::DxSpotRecord r{call, manager, iota, "2024-06-01 10:00:00", "DX de X"};
            DXSpots::SaveDX(r);
        }

    w->EditCall->setText("DL1ABC");
    w->EditCallLostFocus();
    EXPECT_EQ(w->StaticLoTWUser->text(), "LoTW + eQSL User");
    EXPECT_EQ(w->LabelUCSDB->text(), "QRV: 01-01-2024  -  01-06-2024");
    EXPECT_EQ(fg(w->LabelUCSDB), QColor(0, 176, 0).name());
    EXPECT_EQ(w->StaticManager->text(), "EA5ZZ");
    EXPECT_EQ(w->StaticDastrel->text(), "Tolvik database:");
    EXPECT_TRUE(entryCalls("DXSpots.SearchForQSLInfoInSpots").isEmpty());
    EXPECT_EQ(w->StaticIota->text(), "Select");
    EXPECT_EQ(fg(w->StaticIota), QColor(240, 0, 0).name());
    EXPECT_EQ(w->ContextIOTA, (QStringList{"EU-047 (5)", "EU-042 (2)", "EU-057 (1)"}));
    EXPECT_EQ(w->StaticIOTAInfo->text(), "DX spot database:");
    w->StaticIota_ContextualMenuAction("EU-042 (2)");
    EXPECT_EQ(w->EditIota->text(), "EU-042");
    EXPECT_EQ(fg(w->StaticIota), QColor(16, 16, 255).name());

    w->EditCall->setText("G4ABC");
    w->EditCallLostFocus();
    EXPECT_EQ(w->StaticLoTWUser->text(), "eQSL User");
    EXPECT_EQ(fg(w->LabelUCSDB), QColor(224, 0, 0).name());
    EXPECT_EQ(w->StaticIota->text(), "EU-005");
    EXPECT_EQ(w->StaticManager->text(), "M0XYZ (3)");
    EXPECT_EQ(w->StaticDastrel->text(), "DX spot database:");
    w->StaticManager_MouseDown();
    EXPECT_EQ(w->EditManager->text(), "M0XYZ");

    // While logged QSOs are edited only the marks are set.
    w->QSOedit = true;
    w->EditCall->setText("EA8XX");
    w->EditCallLostFocus();
    EXPECT_EQ(w->StaticLoTWUser->text(), "LoTW User");
    EXPECT_EQ(w->StaticCall->text(), "G4ABC");
    w->QSOedit = false;

    // The reset leaves the marks of the last call to the next check; an empty call is in neither list.
    w->EditCall->setText("DL1ABC");
    w->EditCallLostFocus();
    w->ClearForm();
    EXPECT_EQ(w->StaticLoTWUser->text(), "LoTW + eQSL User");
    w->EditCallLostFocus();
    EXPECT_EQ(w->StaticLoTWUser->text(), "");
}

TEST_F(WinMainEntryTest, LookupCallsAndTheQrzPageAddressEncodeTheCall) {
    const struct {
        const char* text;
        const char* lookup;
    } cases[] = {{"DL1ABC/P", "DL1ABC"},
                 {"DL1ABC/MM", "DL1ABC"},
                 {"EA8/DL1ABC", "DL1ABC"},
                 {"EA8/DL1ABC/P", "DL1ABC"},
                 {"DL1ABC", "DL1ABC"},
                 {"", ""},
                 // Three slashes: what follows the first one is long, so its first field.
                 {"DL1ABC/P/M/X", "P"}};
    for (const auto& c : cases)
        EXPECT_EQ(WinMain::LookupCall(QString::fromLatin1(c.text)), QString::fromLatin1(c.lookup)) << c.text;

    // The host is a setting, read when the window is made.
    writePrefs([](plistDict& d) { d.SetString("QRZWebHost", "qrz.test"); });
    w = std::make_unique<WinMain>();
    EXPECT_EQ(w->QRZWebHost, "qrz.test");
    w->QRZWebHost = "www.qrz.com";
    w->networkAvailable = [] { return true; };
    w->QRZmode = 0;
    w->setMark("QSOAutoqrzcomlookup", true);
    w->setMark("QSLAutoqrzcomQSLLookup", true);
    w->EditCall->setText("AB#C?D");
    w->EditCallLostFocus();
    ASSERT_EQ(launches.launches.size(), 2);
    // A host without its scheme is reached over https.
    EXPECT_EQ(launches.launches[0].program, "https://www.qrz.com/db/AB%23C%3FD");
    EXPECT_EQ(launches.launches[1].program, "https://www.qrz.com/qsl/?callsign=AB%23C%3FD");
    w->setMark("QSOAutoqrzcomlookup", false);
    w->setMark("QSLAutoqrzcomQSLLookup", false);
}

TEST_F(WinMainEntryTest, TheNameGoesToTheDigitalModeProgramAsAnArgument) {
    w->setMark("cMSendData", true);
    w->EditCall->setText("DL1ABC");
    launches.clear();
    w->EditName->setText("Jo; rm -rf ~");
    ASSERT_FALSE(launches.launches.isEmpty());
    // Only ever an argument: the shell never sees it.
    bool found = false;
    for (const auto& l : launches.launches)
        found |= l.arguments.contains("Jo; rm -rf ~") || l.action == "SetQsoDetails";
    EXPECT_TRUE(found);
    w->setMark("cMSendData", false);
}

TEST_F(WinMainEntryTest, TheSpokenCheckSaysHowNewTheCountryIs) {
    // Band 20 m (index 5), CW class 1.
    auto status = [](std::initializer_list<std::pair<int, char>> letters) {
        QString s = kStatusEmpty;
        for (const auto& [pos, letter] : letters)
            s[pos - 1] = QLatin1Char(letter);
        return s;
    };
    const int cw20 = 4 * 4 + 1, cw40 = 4 * 2 + 1, ph20 = 4 * 4 + 3;
    const struct {
        const char* name;
        QString s;
        const char* qrg;
        const char* mode;
        const char* said;
    } cases[] = {
        {"never", "", "14025", "CW", "  never worked before, any band, any mode"},
        {"only W", status({{cw40, 'W'}}), "14025", "CW", "  not confirmed yet, any band, any mode"},
        {"band new", status({{cw40, 'X'}}), "14025", "CW", " never worked on 20 meters"},
        {"band and mode new", status({{4 * 2 + 3, 'X'}}), "14025", "CW",
         " never worked on 20 meters, and also never worked in CW"},
        {"mode new", status({{ph20, 'X'}}), "14025", "", " never worked in Digi"},
        {"slot new", status({{ph20, 'X'}, {cw40, 'X'}}), "14025", "CW", " new on 20 meters, in CW"},
        {"slot unconfirmed", status({{ph20, 'X'}, {cw40, 'X'}, {cw20, 'W'}}), "14025", "CW",
         " on 20 meters, in CW not confirmed yet"},
        {"band and mode unconfirmed", status({{cw20, 'W'}, {4 * 2 + 3, 'X'}}), "14025", "CW",
         " not confirmed yet on 20 meters, and also not confirmed yet in CW"},
        {"mode unconfirmed", status({{cw20, 'W'}, {ph20, 'X'}}), "14025", "CW", " not confirmed yet in CW"},
        {"band unconfirmed", status({{cw20, 'W'}, {cw40, 'X'}}), "14025", "CW",
         "  not confirmed yet on 20 meters"},
        {"70 cm", status({{cw40, 'X'}}), "432100", "CW", " never worked on 70 centimeters"},
        {"slot confirmed", status({{cw20, 'L'}}), "14025", "CW", ""},
        {"no band", status({{cw20, 'X'}}), "9000", "CW", ""},
    };
    Talk::SpellInit(); // the spelling table, as the start-up fills it
    for (const auto& c : cases) {
        speech.said.clear();
        w->StaticDXCCInfo1->setText("DL    Fed. Rep. of Germany    Eu");
        w->StaticStatDXCC->setText(c.s);
        w->StaticModeInfo->setText(WinMain::ModeSummary(c.s));
        w->EditQRG->setText(QString::fromLatin1(c.qrg));
        w->EditMode->setText(QString::fromLatin1(c.mode));
        w->CheckIfNew();
        if (*c.said)
            EXPECT_EQ(speech.said, QStringList{"delta lema , " + QString::fromLatin1(c.said)}) << c.name;
        else
            EXPECT_TRUE(speech.said.isEmpty()) << c.name;
    }
    // Before any call was analysed: silence.
    speech.said.clear();
    w->StaticDXCCInfo1->setText("DXCC");
    w->EditQRG->setText("14025");
    w->CheckIfNew();
    EXPECT_TRUE(speech.said.isEmpty());
}

TEST_F(WinMainEntryTest, ModeSummaryCondensesEachClass) {
    QString lp = kStatusEmpty;
    lp[0] = 'L';
    lp[4] = 'P';
    EXPECT_EQ(WinMain::ModeSummary(lp), "X..");
    EXPECT_EQ(WinMain::ModeSummary(""), "...");
    QString w3 = kStatusEmpty;
    w3[2] = 'W';
    w3[6] = 'P';
    EXPECT_EQ(WinMain::ModeSummary(w3), "..P");
}

TEST_F(WinMainEntryTest, EmptyingTheCallResetsTheFormExceptWhileEditing) {
    showActive();
    w->PopupDate->setCurrentIndex(1);
    typeCall("DL1ABC");
    w->EditNote->setText("note");
    w->EditQSL->setText("R");
    w->EditCall->clear();
    EXPECT_EQ(w->EditNote->text(), "");
    EXPECT_EQ(w->EditQSL->text(), w->EditQSLDefaultText);
    EXPECT_EQ(w->StaticEdit->text(), "Logging Mode");

    w->QSOedit = true;
    w->EditCall->setText("DL1ABC");
    w->EditNote->setText("kept");
    w->EditCall->clear();
    EXPECT_EQ(w->EditNote->text(), "kept");
    w->QSOedit = false;
}

TEST_F(WinMainEntryTest, ClearFormSetsReportsQslDefaultsAndTheListQuery) {
    const struct {
        const char* mode;
        const char* rst;
    } cases[] = {{"usb", "59"}, {"Fm", "59"}, {"CW", "599"}, {"PSK31", "599"}, {"", "599"}, {"JT65", "599"}};
    w->ResetRST = true;
    for (const auto& c : cases) {
        w->EditMode->setText(QString::fromLatin1(c.mode));
        w->ClearForm();
        EXPECT_EQ(w->EditRSTTX->text(), QString::fromLatin1(c.rst)) << c.mode;
        EXPECT_EQ(w->EditRSTRX->text(), QString::fromLatin1(c.rst)) << c.mode;
    }
    // Post QSO keeps the letters; the others return to the defaults.
    w->PopupDate->setCurrentIndex(0);
    w->EditLW->setText("X");
    w->ClearForm();
    EXPECT_EQ(w->EditLW->text(), "X");
    w->PopupDate->setCurrentIndex(2);
    w->ClearForm();
    EXPECT_EQ(w->EditLW->text(), "W");

    // "This year" is the UTC year: 00:30 local on 1 January, one hour east of UTC.
    Clock::fix(QDateTime(QDate(2025, 1, 1), QTime(0, 30), QTimeZone(3600)));
    w->UTCOffset = 60;
    w->StaticEdit->setText("Prev. QSOs");
    w->PopLog->setCurrentIndex(1);
    w->ClearForm();
    EXPECT_EQ(DBModul::LogListQuery().sql,
              "select * from logbook  where datetime>=? order by datetime desc, id desc");
    EXPECT_EQ(DBModul::LogListQuery().values, DBModul::Values{QStringLiteral("2024-01-01 00:00:00")});
    EXPECT_EQ(w->StaticEdit->text(), "Logging Mode");

    // After an edit begun from a search result the reset runs that search again, and again.
    makeLog();
    logQSO("DL1ABC", "20m", "CW");
    w->EditSearch = true;
    for (int pass = 0; pass < 2; ++pass) {
        w->QSOedit = pass == 0;
        w->EditLogCall->setText("DL1");
        DBModul::SetLogListQuery({});
        w->ClearForm();
        EXPECT_EQ(DBModul::LogListQuery().sql,
                  "select * from logbook where callsign like ? order by datetime desc")
            << pass;
        EXPECT_EQ(w->StaticEdit->text(), "Search mode") << pass;
        EXPECT_EQ(w->EditLogCall->text(), "DL1") << pass;
        EXPECT_FALSE(w->QSOedit);
    }
    w->EditSearch = false;
}

TEST_F(WinMainEntryTest, TheDateModeFillsDateAndTimeAtOnce) {
    w->EditDate->setText("01-05-2007");
    w->EditTime->setText("2344");
    w->PopupDate->setCurrentIndex(0);
    w->PopupDate_Change();
    EXPECT_FALSE(w->TimerClock->isActive());
    EXPECT_TRUE(w->EditDate->isEnabled());
    EXPECT_EQ(w->EditDate->text(), "01-05-2007");

    w->PopupDate->setCurrentIndex(1);
    w->PopupDate_Change();
    EXPECT_EQ(w->EditDate->text(), "01-06-2024");
    EXPECT_EQ(w->EditTime->text(), "1200");
    EXPECT_TRUE(w->TimerClock->isActive());
    EXPECT_EQ(w->TimerClock->interval(), 1000);
    EXPECT_FALSE(w->EditDate->isEnabled());
    EXPECT_EQ(w->StaticDateFormat->text(), "DD-MM-YYYY");
}

TEST_F(WinMainEntryTest, DateAndTimeFieldsColourAndCheckOnLeaving) {
    showActive();
    w->EditTime->setText("2460");
    EXPECT_EQ(bg(w->EditTime), QColor(255, 102, 102).name());
    w->EditTime->setFocus();
    w->EditNote->setFocus();
    EXPECT_EQ(notes->beeps, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->EditTime->hasFocus(); }, 1000));
    EXPECT_EQ(w->EditTime->selectedText(), "2460");
    w->EditTime->setText("2359");
    EXPECT_EQ(bg(w->EditTime), QColor(207, 213, 255).name());

    w->EditDate->setText("31-04-2024");
    EXPECT_EQ(bg(w->EditDate), QColor(255, 102, 102).name());
    // A date at which the call's country is the same changes nothing in the display.
    w->EditCall->setText("DL1ABC");
    w->StaticStatDXCC->setText("cached");
    w->EditDate->setText("02-05-2024");
    EXPECT_EQ(bg(w->EditDate), QColor(207, 213, 255).name());
    EXPECT_EQ(w->StaticStatDXCC->text(), "cached");
}

// Leaving the call field with Tab and a change of the date show the country's status as counting
// its QSOs one by one gives it, on a log opened as the program opens one (with its status index):
// a country worked, one confirmed, one worked on another band or in another mode only, an entity
// the date decides, and cached statuses left behind their QSOs (a stale text, a missing row, the
// mark of a cut-off import).
TEST_F(WinMainEntryTest, TabAndTheDateShowTheStatusACountOfTheLogGives) {
    makeLog();
    DBModul::PrepareStatusIndex();
    logQSO("F1ABC", "20m", "CW");
    logQSO("DL1ABC", "20m", "CW", "R", "X");
    logQSO("DL2ABC", "40m", "SSB", "W", "X");
    logQSO("G1ABC", "40m", "CW");
    logQSO("I1ABC", "20m", "SSB", "X");
    for (const char* day : {"1990-01-01", "2024-05-01"}) {
        QSO q = dbtest::statusQso("OK1ABC", "20m", "CW", "R", "W");
        q.DateTime = QString::fromLatin1(day) + " 12:00:00";
        q.dxcc = std::make_shared<Country>(DXCC::GetDXCC(q.Callsign, QDate::fromString(day, Qt::ISODate)));
        ASSERT_TRUE(DBModul::SaveQSOtoLog(q));
    }
    const QString stale = DBModul::GetDXCCInfo("F");
    logQSO("F2ABC", "15m", "RTTY", "X", "X");
    logQSO("SP1ABC", "10m", "FT8", "R");
    logQSO("HB9ABC", "80m", "CW", "W", "X");
    ASSERT_TRUE(DBModul::OpenDB());
    for (const char* sql : {"update dxlist set info=? where dxcc='F'", "delete from dxlist where dxcc='SP'",
                            "update dxlist set info='W' || substr(info, 2) where dxcc='HB'",
                            "insert into prefs(entry, value) values('statuscacheunsure-lotwimport', '1')"})
        ASSERT_TRUE(DBModul::DBase()->SQLExecute(sql, QString(sql).contains('?') ? DBModul::Values{stale}
                                                                                 : DBModul::Values{}));
    ASSERT_TRUE(DBModul::DBase()->Commit());
    DBModul::DBase()->Close();
    ASSERT_NE(DBModul::GetDXCCInfo("F"), dbtest::countedStatus(DBModul::DBase()->file(), "F"));

    showActive();
    WindowDriver driver(w.get());
    ASSERT_TRUE(driver.select("PopupDate", w->PopupDate->itemText(0)));
    ASSERT_TRUE(w->EditDate->isEnabled());
    ASSERT_TRUE(driver.replace("EditDate", "01-06-2024"));
    const struct {
        const char* what;
        const char* call;
        const char* date; // typed after Tab, or nullptr
    } cases[] = {
        {"worked", "F1ABC", nullptr},
        {"confirmed on paper and by LoTW", "DL3XYZ", nullptr},
        {"worked on another band only", "G4XYZ", nullptr},
        {"worked in another mode only", "I4XYZ", nullptr},
        {"an entity the date decides, now", "OK1XYZ", nullptr},
        {"the same call before the entity's change", "OK1XYZ", "01-01-1990"},
        {"a cached text behind its QSOs", "F5XYZ", "02-06-2024"},
        {"a country whose cached row went", "SP2XYZ", nullptr},
        {"a cached letter the QSOs do not give", "HB9XYZ", nullptr},
        {"a country without QSOs", "JA1XYZ", nullptr},
    };
    QStringList keys;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(driver.replace("EditDate", "01-06-2024"));
        ASSERT_TRUE(driver.replace("EditCall", c.call));
        ASSERT_TRUE(driver.key("EditCall", Qt::Key_Tab));
        ASSERT_FALSE(w->EditCall->hasFocus());
        if (c.date) {
            ASSERT_TRUE(driver.replace("EditDate", c.date));
        }
        const QString key = w->CntrySet.DXCC;
        keys << key;
        EXPECT_EQ(w->StaticStatDXCC->text(), dbtest::countedStatus(DBModul::DBase()->file(), key))
            << key.toStdString();
    }
    // The entity of the call changed with the date; the last call's country has no QSOs.
    EXPECT_NE(keys[4], keys[5]);
    EXPECT_EQ(w->StaticStatDXCC->text(), "");
}
