// Window, list, control and colour records, on plain records and on real widgets.
#include "common/prefs/plist.h"

#include "common/prefs/tests/PlistTestSupport.h"
#include "testing/TempXdg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

using plisttest::Fresh;

plistWindow restored(plistDict& r, int left, int top, const QList<QRect>& screens, int width = 300,
                     int height = 200) {
    r.Remove("W");
    plistWindow w{"T", left, top, width, height};
    r.SetWindow("W", w);
    plistWindow out;
    r.GetWindow("W", out, plistWindowRestore::BoundsOnly, screens);
    return out;
}

} // namespace

TEST(PlistRecords, windowRecordAndTheOnScreenRule) {
    Fresh f;
    plistDict& r = f.root;
    r.SetWindow("WinLocator", plistWindow{"Locator", 10, 30, 640, 480});
    const plistNode rec = r.child("WINLOCATOR");
    EXPECT_EQ(rec->GetString("windowName"), QStringLiteral("Locator"));
    const plistNode pos = rec->child("WindowPos");
    QStringList order;
    for (int i = 0; i < pos->types.count(); ++i)
        order << pos->types.keyAt(i);
    EXPECT_EQ(order, QStringList({"left", "top", "width", "height"}));
    rec->SetString("extra", "kept");
    r.SetWindow("winlocator", plistWindow{"Locator", 11, 31, 641, 481});
    EXPECT_EQ(rec->GetString("extra"), QStringLiteral("kept"));

    struct Case {
        QList<QRect> screens;
        int left, top, wantLeft, wantTop;
    };
    const QList<QRect> one{QRect(0, 0, 1440, 874)};
    const QList<QRect> twoRight{QRect(0, 0, 1440, 874), QRect(1440, 0, 1280, 1024)};
    const QList<QRect> twoLeft{QRect(0, 0, 1440, 874), QRect(-1280, 0, 1280, 1024)};
    const QList<QRect> three{QRect(0, 0, 1000, 1000), QRect(1000, 0, 1000, 1000), QRect(2000, 0, 1000, 1000)};
    const Case cases[] = {
        {one, 100, 855, 100, 50},          {one, 100, 854, 100, 854},        {one, 1421, 100, 50, 100},
        {one, 1420, 100, 1420, 100},       {one, -1, 100, 50, 100},          {one, 100, 19, 100, 50},
        {one, 100, 20, 100, 20},           {twoRight, 2581, 100, 50, 100},   {twoRight, 2580, 100, 2580, 100},
        {twoRight, -10, 100, 50, 100},     {twoRight, 100, 3000, 100, 3000}, {twoLeft, -10, 100, -10, 100},
        {three, -5000, 5000, -5000, 5000}, {three, -5000, 10, -5000, 50},
    };
    // The rule alone; a stored window is then placed wholly on its screen (below).
    for (const Case& c : cases) {
        plistWindow w{"T", c.left, c.top, 300, 200};
        plistDict::KeepOnScreen(w, c.screens);
        EXPECT_EQ(w.left, c.wantLeft) << c.left << "," << c.top << " on " << c.screens.size();
        EXPECT_EQ(w.top, c.wantTop) << c.left << "," << c.top << " on " << c.screens.size();
        EXPECT_EQ(w.width, 300);
        EXPECT_EQ(w.height, 200);
        // What restores it moves the window, not the record.
        restored(r, c.left, c.top, c.screens);
        EXPECT_EQ(r.child("W")->child("WindowPos")->GetInteger("left"), c.left);
    }

    // A stored window opens wholly on the screen it opens on: a window stored on a larger monitor,
    // or with any size at all, is no larger than that screen, and one that reaches past its edges
    // is moved in as little as needed, its frame included; one whose corners all lie on the screens
    // stays as it is, across two of them too.
    constexpr int kAny = std::numeric_limits<int>::max();
    using Bounds = std::array<int, 4>; // left, top, width, height
    struct Fit {
        QList<QRect> screens;
        QMargins frame;
        Bounds stored, want;
    };
    const QList<QRect> small{QRect(0, 0, 1024, 768)};
    const QMargins none, openbox(1, 20, 1, 1);
    const Fit fits[] = {
        {one, none, {100, 100, kAny, kAny}, {0, 0, 1440, 874}},
        {one, none, {1000, 100, 2000, 480}, {0, 100, 1440, 480}},
        {one, none, {100, 300, 640, 900}, {100, 0, 640, 874}},
        {one, none, {1000, 600, 640, 480}, {800, 394, 640, 480}},
        {one, none, {800, 394, 640, 480}, {800, 394, 640, 480}},
        {twoRight, none, {1300, 100, 300, 200}, {1300, 100, 300, 200}},
        {twoRight, none, {100, 100, 2500, 600}, {100, 100, 2500, 600}},
        {twoRight, none, {1500, 50, kAny, 2000}, {1440, 0, 1280, 1024}},
        {twoRight, none, {100, 700, 2500, 300}, {1440, 700, 1280, 300}},
        // A laptop's screen after a large monitor: the frame stays on it too.
        {small, openbox, {10, 40, 1900, 1000}, {0, 0, 1022, 747}},
        {small, openbox, {100, 100, 20000, 20000}, {0, 0, 1022, 747}},
        {small, openbox, {300, 200, 640, 480}, {300, 200, 640, 480}},
        // The contents fit where they stand, the frame's last pixel does not.
        {small, openbox, {383, 100, 640, 480}, {382, 100, 640, 480}},
        {small, openbox, {382, 267, 640, 480}, {382, 267, 640, 480}},
        {small, openbox, {382, 268, 640, 480}, {382, 267, 640, 480}},
        {twoRight, openbox, {1300, 100, 300, 200}, {1300, 100, 300, 200}},
    };
    for (const Fit& c : fits) {
        const auto [left, top, width, height] = c.stored;
        r.Remove("W");
        r.SetWindow("W", plistWindow{"T", left, top, width, height});
        plistWindow w;
        r.GetWindow("W", w, plistWindowRestore::BoundsOnly, c.screens, c.frame);
        EXPECT_EQ((Bounds{w.left, w.top, w.width, w.height}), c.want)
            << left << "," << top << " " << width << "x" << height << " on " << c.screens.size() << " framed "
            << c.frame.top();
    }

    // The editor restores the title too, the logbook and the router the bounds alone; each moves the
    // window back onto the screens.
    r.SetWindow("E", plistWindow{"Editor", -3000, 5, 10, 10});
    plistWindow e{"old", 0, 0, 0, 0};
    r.GetWindow("E", e, plistWindowRestore::TitleAndBounds, one);
    EXPECT_EQ(e.title, QStringLiteral("Editor"));
    EXPECT_EQ(QPoint(e.left, e.top), QPoint(50, 50));
    plistWindow k{"old", 0, 0, 0, 0};
    r.GetWindow("E", k, plistWindowRestore::BoundsOnly, one);
    EXPECT_EQ(k.title, QStringLiteral("old"));
    EXPECT_EQ(QPoint(k.left, k.top), QPoint(50, 50));

    // No record: the window keeps its bounds and its record is written from it.
    plistWindow fresh{"New", 200, 300, 400, 500};
    r.GetWindow("Fresh", fresh, plistWindowRestore::BoundsOnly, one);
    EXPECT_EQ(fresh.left, 200);
    EXPECT_EQ(r.child("Fresh")->child("WindowPos")->GetInteger("height"), 500);
    // An empty record restores zeros, then the top is moved down.
    r.child("Empty");
    plistWindow z{"Z", 5, 5, 5, 5};
    r.GetWindow("Empty", z, plistWindowRestore::BoundsOnly, one);
    EXPECT_EQ(z.left, 0);
    EXPECT_EQ(z.top, 50);
    EXPECT_EQ(z.width, 0);
    // A value of another type under the key or under its bounds is no record: the window keeps its
    // bounds (a text would restore a window of no size).
    r.SetString("Text", "a window");
    r.AddChild("NoBounds");
    r.child("NoBounds")->SetDouble("WindowPos", 1.5);
    for (const char* key : {"Text", "NoBounds"}) {
        plistWindow kept{"K", 200, 300, 400, 500};
        r.GetWindow(key, kept, plistWindowRestore::BoundsOnly, one);
        EXPECT_EQ(QRect(kept.left, kept.top, kept.width, kept.height), QRect(200, 300, 400, 500)) << key;
    }

    r.AddArray("Wins");
    r.child("Wins")->AppendWindow(plistWindow{"A", 1, 2, 3, 4});
    EXPECT_EQ(r.child("Wins")->index(0)->child("WindowPos")->GetInteger("height"), 4);
}

TEST(PlistRecords, listRecords) {
    Fresh f;
    plistDict& r = f.root;
    plistList three{"ListLog", -1, false, 3, {{"a", "b", "c"}, {"d", "e", "f"}}, 1};
    r.SetListbox(three);
    const plistNode rec = r.child("ListLog.-1");
    EXPECT_EQ(rec->GetString("default"), QStringLiteral("d"));
    const plistNode el = rec->child("elements");
    ASSERT_EQ(el->count(), 2);
    EXPECT_EQ(el->GetType("0"), QStringLiteral("array"));
    EXPECT_EQ(el->index(1)->GetString("2"), QStringLiteral("f"));

    plistList one{"Calls", 2, false, 1, {{"x"}, {"y"}}, -1};
    r.SetListbox(one);
    EXPECT_EQ(r.child("Calls.2")->child("elements")->GetString("1"), QStringLiteral("y"));
    EXPECT_EQ(r.child("Calls.2")->GetString("default"), QString());

    // Rows of three texts read into two columns drop the third; one text leaves the second empty.
    plistList two{"ListLog", -1, false, 2, {}, -1};
    r.GetListbox(two, false);
    EXPECT_EQ(two.rows, (QList<QStringList>{{"a", "b"}, {"d", "e"}}));
    EXPECT_EQ(two.selected, -1);
    plistList wide{"Calls", 2, false, 2, {}, -1};
    r.GetListbox(wide, true);
    EXPECT_EQ(wide.rows, (QList<QStringList>{{"x"}, {"y"}}));

    // With select the last row equal to "default" (letter case ignored) ends selected.
    r.SetPopup(plistList{"PopupMode", -1, true, 1, {{"A"}, {"b"}, {"B"}}, 1});
    plistList popup{"PopupMode", -1, true, 1, {}, -1};
    r.GetPopup(popup, true);
    EXPECT_EQ(popup.selected, 2);
    plistList untouched{"PopupMode", -1, true, 1, {}, -1};
    r.GetPopup(untouched, false);
    EXPECT_EQ(untouched.selected, -1);

    // A control that holds rows and has no record ends with them twice.
    plistList held{"Held", -1, false, 1, {{"p"}, {"q"}}, -1};
    r.GetListbox(held, false);
    EXPECT_EQ(held.rows.size(), 4);

    // Appending to an array writes the record under the control key of that array.
    r.AddArray("Lists");
    r.child("Lists")->AppendPopup(plistList{"P", 0, true, 1, {{"m"}}, 0});
    EXPECT_EQ(r.child("Lists")->child("P.0")->GetString("default"), QStringLiteral("m"));
    r.AppendListbox(one);
    EXPECT_EQ(f.p.errorMessage, QStringLiteral("root is not an array"));
}

TEST(PlistRecords, coloursListsAndControlValues) {
    Fresh f;
    plistDict& r = f.root;
    r.SetColor("Back", QColor(5, 10, 255));
    EXPECT_EQ(r.values.value("Back"), QStringLiteral("050AFF"));
    r.SetData("Back2", "050aff");
    r.types.insert("Back2", "string");
    EXPECT_EQ(r.GetColor("Back2"), QColor(5, 10, 255));
    EXPECT_EQ(r.GetColor("Fresh", QColor(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(r.values.value("Fresh"), QStringLiteral("010203"));
    r.SetInteger("Num", 4);
    EXPECT_EQ(r.GetColor("Num", QColor(9, 9, 9)), QColor(0, 0, 0));
    EXPECT_EQ(f.p.errorMessage, QStringLiteral("Type Mismatch: Num is a integer"));
    r.SetColor("Num", QColor(1, 1, 1));
    EXPECT_EQ(r.values.value("Num"), QStringLiteral("4"));
    for (const char* odd : {"AB", "ZZ", "", "1"}) {
        r.SetData("Odd", odd);
        r.types.insert("Odd", "string");
        const QColor c = r.GetColor("Odd");
        EXPECT_TRUE(c.isValid()) << odd;
    }
    r.SetData("Odd", "AB");
    r.types.insert("Odd", "string");
    EXPECT_EQ(r.GetColor("Odd"), QColor(0xAB, 0, 0xAB));
    r.AppendColor(QColor(1, 2, 3));
    EXPECT_EQ(f.p.errorMessage, QStringLiteral("root is not an array"));

    const QStringList items{"a", "b", "c", "d", "e"};
    r.SetList("L", items, 7, 10);
    EXPECT_EQ(r.child("L")->count(), 5);
    r.SetList("L", items, 2, 1);
    EXPECT_EQ(r.child("L")->count(), 0);
    r.SetList("L", {}, 0, 3);
    EXPECT_EQ(r.child("L")->count(), 0);
    r.SetList("L", items, 1, 2);
    QStringList got{"junk"};
    r.GetList("L", got, 0);
    EXPECT_EQ(got, QStringList({"b", "c"}));
    r.GetList("L", got, 1);
    EXPECT_EQ(got, QStringList({"", "b", "c"}));
    r.GetList("Missing", got, 1);
    EXPECT_EQ(got, QStringList{""});
    EXPECT_EQ(r.GetType("Missing"), QStringLiteral("dict"));
    r.AddArray("LL");
    r.child("LL")->AppendList(items, 3, 99);
    EXPECT_EQ(r.child("LL")->index(0)->GetString("1"), QStringLiteral("e"));

    EXPECT_EQ(r.GetEditField("EditCall", "DL1ABC"), QStringLiteral("DL1ABC"));
    r.SetEditField("EditCall", "K1ABC");
    EXPECT_EQ(r.GetEditField("EditCall", "x"), QStringLiteral("K1ABC"));
    EXPECT_TRUE(r.GetCheckbox("Check", true));
    r.SetCheckbox("Check", false);
    EXPECT_FALSE(r.GetCheckbox("Check", true));
    r.SetString("Radio", "true");
    EXPECT_FALSE(r.GetRadio("Radio", true)); // another type: not selected
}

TEST(PlistRecords, widgets) {
    Fresh f;
    plistDict& r = f.root;

    QWidget win;
    win.setWindowTitle("Locator");
    win.move(100, 120);
    win.resize(320, 240);
    r.SetWindow("WinLocator", &win);
    QWidget other;
    other.resize(10, 10);
    r.GetWindow("WinLocator", &other, plistWindowRestore::TitleAndBounds);
    EXPECT_EQ(other.windowTitle(), QStringLiteral("Locator"));
    EXPECT_EQ(other.size(), QSize(320, 240));
    EXPECT_EQ(other.x(), 100);
    // A stored size no screen holds comes back as that of the screen the window opens on, and so
    // goes back into the record.
    const plistNode pos = r.child("WinLocator")->child("WindowPos");
    pos->SetInteger("width", std::numeric_limits<int>::max());
    pos->SetInteger("height", std::numeric_limits<int>::max());
    QWidget huge;
    r.GetWindow("WinLocator", &huge);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(huge.size(), screen.size());
    r.SetWindow("WinLocator", &huge);
    EXPECT_EQ(pos->GetInteger("width"), huge.width());
    EXPECT_EQ(pos->GetInteger("height"), huge.height());

    QTreeWidget tree;
    tree.setObjectName("ListLog");
    tree.setColumnCount(3);
    for (const QStringList& row : {QStringList{"a", "b", "c"}, QStringList{"d", "e", "f"}})
        tree.addTopLevelItem(new QTreeWidgetItem(row));
    tree.setCurrentItem(tree.topLevelItem(1));
    r.SetListbox(&tree);
    QTableWidget table(0, 2);
    table.setObjectName("ListLog");
    r.GetListbox(&table, true);
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.item(1, 1)->text(), QStringLiteral("e"));
    EXPECT_EQ(table.currentRow(), 1);

    // Members of a control array share one value under the array's name; lists use name.index.
    QCheckBox a, b;
    for (auto [box, i] : {std::pair{&a, 0}, std::pair{&b, 1}}) {
        box->setObjectName(QStringLiteral("CheckBand(%1)").arg(i));
        box->setProperty("controlArray", "CheckBand");
        box->setProperty("controlIndex", i);
    }
    a.setChecked(true);
    b.setChecked(false);
    r.SetCheckbox(&a);
    r.SetCheckbox(&b);
    a.setChecked(true);
    r.GetCheckbox(&a);
    EXPECT_FALSE(a.isChecked());

    QComboBox mode;
    mode.setObjectName("PopupMode");
    mode.addItems({"CW", "SSB", "FT8"});
    mode.setCurrentIndex(2);
    r.SetPopup(&mode);
    EXPECT_TRUE(r.Exists("PopupMode.-1"));
    QComboBox again;
    again.setObjectName("PopupMode");
    r.GetPopup(&again, true);
    EXPECT_EQ(again.count(), 3);
    EXPECT_EQ(again.currentText(), QStringLiteral("FT8"));

    QListWidget held;
    held.setObjectName("Held");
    held.addItems({"p", "q"});
    r.GetListbox(&held, false);
    EXPECT_EQ(held.count(), 4);

    QLineEdit edit;
    edit.setObjectName("EditCall");
    edit.setText("DL1ABC");
    r.GetEditField(&edit); // missing: stored from the field
    EXPECT_EQ(r.GetString("EditCall"), QStringLiteral("DL1ABC"));
    r.SetString("EditCall", "K1ABC");
    r.GetEditField(&edit);
    EXPECT_EQ(edit.text(), QStringLiteral("K1ABC"));
    QLabel label;
    label.setObjectName("StaticInfo");
    label.setText("info");
    r.SetStaticText(&label);
    EXPECT_EQ(r.GetString("StaticInfo"), QStringLiteral("info"));
    QRadioButton radio;
    radio.setObjectName("RadioKm");
    radio.setChecked(true);
    r.SetRadio(&radio);
    radio.setChecked(false);
    r.GetRadio(&radio);
    EXPECT_TRUE(radio.isChecked());
}
