// A settings file written by an older version or edited by hand holds values of other types under
// the keys a window stores when it closes. The window owns those keys: its record and its values
// are written over them, and the file's other keys stay.

#include "logbook/app/tests/OpenedWindows.h"

#include "common/prefs/plist.h"
#include "logbook/app/Windows.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/db/DBModul.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct WindowCase {
    const char* name;   // the registry's name
    const char* record; // the key of its window record, null for a window without one
    std::vector<std::pair<const char*, const char*>> values; // key, the type the close stores
    bool quitCloses = false; // its close button hides it; its record is written when the quit closes it
};

const WindowCase kWindows[] = {
    {"WinSpots", "WinSpots", {}},
    {"WinTalk", "WinTalk", {{"WinTalkFontSize", "integer"}}},
    {"WinAnnDx", "WinAnnDx", {{"WinDXFontSize", "integer"}, {"WinDXTableWidth", "string"}}},
    {"WinAnnWWV", "WinAnnWWV", {{"WinWWVFontSize", "integer"}}},
    {"WinAnnAnn", "WinAnnAnn", {{"WinAnnFontSize", "integer"}}},
    {"WinBandMap", "WinBandMap", {{"BM_Time", "integer"}, {"BM_PPK", "integer"}}, true},
    {"WinWeb", "WinWeb", {{"WinWebURL", "string"}}},
    {"WinShowLoc", "WinShowLoc", {}},
    {"WinDrawer", nullptr, {{"WinDrawer_Width", "integer"}, {"WinDrawer_Splitter1", "integer"}}},
    {"WinCW", "WinCW", {{"WinCWAuto", "boolean"}}},
    {"WinMedia", "WinMedia", {{"WinMediaSplitter", "integer"}}},
    {"WinGrayLineSlot", "WinGraylineSlot", {{"MinDistance", "integer"}}},
    {"WinSunDataPic", "WinSunDataPic", {{"SunPicture", "integer"}}},
    {"WinSunData", "WinSunData", {}},
    {"WinLocator", "WinLocator", {}},
    {"WinDirection", "WinDirection", {}},
    {"WinGrayline", "WinGrayline", {}},
    {"WinMap", "WinMap", {}},
    {"WinDXCCMap", "WinDXCCMap", {}},
    {"WinPrintAddressLabel", "WinPrintAddress", {{"PrinterSettings", "string"}}},
    {"WinPrintQSLNew", "NewPrintWindow", {{"PrinterSettings", "string"}}},
    {"WinQSL_Layout", "LabelLayoutWindow", {}},
    {"WinQSLIn", "WinQSLin", {}},
    {"WinLotWin", "LoTWIn", {}},
    {"WineQSLin", "eQSLin", {}},
};

// Every key the case writes, seeded with another type: the record as a text, each value as a
// dictionary with an entry of its own.
void seedOtherTypes(const QString& file, const WindowCase& c) {
    plist p(file);
    plistDict& d = *p.root;
    d.SetString("Other", "kept");
    if (c.record) d.SetString(c.record, "a window");
    for (const auto& [key, type] : c.values) {
        Q_UNUSED(type);
        d.AddChild(key);
        d.child(key)->SetString("stale", "x");
    }
    p.Save();
    ASSERT_FALSE(p.error) << p.errorMessage.toStdString();
}

void openAndClose(const WindowCase& c) {
    AppFixture f;
    seedWindowSurroundings(f);
    const auto w = MainWindowKit::Open();
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    seedOtherTypes(f.prefsPath(), c);
    const QString name = QString::fromLatin1(c.name);
    Windows::Show(name);
    QWidget* window = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (window = shownWindow(w.get())) != nullptr; }, 5000))
        << "the window to be shown";
    // Closed as its close button closes it, or as the quit closes it.
    if (c.quitCloses)
        Windows::Close(name);
    else
        window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownWindow(w.get()) == nullptr; }, 5000))
        << "the window to close";

    plist p(f.prefsPath());
    plistDict& d = *p.root;
    EXPECT_EQ(d.GetString("Other", ""), "kept");
    if (c.record) {
        EXPECT_EQ(d.GetType(c.record), "dict");
        if (d.GetType(c.record) == "dict") {
            const plistNode record = d.child(c.record);
            EXPECT_EQ(record->GetType("WindowPos"), "dict");
            // A value of another type read at the opening restored no bounds: a real width.
            EXPECT_GT(record->child("WindowPos")->GetInteger("width", 0), 0);
        }
    }
    for (const auto& [key, type] : c.values)
        EXPECT_EQ(d.GetType(key), type) << key;
    Windows::CloseAll();
    f.app.AdoptMainWindow(nullptr);
}

TEST(WindowRecords, aClosingWindowWritesItsRecordOverKeysOfAnotherType) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.name);
        openAndClose(c);
    }
}

// Closing the main window quits: the main window's record and values, the open flags and the
// additional band maps' records are stored in the program's own file, each over a value of another
// type that the file held under its key.
TEST(WindowRecords, theQuitWritesTheOpenFlagsAndRecordsOverKeysOfAnotherType) {
    AppFixture f;
    const auto w = MainWindowKit::Open();
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    f.app.InterceptMainWindowClose();
    Windows::Show(QStringLiteral("WinCW"));
    f.app.menuAction("AdditionalBandMapsm", 4);
    {
        plist p(f.prefsPath());
        plistDict& d = *p.root;
        d.SetString("Other", "kept");
        d.SetString("WinMain", "a window");
        d.AddChild("Logmode");
        d.child("Logmode")->SetString("stale", "x");
        d.SetString("WinCWIsOpen", "yes");
        d.AddChild("WinMapIsOpen");
        d.child("WinMapIsOpen")->SetBoolean("stale", true);
        d.SetInteger("WinAddBandmapIsOpen_1", 1);
        d.SetInteger("WinAddBandmap_1", 7);
        d.AddArray("WinAddBandMapBandIndex_1");
        d.SetDate("WinTerminalIsOpen_2", QDateTime(QDate(2009, 1, 1), QTime(0, 0), Qt::UTC));
        p.Save();
    }
    w->show();
    w->close();
    ASSERT_EQ(f.quits, 1);
    // The platform's quit at the end of the sequence closes the main window for good.
    ASSERT_TRUE(f.app.appquitt);
    w->close();

    plist p(f.prefsPath());
    plistDict& d = *p.root;
    EXPECT_EQ(d.GetString("Other", ""), "kept");
    const std::pair<const char*, bool> flags[] = {{"WinCWIsOpen", true},
                                                  {"WinMapIsOpen", false},
                                                  {"WinAddBandmapIsOpen_1", true},
                                                  {"WinTerminalIsOpen_2", false}};
    for (const auto& [key, value] : flags) {
        EXPECT_EQ(d.GetType(key), "boolean") << key;
        EXPECT_EQ(d.GetBoolean(key, !value), value) << key;
    }
    EXPECT_EQ(d.GetType("WinMain"), "dict");
    EXPECT_EQ(d.GetType("Logmode"), "integer");
    EXPECT_EQ(d.GetType("WinAddBandmap_1"), "dict");
    EXPECT_EQ(d.GetType("WinAddBandMapBandIndex_1"), "integer");
    EXPECT_EQ(d.GetInteger("WinAddBandMapBandIndex_1", -1), 4);
    f.app.AdoptMainWindow(nullptr);
}

} // namespace
