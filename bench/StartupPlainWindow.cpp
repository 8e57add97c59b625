// A second measure for the logbook's start-up: the main window's visible controls (their kinds,
// places and fonts, with texts like those the window shows at start-up), a menu bar of as many
// menus and a list of as many columns with a screenful of rows, made of plain Qt widgets by a
// program that links Qt's widgets only. It opens no log, reads no settings and no country data:
// what it takes to its first paint is what the toolkit itself takes to show such a window. It
// prints the time from its own start on, as the logbook's start-up bench does.
#include "bench/FirstPaint.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace {

// Each kind picks one case of the switch in make(). That switch has no default, so a new kind
// needs a case of its own; without it the widget pointer would still be null when the geometry is
// set.
enum Kind { Label, Field, Popup, Combo, Push, Bevel, Panel, Output, Canvas, Disclosure, Separator };

// The table's rows fill these fields by position, so the order of the fields and of the values in
// each row must change together.
struct Control {
    Kind kind;
    // Measured from the top left of the window's content area below the menu bar, also for
    // controls that end up on a panel; main() converts those.
    QRect rect;
    int px; // font pixel size, 0 the toolkit's
    // A null family keeps the application's font family.
    const char* family;
    bool bold;
    // A label's, field's or button's text, or the first entry of a Popup or Combo. The other kinds
    // ignore it.
    const char* text;
};

// The main window's controls shown at start-up, in its creation order.
// clang-format off
const Control kControls[] = {
    {Panel, {392, 148, 343, 110}, 0, nullptr, false, ""},
    {Separator, {394, 199, 339, 3}, 0, nullptr, false, ""},
    {Label, {400, 231, 333, 16}, 12, "Courier", false, ""},
    {Label, {401, 156, 150, 16}, 14, nullptr, false, "Call"},
    {Label, {400, 211, 330, 16}, 12, "courier", false, "160 80m 40m 30m 20m 17m 15m 12m 10m  6m  2m 70"},
    {Label, {397, 177, 85, 16}, 10, nullptr, false, "Found QSOs"},
    {Label, {696, 156, 36, 20}, 19, "courier", false, "..."},
    {Label, {488, 177, 242, 16}, 10, nullptr, false, "Distance"},
    {Label, {596, 156, 100, 16}, 10, nullptr, false, "LoTW + eQSL User"},
    {Label, {554, 156, 36, 16}, 10, nullptr, false, "Data?"},
    {Panel, {10, 148, 343, 110}, 0, nullptr, false, ""},
    {Separator, {12, 199, 339, 3}, 0, nullptr, false, ""},
    {Label, {17, 231, 333, 16}, 12, "Courier", false, ""},
    {Label, {17, 211, 330, 16}, 12, "Courier", false, "160 80m 40m 30m 20m 17m 15m 12m 10m  6m  2m 70"},
    {Label, {17, 156, 291, 16}, 14, nullptr, false, "DXCC"},
    {Label, {17, 177, 330, 16}, 10, nullptr, false, "Zone:"},
    {Label, {314, 156, 36, 20}, 19, "courier", false, "..."},
    {Panel, {10, 5, 1004, 118}, 0, nullptr, false, ""},
    {Label, {460, 51, 15, 16}, 12, nullptr, false, "RX"},
    {Label, {406, 51, 19, 16}, 12, nullptr, false, "TX"},
    {Label, {282, 51, 31, 16}, 12, nullptr, false, "QRG"},
    {Popup, {28, 51, 100, 16}, 12, nullptr, false, "Callsign"},
    {Label, {487, 51, 20, 16}, 12, nullptr, false, "QSL"},
    {Label, {554, 51, 35, 16}, 12, nullptr, false, "State"},
    {Label, {665, 51, 35, 16}, 12, nullptr, false, "Note"},
    {Label, {950, 51, 59, 16}, 12, nullptr, false, "Manager"},
    {Field, {145, 28, 112, 20}, 12, nullptr, false, ""},
    {Field, {12, 28, 91, 20}, 12, nullptr, false, "01-05-2007"},
    {Field, {104, 28, 40, 20}, 12, nullptr, false, "2344"},
    {Field, {258, 28, 74, 20}, 12, nullptr, false, "21005"},
    {Field, {333, 28, 56, 20}, 12, nullptr, false, "RTTY"},
    {Field, {390, 28, 50, 20}, 12, nullptr, false, "599"},
    {Field, {441, 28, 50, 20}, 12, nullptr, false, "599"},
    {Field, {646, 28, 299, 20}, 12, nullptr, false, ""},
    {Field, {946, 28, 65, 20}, 12, nullptr, false, ""},
    {Field, {547, 28, 48, 20}, 12, nullptr, false, "DOK50"},
    {Field, {492, 28, 17, 20}, 12, nullptr, false, "W"},
    {Field, {511, 28, 17, 20}, 12, nullptr, false, "W"},
    {Field, {596, 28, 24, 20}, 12, nullptr, false, "14"},
    {Field, {621, 28, 24, 20}, 12, nullptr, false, "28"},
    {Popup, {336, 51, 50, 16}, 12, nullptr, false, "Mode"},
    {Label, {600, 51, 19, 16}, 12, nullptr, false, "CQ"},
    {Label, {12, 13, 93, 14}, 10, nullptr, false, "XX-XX-XXXX"},
    {Label, {507, 51, 25, 16}, 12, nullptr, false, "LW"},
    {Label, {624, 51, 19, 16}, 12, nullptr, false, "ITU"},
    {Label, {107, 13, 40, 16}, 10, nullptr, false, "HHMM"},
    {Label, {163, 51, 73, 16}, 12, nullptr, false, "Callsign"},
    {Label, {292, 11, 35, 16}, 10, nullptr, false, "kHz"},
    {Label, {844, 11, 100, 16}, 10, nullptr, false, "DX spot database:"},
    {Label, {947, 11, 67, 16}, 10, nullptr, false, "Nelbrand"},
    {Field, {951, 77, 60, 20}, 12, nullptr, false, ""},
    {Field, {529, 28, 17, 20}, 12, nullptr, false, "W"},
    {Label, {960, 100, 47, 16}, 12, nullptr, false, "Locator"},
    {Label, {531, 51, 20, 16}, 12, nullptr, false, "eQ"},
    {Label, {870, 100, 45, 16}, 12, nullptr, false, "IOTA"},
    {Field, {863, 77, 60, 20}, 12, nullptr, false, ""},
    {Popup, {138, 77, 206, 16}, 12, nullptr, false, "No Satellite"},
    {Label, {865, 60, 77, 16}, 10, nullptr, false, "IOTA"},
    {Label, {783, 79, 27, 16}, 12, nullptr, false, "."},
    {Label, {929, 79, 27, 16}, 12, nullptr, false, "."},
    {Bevel, {362, 7, 70, 18}, 10, nullptr, false, "TRX#1"},
    {Label, {436, 9, 83, 14}, 10, nullptr, false, "14.025 CW"},
    {Label, {526, 9, 33, 14}, 10, nullptr, false, "CW"},
    {Bevel, {554, 7, 70, 18}, 10, nullptr, false, "TRX#2"},
    {Combo, {12, 76, 114, 18}, 12, nullptr, false, "High Power"},
    {Field, {526, 77, 147, 20}, 12, nullptr, false, ""},
    {Label, {526, 100, 147, 16}, 12, nullptr, false, "Name"},
    {Field, {678, 77, 158, 20}, 12, nullptr, false, ""},
    {Label, {678, 100, 158, 16}, 12, nullptr, false, "QTH"},
    {Label, {691, 11, 145, 16}, 10, nullptr, false, "State, County"},
    {Push, {906, 179, 80, 20}, 12, nullptr, false, "Save QSO"},
    {Popup, {810, 214, 173, 20}, 12, nullptr, false, "Show all QSOs"},
    {Canvas, {354, 180, 40, 39}, 0, nullptr, false, ""},
    {Label, {11, 128, 334, 20}, 10, nullptr, false, "My Sunrise 05:12 Sunset 17:44"},
    {Label, {758, 256, 238, 20}, 12, nullptr, false, "100000 QSOs in log, 100000 are shown"},
    {Disclosure, {999, 256, 18, 18}, 0, nullptr, false, ""},
    {Label, {782, 146, 186, 28}, 24, nullptr, true, "Logging mode"},
    {Disclosure, {999, 156, 18, 18}, 0, nullptr, false, ""},
    {Output, {747, 148, 14, 110}, 10, "Andale Mono", false, ""},
    {Label, {375, 127, 632, 20}, 10, nullptr, false, "QRV:"},
};
// Widths of the list's 33 columns, 0 hidden.
const int kColumnWidths[] = {0, 86, 42, 88, 50, 54, 48, 32, 32, 29, 31, 29, 44, 30, 30, 0, 42, 69,
                             65, 73, 0, 0, 0, 52, 0, 0, 0, 60, 0, 50, 60, 0, 0};
// One text per column, repeated in each row of the list. main() indexes it with the column numbers
// of kColumnWidths, so it must have at least as many entries; the columns of width 0 have empty
// texts here.
const char* const kRow[] = {"", "17-12-2026", "1433", "DL1ABC", "20m", "CW", "599", "599", "W", "W", "W",
                            "14", "28", "DL", "EU", "", "JO62", "Hans", "Berlin", "14025.0", "", "", "",
                            "100", "", "", "", "K", "", "DOK", "QSL", "", ""};
// clang-format on

QFont fontOf(const Control& c) {
    // Starting from the application's font leaves whatever the table does not set, such as the
    // size when px is 0, as the toolkit has it.
    QFont f = QApplication::font();
    // The second family is the fallback where the first is not installed.
    if (c.family) f.setFamilies({QString::fromLatin1(c.family), QStringLiteral("DejaVu Sans Mono")});
    if (c.px > 0) f.setPixelSize(c.px);
    f.setBold(c.bold);
    return f;
}

// A circle with a line from its centre towards the upper right, the one control here that is
// painted by hand. Its inherited constructors let make() pass the parent.
struct CanvasWidget : QWidget {
    using QWidget::QWidget;
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of 2 pixels keeps the smoothed outline inside the widget: at 40 x 39 the
        // circle's box starts at (2, 2) and measures 36 x 35.
        p.drawEllipse(rect().adjusted(2, 2, -2, -2));
        p.drawLine(rect().center(), QPoint(width() - 6, 6));
    }
};

// Creates the widget for one row as a child of parent, which then owns it. The position set here
// is still the content area's, so a caller that passes a panel has to move the widget afterwards.
QWidget* make(const Control& c, QWidget* parent) {
    const QString text = QString::fromUtf8(c.text);
    QWidget* w = nullptr;
    switch (c.kind) {
    case Label: {
        auto* l = new QLabel(text, parent);
        // palette() gives a copy, so the changed colour takes effect only through setPalette().
        // Without a colour group, setColor() changes the active, inactive and disabled colours
        // alike.
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(pal);
        w = l;
        break;
    }
    case Field: {
        auto* e = new QLineEdit(text, parent);
        QPalette pal = e->palette();
        // Base is the role a line edit fills its background with, Window the one a frame uses;
        // hence the different role for panels below.
        pal.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE0));
        e->setPalette(pal);
        w = e;
        break;
    }
    case Popup:
    case Combo: {
        auto* b = new QComboBox(parent);
        // Only a Combo can be typed into; being editable gives it an inner line edit, one more
        // widget to create and paint than a Popup has.
        b->setEditable(c.kind == Combo);
        // The first entry added to an empty box becomes the current one, so text is what the
        // closed box shows.
        b->addItems({text, QStringLiteral("One"), QStringLiteral("Two")});
        w = b;
        break;
    }
    case Push:
        w = new QPushButton(text, parent);
        break;
    case Bevel: {
        auto* b = new QToolButton(parent);
        b->setText(text);
        b->setCheckable(true);
        w = b;
        break;
    }
    case Panel: {
        auto* f = new QFrame(parent);
        f->setFrameStyle(QFrame::Panel | QFrame::Raised);
        // A child widget does not fill its own background by default; without this the panel
        // colour set below would not show.
        f->setAutoFillBackground(true);
        QPalette pal = f->palette();
        pal.setColor(QPalette::Window, QColor(0xCE, 0xDC, 0xB9));
        f->setPalette(pal);
        w = f;
        break;
    }
    case Output: {
        auto* o = new QPlainTextEdit(parent);
        o->setReadOnly(true);
        w = o;
        break;
    }
    case Canvas:
        w = new CanvasWidget(parent);
        break;
    case Disclosure: {
        auto* d = new QToolButton(parent);
        d->setArrowType(Qt::RightArrow);
        d->setAutoRaise(true);
        w = d;
        break;
    }
    case Separator: {
        auto* f = new QFrame(parent);
        f->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        w = f;
        break;
    }
    }
    w->setGeometry(c.rect);
    // Rows that ask for nothing special keep the font they inherit, with no font set on the widget
    // itself.
    if (c.px > 0 || c.family || c.bold) w->setFont(fontOf(c));
    return w;
}

} // namespace

int main(int argc, char** argv) {
    // Started before QApplication exists, so that the toolkit's own initialisation counts in the
    // time.
    QElapsedTimer t;
    t.start();
    QApplication app(argc, argv);
    QMainWindow window;
    auto* bar = window.menuBar();
    // Twelve menus of 25 entries make 300 actions, all created before the first paint although no
    // menu is open.
    for (const char* title : {"Talvor", "File", "Edit", "Log", "QSL", "Online", "Cluster", "Rig", "CW",
                              "Tools", "Window", "Help"}) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(title));
        for (int i = 0; i < 25; ++i)
            menu->addAction(QStringLiteral("%1 item %2").arg(QLatin1String(title)).arg(i));
    }
    auto* content = new QWidget(&window);
    content->setAutoFillBackground(true);
    window.setCentralWidget(content);
    // The content is to get 568 pixels of height, so the menu bar's is added. The window is not
    // laid out yet, hence the size hint, which needs the menus added first.
    window.resize(1024, 568 + bar->sizeHint().height());
    // Children of the panels they stand on, as the main window's are.
    QList<QPair<QRect, QWidget*>> panels;
    // A panel has to come before its controls in the table, because only panels already created
    // are found as parents. Among siblings, later widgets lie above earlier ones.
    for (const Control& c : kControls) {
        QWidget* parent = content;
        // The top left corner alone decides the panel. Panels themselves are skipped and stay
        // children of the content, which the conversion below relies on.
        for (const auto& [r, p] : panels)
            if (c.kind != Panel && r.contains(c.rect.topLeft())) parent = p;
        QWidget* w = make(c, parent);
        // From content to panel coordinates: the "Call" label at (401, 156) on the panel at (392,
        // 148) moves to (9, 8). The size stays as make() set it.
        if (parent != content) w->move(c.rect.topLeft() - parent->pos());
        if (c.kind == Panel) panels.append({c.rect, w});
    }
    const int columns = int(std::size(kColumnWidths));
    // At 16 pixels each, 17 rows take 272 of the list's 293 pixels, leaving 21 for the header and
    // the frame.
    const int rows = 17;
    auto* model = new QStandardItemModel(rows, columns, content);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k)
            model->setItem(r, k, new QStandardItem(QString::fromLatin1(kRow[k])));
    auto* list = new QTableView(content);
    // The view does not take ownership of the model; the content widget owns both.
    list->setModel(model);
    list->verticalHeader()->hide();
    // The vertical header sets the row height even while hidden.
    list->verticalHeader()->setDefaultSectionSize(16);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QFont small = list->font();
    small.setPixelSize(12);
    list->setFont(small);
    // Runs after setModel(), since the header has no sections to hide or size before that. Hidden
    // columns stay in the model, so k means the same column in both arrays.
    for (int k = 0; k < columns; ++k) {
        list->setColumnHidden(k, kColumnWidths[k] == 0);
        if (kColumnWidths[k] > 0) list->setColumnWidth(k, kColumnWidths[k]);
    }
    // Ends at 274 + 293 = 567, just inside the content's height of 568.
    list->setGeometry(10, 274, 1004, 293);
    // Comes after the last widget is created: showing a window shows the children it has by then,
    // while one added later would need its own show().
    window.show();
    // StartupBench.cpp expects three fields in the printed line and takes the third as the main
    // thread's CPU time in milliseconds.
    return bench::reportFirstPaint(&window, t);
}
