/*
 * Turns the binding table into bare widgets, all children of the given content widget, which
 * thereby owns them. buildForm walks the rows, make picks a widget from the row's control name and
 * kind, and name sets the object name by which the window and the tests look it up. Lists, slider
 * labels and buttons follow the loop. Nothing is kept between calls, and only the table's rows are
 * checked for an existing widget, so build one content widget once.
 */
#include "logbook/settings/tests/WinConfigStandInForm.h"

#include "common/records/DXCC.h"
#include "common/ui/ControlArray.h"
#include "common/ui/FormControls.h"
#include "logbook/settings/WinConfig_Bindings.h"
#include "logbook/settings/WinConfig_Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTextEdit>

namespace WinConfigStandIn {

namespace C = WinConfigControls;
using WinConfigBinding::Kind;

namespace {

// A negative index marks a lone control; from 0 on the widget is a member of a control array, as
// EditCW with index 2.
void name(QWidget* w, const QString& n, int index) {
    if (index < 0)
        w->setObjectName(n);
    else
        nameArrayMember(w, n, index);
}

// Each item's text is its own index, so a test that sets index 8 sees "8".
QComboBox* popup(QWidget* content, int items) {
    auto* c = new QComboBox(content);
    for (int i = 0; i < items; ++i)
        c->addItem(QString::number(i));
    return c;
}

// Starts without rows, and each band adds one, so a band's position in the list is its row number:
// in ListRig "Default:" is row 0 and "SAT:" row 13.
QTableWidget* list(QWidget* content, const QString& n, int columns, const QStringList& bands = {}) {
    auto* t = new QTableWidget(0, columns, content);
    t->setObjectName(n);
    for (const QString& b : bands)
        C::addRow(t, b);
    return t;
}

// How many items a pop-up of the design has (the tests set values inside them).
int itemsOf(const QString& n) {
    if (n == QLatin1String("PopQRZ") || n == QLatin1String("PopGM")) return 2;
    if (n == QLatin1String("PopTRCVR")) return 27;
    if (n == QLatin1String("PopTRCVR2")) return 26;
    return 30;
}

// The pop-ups whose item texts the apply step reads, with the design's items.
QComboBox* designedPopup(QWidget* content, const QString& n) {
    // PopupUTC gets 25 items, "-12" to "+12", with "0" at index 12 and a plus sign only above
    // zero. Any other unlisted name returns null before a widget is made, and make goes on to its
    // other rules.
    QStringList items;
    if (n == QLatin1String("PopupUTC"))
        for (int h = -12; h <= 12; ++h)
            items << (h > 0 ? QStringLiteral("+%1").arg(h) : QString::number(h));
    else if (n == QLatin1String("PopManagerLimit") || n == QLatin1String("PopIotaLimit"))
        items = QStringList{"No limit", "7 Days", "28 Days", "100 Days", "365 Days"};
    else
        return nullptr;
    auto* c = new QComboBox(content);
    c->addItems(items);
    return c;
}

// The order of the tests matters: designed pop-ups are matched by name before any kind is looked
// at, and names decide again only for what the kinds leave over.
QWidget* make(QWidget* content, const WinConfigBinding::Row& r) {
    const QString& n = r.control;
    if (QComboBox* c = designedPopup(content, n)) return c;
    if (r.kind == Kind::Check || r.kind == Kind::CheckName) return new QCheckBox(content);
    if (r.kind == Kind::Popup) return popup(content, itemsOf(n));
    if (r.kind == Kind::Slider) {
        auto* s = new QSlider(Qt::Horizontal, content);
        // A QSlider goes from 0 to 99 unless told otherwise and clamps what it is given, so larger
        // settings would not survive being set.
        s->setRange(0, 100000);
        return s;
    }
    if (r.kind == Kind::Label) return new QLabel(content);
    if (r.kind == Kind::TabPage) {
        auto* t = new FormTabPanel(content);
        t->setPages({QStringLiteral("UDP"), QStringLiteral("TCP")});
        return t;
    }
    if (n.startsWith(QLatin1String("TextMcr")) || n == QLatin1String("EditeQSLComment"))
        return new QTextEdit(content);
    if (r.kind != Kind::Special) return new QLineEdit(content);
    // Rows with their own code: the kind of control their name says.
    if (n.startsWith(QLatin1String("List"))) return nullptr; // built below
    if (n.startsWith(QLatin1String("Check"))) return new QCheckBox(content);
    // "No TNC" takes index 0, so ports added later count from 1.
    if (n == QLatin1String("PopTNCPort")) {
        auto* c = new QComboBox(content);
        c->addItem(QStringLiteral("No TNC"));
        return c;
    }
    // These start empty. The test must precede the one for "Pop", which "Popup" names also match
    // and which would fill them with numbered items.
    if (n.startsWith(QLatin1String("Popup")) || n == QLatin1String("PopCWPort") ||
        n == QLatin1String("PopMailAccount"))
        return new QComboBox(content);
    if (n.startsWith(QLatin1String("Pop"))) return popup(content, itemsOf(n));
    return new QLineEdit(content);
}

} // namespace

void buildForm(QWidget* content) {
    auto* tabs = new FormTabPanel(content);
    tabs->setObjectName(QStringLiteral("TabPanel1"));
    tabs->setPages({"General", "LoTW/eQSL", "QSL/Rig", "TRX 1", "TRX 2", "QRGs/Modes", "DX Cluster",
                    "DX Alerts", "Maps/QRZ", "CW", "Digi", "ClubLog"});
    int y = 30;
    for (const WinConfigBinding::Row& r : WinConfigBinding::rows()) {
        // Several rows may name one control: the first creates it and later ones find it here. The
        // array name must be spelled as name() sets it, or the control would be made twice.
        if (r.control.isEmpty() ||
            content->findChild<QWidget*>(r.index < 0 ? r.control
                                                     : QStringLiteral("%1(%2)").arg(r.control).arg(r.index)))
            continue;
        QWidget* w = make(content, r);
        if (!w) continue;
        name(w, r.control, r.index);
        // Columns are 160 wide and wrap every 600: y = 590 lands at x 10, y 620, and the next,
        // 610, at x 170, y 40.
        w->setGeometry(10 + (y / 600) * 160, 30 + y % 600, 150, 18);
        y += 20;
    }
    list(content, "ListExCalls", 3);
    list(content, "ListRig", 2,
         {"Default:", "160m:", "80m:", "40m:", "30m:", "20m:", "17m:", "15m:", "12m:", "10m:", "6m:", "2m:",
          "70cm:", "SAT:"});
    list(content, "ListCluster", 5);
    list(content, "ListCalls", 1);
    list(content, "ListModes", 2);
    auto* qrg = list(
        content, "ListQRG", 5,
        {"160m:", "80m:", "40m:", "30m:", "20m:", "17m:", "15m:", "12m:", "10m:", "6m:", "2m:", "70cm:"});
    // Column 0 holds the band name, and the defaults count from 1, so row 0 (160m) reads
    // Defaultqrg[1].
    for (int r = 0; r < 12; ++r)
        for (int c = 1; c <= 4; ++c)
            C::setCell(qrg, r, c, C::numberText(DXCC::Defaultqrg[r + 1][c]));
    auto* qrg2 = list(content, "ListQRG2", 3, {"33cm:", "23cm:", "13cm:", "9cm:", "6cm:", "3cm:", "1.2cm:"});
    // 33cm has its edges in a table of its own; rows 1 to 6 read Defaultqrgtwo under their own row
    // number.
    C::setCell(qrg2, 0, 1, C::numberText(DXCC::Defaultqrgfour[1][1]));
    C::setCell(qrg2, 0, 2, C::numberText(DXCC::Defaultqrgfour[1][2]));
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 2; ++c)
            C::setCell(qrg2, r, c, C::numberText(DXCC::Defaultqrgtwo[r][c]));
    auto* qrg3 = list(content, "ListQRG3", 3, {"60m:", "4m:", "1.25m:", "2.2km:", "630m:"});
    // Goes on in the same table after the six rows used above: 60m reads entry 7, 630m entry 11.
    for (int r = 0; r <= 4; ++r)
        for (int c = 1; c <= 2; ++c)
            C::setCell(qrg3, r, c, C::numberText(DXCC::Defaultqrgtwo[r + 7][c]));
    // The value labels beside the map sliders (their handlers write them).
    for (const char* l : {"StaticTilt", "StaticDistance", "StaticDistanceCall", "StaticAzimuth"})
        (new QLabel(content))->setObjectName(QString::fromLatin1(l));
    for (const char* b : {"PushSave", "PushCancel"}) {
        auto* p = new QPushButton(QString::fromLatin1(b), content);
        p->setObjectName(QString::fromLatin1(b));
    }
}

} // namespace WinConfigStandIn
