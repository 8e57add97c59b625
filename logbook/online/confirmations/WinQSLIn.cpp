// The paper QSL window.
#include "logbook/online/confirmations/WinQSLIn.h"

#include "common/platform/Clock.h"
#include "common/platform/Notifier.h"
#include "common/ui/FormControls.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_State.h"
#include "logbook/online/Clublog.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Confirmations.h"
#include "logbook/online/confirmations/PaperQsl.h"
#include "logbook/texts/Localisations.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QRegularExpressionValidator>
#include <QScrollBar>

namespace {

const bool registered = WinQSLIn::Register(QStringLiteral("WinQSLIn"));

using namespace PaperQsl;

// Upper-cases what is typed, as the design's input masks do.
class UpperValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// The main window only while it is open (not during its start or after its close).
WinMain_State* openMainWindow() {
    App* app = App::instance();
    return app && app->WinMainIsOpen ? MainWindow::State() : nullptr;
}

} // namespace

WinQSLIn::WinQSLIn(QWidget* parent)
    : ConfirmationFrame(QStringLiteral("WinQSLin"), false, parent) {
    setObjectName(QStringLiteral("WinQSLIn"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localisations::Title_QSLin());
    LocalNow = [] { return Clock::now(); };
    UTCOffset = [] {
        const WinMain_State* w = MainWindow::State();
        return w ? w->UTCOffset : Clock::now().offsetFromUtc() / 60;
    };
    buildForm();
    DBModul::SetQSLInList(this);
}

WinQSLIn::~WinQSLIn() {
    if (DBModul::QSLInList() == this) DBModul::SetQSLInList(nullptr);
}


void WinQSLIn::Open() {
    OpenFrame();
}

void WinQSLIn::closeEvent(QCloseEvent* e) {
    if (App* app = App::instance(); app && app->WinMainIsOpen)
        if (openMainWindow()) MainWindow::MakeCallFieldActive();
    StoreFrame();
    // The cards changed their QSOs column by column; the log's trigger queued those Club Log had.
    if (Clublog::RealTime) Clublog::ModifyInit();
    if (App* app = App::instance(); app && app->WinMainIsOpen) DBModul::LogQuery();
    QMainWindow::closeEvent(e);
}

void WinQSLIn::showCountryStatus() {
    if (!openMainWindow() || ListQSO->topLevelItemCount() == 0) return;
    const QString prefix = ListQSO->topLevelItem(0)->text(ColDxcc);
    const QString status = DBModul::GetDXCCInfoString(prefix);
    MainWindow::ShowCountryStatus(status, prefix, CountrySummary(status));
}

void WinQSLIn::buildForm() {
    auto* content = MakeFormContent(this, QStringLiteral("WinQSLInContent"));
    setFixedWidth(870);
    setMinimumHeight(64);
    setMaximumHeight(2000);
    // The design size is the content's; the menu bar lies above it.
    resize(870, 236 + MenuBarHeight(this));

    const auto edit = [&](const char* name, int maxLength, bool upper) {
        auto* e = new QLineEdit(content);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        if (upper) e->setValidator(new UpperValidator(e));
        e->installEventFilter(this);
        return e;
    };
    const auto label = [&](const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), content);
        return l;
    };
    EditCall = edit("EditCall", 18, true);
    ListQSO = new QTreeWidget(content);
    ListQSO->setObjectName(QStringLiteral("ListQSO"));
    ListQSO->setColumnCount(ColumnCount);
    ListQSO->setHeaderLabels({"id", "Date", "Time", "Call", "Band", "Mode", "QSL", "DXCC", "CQ", "ITU",
                              "State", "Locator", "IOTA"});
    ListQSO->setRootIsDecorated(false);
    ListQSO->setAlternatingRowColors(true);
    ListQSO->setSelectionMode(QAbstractItemView::SingleSelection);
    ListQSO->installEventFilter(this);
    const int widths[] = {0, 90, 45, 100, 40, 50, 35, 50, 0, 0, 0, 0, 0};
    for (int c = 0; c < ColumnCount; ++c) {
        if (widths[c] == 0)
            ListQSO->setColumnHidden(c, true);
        else
            ListQSO->setColumnWidth(c, widths[c]);
    }
    AlignResultRow(ListQSO->headerItem(), ColBand, ColMode, ColQsl);
    connect(ListQSO, &QTreeWidget::itemSelectionChanged, this, &WinQSLIn::ListQSO_Change);
    EditState = edit("EditState", 15, false);
    Push = new QPushButton(QStringLiteral("Search"), content);
    Push->setObjectName(QStringLiteral("Push"));
    Push->setDefault(true);
    PushCancel = new QPushButton(QStringLiteral("Cancel"), content);
    PushCancel->setObjectName(QStringLiteral("PushCancel"));
    EditHistory = new QPlainTextEdit(content);
    EditHistory->setObjectName(QStringLiteral("EditHistory"));
    EditHistory->setReadOnly(true);
    EditHistory->setFocusPolicy(Qt::NoFocus);
    EditHistory->setLineWrapMode(QPlainTextEdit::NoWrap);
    EditHistory->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    EditHistory->setFont(mono);
    QPalette hp = EditHistory->palette();
    hp.setColor(QPalette::Base, QColor(0xCE, 0xDC, 0xB9));
    hp.setColor(QPalette::Text, QColor(0x13, 0x0A, 0x7C));
    EditHistory->setPalette(hp);
    auto* l1 = label("State:");
    PushClose = new QPushButton(QStringLiteral("Close"), content);
    PushClose->setObjectName(QStringLiteral("PushClose"));
    auto* l2 = label("Call:");
    EditIota = edit("EditIota", 6, true);
    auto* l3 = label("IOTA:");
    l3->setAlignment(Qt::AlignCenter);
    EditITU = edit("EditITU", 32767, false);
    auto* l4 = label("ITU:");
    EditCQ = edit("EditCQ", 32767, false);
    auto* l5 = label("CQ:");
    EditLocator = edit("EditLocator", 6, true);
    auto* l6 = label("Locator:");
    connect(EditLocator, &QLineEdit::textChanged, this, [this](const QString& t) {
        QPalette p = EditLocator->palette();
        p.setColor(QPalette::Base, LocatorLooksValid(t) ? QColor(Qt::white) : QColor(255, 102, 102));
        EditLocator->setPalette(p);
    });
    // A click leaves the focus where it is: a press that moved it out of the call field would run
    // the search (which turns "Search" into "Got QSL") before the click, and the click would then
    // mark the first QSO found. The buttons still take the focus by Tab.
    for (QPushButton* b : {Push, PushCancel, PushClose})
        b->setFocusPolicy(Qt::TabFocus);
    connect(Push, &QPushButton::clicked, this, &WinQSLIn::Push_Action);
    connect(PushCancel, &QPushButton::clicked, this, &WinQSLIn::PushCancel_Action);
    connect(PushClose, &QPushButton::clicked, this, &QWidget::close);
    setTabOrder(EditCall, ListQSO);
    setTabOrder(ListQSO, EditState);
    setTabOrder(EditState, EditCQ);
    setTabOrder(EditCQ, EditITU);
    setTabOrder(EditITU, EditIota);
    setTabOrder(EditIota, EditLocator);
    setTabOrder(EditLocator, Push);
    setTabOrder(Push, PushCancel);
    setTabOrder(PushCancel, PushClose);

    // Bottom row and the list follow the height; the width never changes.
    const auto place = [=, this] {
        const int b = content->height() - 236; // how far the bottom moved
        ListQSO->setGeometry(13, 13, 425, 176 + b);
        EditHistory->setGeometry(444, 13, 333, 176 + b);
        PushCancel->setGeometry(789, 13, 70, 24);
        PushClose->setGeometry(789, 62, 70, 24);
        Push->setGeometry(789, 167 + b, 70, 24);
        l2->setGeometry(8, 204 + b, 30, 16);
        EditCall->setGeometry(39, 201 + b, 110, 22);
        l1->setGeometry(155, 204 + b, 38, 16);
        EditState->setGeometry(194, 201 + b, 52, 22);
        l5->setGeometry(262, 204 + b, 26, 16);
        EditCQ->setGeometry(289, 201 + b, 36, 22);
        l4->setGeometry(333, 204 + b, 28, 16);
        EditITU->setGeometry(361, 201 + b, 36, 22);
        l3->setGeometry(401, 204 + b, 45, 16);
        EditIota->setGeometry(447, 201 + b, 66, 22);
        l6->setGeometry(520, 204 + b, 55, 16);
        EditLocator->setGeometry(576, 201 + b, 70, 22);
    };
    PlaceOnResize(content, place);
    content->resize(870, 236);
    place();
}

bool WinQSLIn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditCall && event->type() == QEvent::FocusIn) Push->setText(QStringLiteral("Search"));
    if (watched == EditCall && event->type() == QEvent::FocusOut) EditCall_LostFocus();
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == ListQSO && !k->text().isEmpty() && ListQSO_KeyDown(k->text())) return true;
        if ((watched == EditState || watched == EditIota || watched == EditITU || watched == EditCQ ||
             watched == EditLocator) &&
            (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
            ListQSO->setFocus();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void WinQSLIn::EditCall_LostFocus() {
    ++searches_;
    DBModul::SearchForQSLIn(EditCall->text());
    Push->setText(QStringLiteral("Got QSL"));
    if (ListQSO->topLevelItemCount() == 0) {
        if (!EditCall->text().isEmpty()) {
            Beep();
            EditCall->setFocus();
            EditCall->selectAll();
        }
        return;
    }
    showCountryStatus();
    ListQSO->setFocus();
    ListQSO->setCurrentItem(ListQSO->topLevelItem(0));
}

void WinQSLIn::ListQSO_Change() {
    const int row = ListQSO->currentItem() && ListQSO->currentItem()->isSelected()
                        ? ListQSO->indexOfTopLevelItem(ListQSO->currentItem())
                        : -1;
    if (row < 0) {
        clearFields();
    } else if (row != LastListSelect) {
        QTreeWidgetItem* it = ListQSO->topLevelItem(row);
        EditCQ->setText(it->text(ColCq));
        EditITU->setText(it->text(ColItu));
        EditState->setText(it->text(ColState));
        EditLocator->setText(it->text(ColLocator));
        EditIota->setText(it->text(ColIota));
    }
    LastListSelect = row;
}

void WinQSLIn::clearFields() {
    for (QLineEdit* e : {EditState, EditIota, EditCQ, EditITU, EditLocator})
        e->clear();
}

bool WinQSLIn::markRow(int row, const QString& letter, const QString& qslInDate) {
    QTreeWidgetItem* it = ListQSO->topLevelItem(row);
    DBModul::PaperCard card{it->text(ColId).toLongLong(),
                            letter,
                            qslInDate,
                            EditState->text(),
                            EditIota->text(),
                            EditCQ->text(),
                            EditITU->text(),
                            EditLocator->text(),
                            it->text(ColDxcc)};
    if (!DBModul::WritePaperCard(card)) return false;
    it->setText(ColQsl, letter);
    it->setText(ColCq, EditCQ->text());
    it->setText(ColItu, EditITU->text());
    it->setText(ColState, EditState->text());
    it->setText(ColLocator, EditLocator->text());
    it->setText(ColIota, EditIota->text());
    UpdateHistory(row);
    return true;
}

void WinQSLIn::Push_Action() {
    const QString today = UtcDate(LocalNow(), UTCOffset());
    if (Push->text() == QLatin1String("Search")) {
        // Leaving the call field runs the search; where no focus change followed (an inactive
        // window), it runs here.
        const int before = searches_;
        ListQSO->setFocus();
        if (searches_ == before) EditCall_LostFocus();
        return;
    }
    QTreeWidgetItem* cur = ListQSO->currentItem();
    if (!cur || !cur->isSelected()) return;
    const int row = ListQSO->indexOfTopLevelItem(cur);
    if (!markRow(row, GotQslStatus(cur->text(ColQsl)), today)) return;
    if (ListQSO->topLevelItemCount() == 1) {
        EditState->clear();
        EditCall->clear();
        EditIota->clear();
        EditCQ->clear();
        EditITU->clear();
        EditLocator->clear();
        DeleteAllRows();
        EditCall->setFocus();
        Push->setText(QStringLiteral("Search"));
    } else {
        LastListSelect = -1;
        EditCall_LostFocus();
    }
}

bool WinQSLIn::ListQSO_KeyDown(const QString& key) {
    const QString today = UtcDate(LocalNow(), UTCOffset());
    const QString letter = StatusKey(key);
    QTreeWidgetItem* cur = ListQSO->currentItem();
    if (letter.isEmpty() || !cur || !cur->isSelected()) return false;
    const int row = ListQSO->indexOfTopLevelItem(cur);
    const bool received = letter == u"R" || letter == u"X";
    if (!markRow(row, letter, received ? today : QString())) return true;
    if (ListQSO->topLevelItemCount() == 1) {
        EditCall->clear();
        EditCall->setFocus();
        DeleteAllRows();
    }
    return true;
}

void WinQSLIn::PushCancel_Action() {
    if (EditCall->text().isEmpty() && ListQSO->topLevelItemCount() == 0) {
        close();
        return;
    }
    DeleteAllRows();
    EditCall->clear();
    EditCall->setFocus();
    clearFields();
}

void WinQSLIn::UpdateHistory(int row) {
    if (row < 0 || row >= ListQSO->topLevelItemCount()) return;
    QStringList cells;
    for (int c = 0; c < ColumnCount; ++c)
        cells << ListQSO->topLevelItem(row)->text(c);
    EditHistory->appendPlainText(HistoryLine(cells));
    EditHistory->verticalScrollBar()->setValue(EditHistory->verticalScrollBar()->maximum());
}

void WinQSLIn::DeleteAllRows() {
    ListQSO->clear();
    LastListSelect = -1;
    clearFields();
}
int WinQSLIn::InsertRow(int position) {
    auto* it = new QTreeWidgetItem;
    AlignResultRow(it, ColBand, ColMode, ColQsl);
    ListQSO->insertTopLevelItem(position, it);
    return position;
}
int WinQSLIn::AddRow() {
    return InsertRow(ListQSO->topLevelItemCount());
}
void WinQSLIn::SetCell(int row, int column, const QString& text) {
    if (QTreeWidgetItem* it = ListQSO->topLevelItem(row)) it->setText(column, text);
}
QString WinQSLIn::Cell(int row, int column) const {
    QTreeWidgetItem* it = ListQSO->topLevelItem(row);
    return it ? it->text(column) : QString();
}
int WinQSLIn::RowCount() const {
    return ListQSO->topLevelItemCount();
}
