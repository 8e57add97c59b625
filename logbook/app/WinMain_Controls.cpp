// The main window's controls as the frame needs them: every named member exists with the design
// values the frame relies on; the form gives each control the rest of its design.
#include "WinMain.h"

#include "LocalLink.h"

#include <QHeaderView>
#include <QPainter>

void RectPanel::paintEvent(QPaintEvent*) {
    QPainter g(this);
    const QRect r = rect();
    g.fillRect(r, FillColor);
    const int b = BorderWidth;
    if (b <= 0) return;
    g.fillRect(QRect(0, 0, r.width(), b), TopLeftColor);
    g.fillRect(QRect(0, 0, b, r.height()), TopLeftColor);
    g.fillRect(QRect(0, r.height() - b, r.width(), b), BottomRightColor);
    g.fillRect(QRect(r.width() - b, 0, b, r.height()), BottomRightColor);
}

void DirCanvas::paintEvent(QPaintEvent*) {
    QPainter g(this);
    if (paint) paint(g);
}

namespace {

template <typename T>
T* make(QWidget* parent, const char* name, int left = 0, int top = 0, int w = 80, int h = 22) {
    auto* c = new T(parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(left, top, w, h);
    return c;
}

QLabel* label(QWidget* p, const char* name, const QString& text, int l = 0, int t = 0, int w = 80,
              int h = 20) {
    auto* c = make<QLabel>(p, name, l, t, w, h);
    c->setText(text);
    return c;
}

QTimer* timer(QObject* parent, const char* name, int period, bool running, bool single = false) {
    auto* t = new QTimer(parent);
    t->setObjectName(QLatin1String(name));
    t->setInterval(period);
    t->setSingleShot(single);
    if (running) t->start();
    return t;
}

} // namespace

void WinMain::createFrameControls() {
    auto* c = new QWidget(this);
    setCentralWidget(c);
    setWindowTitle(QStringLiteral("Talvor"));
    resize(1024, 568);
    setMinimumSize(1024, 64);
    setMaximumSize(32000, 32000);

    ListLog = make<QTreeWidget>(c, "ListLog", 10, 284, 1004, 282);
    ListLog->setColumnCount(33);
    ListLog->setHeaderLabels({"id",     "Date",     "Time",  "Callsign", "Band",    "QRG",     "Mode",
                              "TX",     "RX",       "QSL",   "LoW",      "eQ",      "DXCC",    "CQ",
                              "ITU",    "Cnt",      "State", "Note",     "Locator", "Manager", "QSLin",
                              "QSLout", "DateTime", "IOTA",  "Sat.",     "S. Md",   "S. RX",   "Power",
                              "ADIF",   "Name",     "QTH",   "Prefix",   "County"});
    ListLog->setRootIsDecorated(false);
    ListLog->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListLog->header()->setSectionsMovable(false);

    Rect[2] = make<RectPanel>(c, "Rect2", 10, 5, 1004, 118);
    Rect[0] = make<RectPanel>(c, "Rect0", 10, 148, 343, 110);
    Rect[1] = make<RectPanel>(c, "Rect1", 392, 148, 343, 110);
    RectLogSearch = make<RectPanel>(c, "RectLogSearch", 10, 521, 1004, 45);
    RectLogSearch->hide();
    for (int i = 0; i < 2; ++i) {
        Sep[i] = make<QFrame>(c, i == 0 ? "Sep0" : "Sep1", i == 0 ? 20 : 402, 200, 323, 4);
        Sep[i]->setFrameShape(QFrame::HLine);
    }
    for (int i = 0; i < 10; ++i) {
        StaticSearchText[i] = make<QLabel>(c, "StaticSearchText", 20 + 95 * i, 548, 90, 16);
        StaticSearchText[i]->hide();
    }
    for (int i = 0; i < 20; ++i)
        StaticTextNIL[i] = make<QLabel>(c, "StaticTextNIL", 20, 8, 60, 16);

    StaticMySun = label(c, "StaticMySun", "My Sunrise", 11, 128, 334, 20);
    StaticStatistic = label(c, "StaticStatistic", {}, 392, 260, 343, 20);
    StaticCartelle = label(c, "StaticCartelle", "Cartelle", 740, 128, 70, 16);
    StaticMavrette = label(c, "StaticMavrette", "Mavrette", 815, 128, 70, 16);
    StaticPontaleur = label(c, "StaticPontaleur", "Pontaleur", 890, 128, 70, 16);
    for (QLabel* l : {StaticCartelle, StaticMavrette, StaticPontaleur})
        l->hide();
    StaticEdit = label(c, "StaticEdit", "Logging mode", 740, 150, 120, 20);
    LabelUCSDB = label(c, "LabelUCSDB", {}, 740, 170, 120, 20);
    StaticStatDXCC = label(c, "StaticStatDXCC", {}, 20, 232, 323, 16);
    StaticText3 = label(c, "StaticText3", {}, 20, 212, 323, 16);
    StaticDXCCInfo1 = label(c, "StaticDXCCInfo1", {}, 20, 154, 250, 18);
    StaticDXCCInfo2 = label(c, "StaticDXCCInfo2", {}, 20, 178, 323, 16);
    StaticModeInfo = label(c, "StaticModeInfo", {}, 270, 154, 75, 18);
    StaticStatCall = label(c, "StaticStatCall", {}, 402, 232, 323, 16);
    StaticCall = label(c, "StaticCall", {}, 402, 154, 120, 18);
    StaticText1 = label(c, "StaticText1", {}, 402, 212, 323, 16);
    StaticQSOCounter = label(c, "StaticQSOCounter", {}, 402, 178, 150, 16);
    StaticCallModeInfo = label(c, "StaticCallModeInfo", {}, 650, 154, 75, 18);
    StaticQSODistance = label(c, "StaticQSODistance", {}, 560, 178, 165, 16);
    StaticLoTWUser = label(c, "StaticLoTWUser", {}, 525, 154, 120, 18);
    StaticData = label(c, "StaticData", {}, 600, 154, 50, 18);
    StaticDateFormat = label(c, "StaticDateFormat", "XX-XX-XXXX", 100, 10, 80, 14);
    StaticDastrel = label(c, "StaticDastrel", {});
    StaticManager = label(c, "StaticManager", {});
    StaticIOTAInfo = label(c, "StaticIOTAInfo", {});
    StaticIota = label(c, "StaticIota", {});
    StaticLocCfm = label(c, "StaticLocCfm", {});
    StaticIotaCfm = label(c, "StaticIotaCfm", {});
    StaticTRX2QRG = label(c, "StaticTRX2QRG", {});
    StaticTRX2Mode = label(c, "StaticTRX2Mode", {});
    StaticCounty1 = label(c, "StaticCounty1", "County:");
    StaticCounty1->hide();
    StaticCounty2 = label(c, "StaticCounty2", "State, County");

    auto edit = [c](const char* name) { return make<QLineEdit>(c, name); };
    EditLogCall = edit("EditLogCall");
    EditLogNote = edit("EditLogNote");
    EditLogCall->hide();
    EditLogNote->hide();
    EditCall = edit("EditCall");
    EditDate = edit("EditDate");
    EditTime = edit("EditTime");
    EditQRG = edit("EditQRG");
    EditMode = edit("EditMode");
    EditRSTTX = edit("EditRSTTX");
    EditRSTRX = edit("EditRSTRX");
    EditNote = edit("EditNote");
    EditManager = edit("EditManager");
    EditState = edit("EditState");
    EditQSL = edit("EditQSL");
    EditLW = edit("EditLW");
    EditCQ = edit("EditCQ");
    EditITU = edit("EditITU");
    EditLocator = edit("EditLocator");
    EditeQSL = edit("EditeQSL");
    EditIota = edit("EditIota");
    EditName = edit("EditName");
    EditQTH = edit("EditQTH");
    EditDate->setProperty("InputMask", QStringLiteral("99-99-9999"));

    auto pop = [c](const char* name, const QStringList& rows = {}) {
        auto* p = make<QComboBox>(c, name);
        p->addItems(rows);
        return p;
    };
    PopLog = pop("PopLog", {"  Show all QSOs", "  Show this year only", "  Show this + last year",
                            "  Show last 1000", "  Show last 5000", "  Show last 10000"});
    PopLogYear = pop("PopLogYear");
    PopLogMonth = pop("PopLogMonth");
    PopLogSort = pop("PopLogSort");
    PopLogDXCC = pop("PopLogDXCC", {"All"});
    PopLogCnt = pop("PopLogCnt");
    PopLogMode = pop("PopLogMode", {"All"});
    PopLogBand = pop("PopLogBand");
    PopLogPower = pop("PopLogPower");
    for (QWidget* w : {static_cast<QWidget*>(PopLogYear), static_cast<QWidget*>(PopLogMonth),
                       static_cast<QWidget*>(PopLogSort), static_cast<QWidget*>(PopLogDXCC),
                       static_cast<QWidget*>(PopLogCnt), static_cast<QWidget*>(PopLogMode),
                       static_cast<QWidget*>(PopLogBand), static_cast<QWidget*>(PopLogPower)})
        w->hide();
    PopupDate = pop("PopupDate", {"Post QSO", "Real Time", "Real Time until Call", "QSO Start Time"});
    PopupMode = pop("PopupMode", {"CW", "SSB", "RTTY", "AM", "FM", "PKT", "PSK31", "SSTV", "FAX"});
    PopSatName = pop("PopSatName");
    PopSatMode = pop("PopSatMode");
    PopSatRxBand = pop("PopSatRxBand");
    ComboPower = pop("ComboPower", {"High Power", "Mid Power", "QRP", "2xQRP", "QRPP", "-", "Unknown"});
    ComboPower->setEditable(true);

    PushSaveQSO = make<QPushButton>(c, "PushSaveQSO", 900, 128, 110, 24);
    PushSaveQSO->setText("Save QSO");
    PushCancel = make<QPushButton>(c, "PushCancel", 790, 128, 100, 24);
    PushCancel->setText("Cancel");
    PushCancel->hide();
    PushShowFullLog = make<QPushButton>(c, "PushShowFullLog");
    PushShowFullLog->hide();

    auto bevel = [c](const char* name, const QString& caption, bool toggle) {
        auto* b = make<QToolButton>(c, name);
        b->setText(caption);
        b->setCheckable(toggle);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    BevelTRX1 = bevel("BevelTRX1", "TRX#1", true);
    BevelTRX2 = bevel("BevelTRX2", "TRX#2", true);
    BevelRTTY = bevel("BevelRTTY", "Digi", false);
    BevelRTTY->hide();
    DisclosureLogList = bevel("DisclosureLogList", {}, true);
    DisclosureLogList->setArrowType(Qt::DownArrow);
    DisclosureLogList->setChecked(true);
    DisclosureDrawer = bevel("DisclosureDrawer", {}, true);
    DisclosureDrawer->setArrowType(Qt::RightArrow);
    DisclosureDrawer->setChecked(true);

    CanDir = make<DirCanvas>(c, "CanDir", 354, 180, 40, 39);
    CanDir->paint = [this](QPainter& g) { CanDir_Paint(g); };

    TextDX = make<QTextEdit>(c, "TextDX", 1020, 5, 14, 253);
    TextRTTY = make<QTextEdit>(c, "TextRTTY", 1020, 5, 14, 253);
    TextRTTY->hide();

    TimerClock = timer(this, "TimerClock", 1000, false);
    TimerSun = timer(this, "TimerSun", 15000, true);
    TimerCalcSun = timer(this, "TimerCalcSun", 3600000, true);
    TimerYaesu = timer(this, "TimerYaesu", 3000, false);
    TimerYaesu2 = timer(this, "TimerYaesu2", 3000, false);
    TimerK3askKY = timer(this, "TimerK3askKY", 1000, false);
    TimerFldigi = timer(this, "TimerFldigi", 250, true);
    TimerCheckFlDigiLog = timer(this, "TimerCheckFlDigiLog", 30000, false);
    TimerFldigiReadQRG = timer(this, "TimerFldigiReadQRG", 750, false);
    TimerInit = timer(this, "TimerInit", 3000, false, true);
    TimerUCSDB = timer(this, "TimerUCSDB", 14400000, false);
    TimerGetFrequency = timer(this, "TimerGetFrequency", 1000, false, true);

    IPCRouter = new LocalLink(RouterPath, this);
    IPCMavrette = new LocalLink(MavrettePath, this);
    IPCCartelle = new LocalLink(CartellePath, this);
    HTTPRPC = new QNetworkAccessManager(this);
}

QString WinMain::ListLogColumnWidths() const {
    QStringList w;
    for (int i = 0; i < ListLog->columnCount(); ++i)
        w << QString::number(ListLog->isColumnHidden(i) ? 0 : ListLog->columnWidth(i));
    return w.join(", ");
}

void WinMain::SetListLogColumnWidths(const QString& text) {
    const QStringList w = text.split(',');
    for (int i = 0; i < ListLog->columnCount(); ++i) {
        const int px = i < w.size() ? w[i].trimmed().toInt() : 0;
        ListLog->setColumnHidden(i, px <= 0);
        if (px > 0) ListLog->setColumnWidth(i, px);
    }
}

int WinMain::ListLogSortedColumn() const {
    return sortedColumn_;
}

void WinMain::SetListLogSortedColumn(int col) {
    sortedColumn_ = col;
    if (col >= 0 && col < ListLog->columnCount()) {
        ListLog->setSortingEnabled(true);
        ListLog->sortByColumn(col, sortDirection_ == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

int WinMain::ListLogSortDirection() const {
    return sortDirection_;
}

void WinMain::SetListLogSortDirection(int d) {
    sortDirection_ = d;
    SetListLogSortedColumn(sortedColumn_);
}
