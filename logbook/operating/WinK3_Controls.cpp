// WinK3_Controls: the K3 panel's build and the handlers of its labels, VFO entries, receiver
// buttons, band, mode, VFO-pair, memory and macro buttons.
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormEvents.h"
#include "common/ui/FormList.h"
#include "common/ui/RadioBevel.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/operating/WinK3.h"
#include "logbook/operating/WinK3_Form.h"
#include "logbook/rig/K3PanelModel.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/TrxCommandQueue.h"
#include "logbook/rig/TrxDecode.h"
#include "logbook/rig/TrxK3.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// The CW, data and phone presets of each band button: kHz and mode.
struct Preset {
    double kHz;
    const char* mode;
};
// The row is the band button's index, which is also the number sent after BN, and the column is
// BandRegister - 1. Rows must therefore stay in the order of the band numbers. Frequencies are in
// kHz, as TRCVR::SetVFOA receives them.
constexpr Preset kPresets[11][3] = {
    {{1820, "CW"}, {1830, "Data"}, {1840, "LSB"}},    {{3500, "CW"}, {3580, "Data"}, {3800, "LSB"}},
    {{5325, "CW"}, {5400, "Data"}, {5400, "LSB"}},    {{7000, "CW"}, {7030, "Data"}, {7050, "LSB"}},
    {{10102, "CW"}, {10135, "Data"}, {10120, "CW"}},  {{14000, "CW"}, {14080, "Data"}, {14200, "USB"}},
    {{18068, "CW"}, {18095, "Data"}, {18140, "USB"}}, {{21000, "CW"}, {21080, "Data"}, {21300, "USB"}},
    {{24890, "CW"}, {24910, "Data"}, {24940, "USB"}}, {{28000, "CW"}, {28080, "Data"}, {28500, "USB"}},
    {{50080, "CW"}, {50600, "Data"}, {50110, "USB"}},
};

// Gives 3 as "03" and 10 as "10", the fixed width used after BN. Longer numbers are not cut, so
// callers limit the index to 0 to 10 first.
QByteArray twoDigits(int n) {
    return QByteArray::number(n).rightJustified(2, '0');
}

} // namespace

// Creates the controls batch by batch, sizes the window and connects the handlers last, because
// BindHandlers uses the control members and walks the finished widget tree.
void WinK3::Build() {
    // Attached first, because the menu bar's height is part of the window sizes calculated further
    // down.
    if (MenuBar1* bar = MenuBar1::instance()) bar->attach(this);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("WinK3Content"));
    setCentralWidget(content_);
    setBackgroundColour(content_, QColor(243, 255, 231));
    setWindowTitle(QStringLiteral("Elecraft K3"));

    // Each list is handed over with the form batch of the same number. A control array with
    // elements in several batches, such as StaticText1, therefore appears in several lists.
    const FormBinding bindings0[] = {
        {"StaticText1", StaticText1}, {"StaticNB", StaticNB}, {"StaticTuningPwr", StaticTuningPwr},
        {"StaticLineOut", StaticLineOut}, {"StaticFSKPolarity", StaticFSKPolarity}, {"BevelExit", BevelExit},
    };
    const FormBinding bindings1[] = {
        {"StaticText1", StaticText1}, {"BevelUnlockA", BevelUnlockA}, {"BevelLockA", BevelLockA},
        {"StaticVFOA", StaticVFOA}, {"TextVFOA", TextVFOA}, {"BevelPre", BevelPre}, {"BevelAtt", BevelAtt},
        {"BevelUnlockB", BevelUnlockB}, {"BevelLockB", BevelLockB}, {"StaticVFOB", StaticVFOB},
        {"TextVFOB", TextVFOB}, {"BevelLink", BevelLink}, {"BevelPreB", BevelPreB}, {"BevelAttB", BevelAttB},
    };
    const FormBinding bindings2[] = {
        {"PopSound", PopSound}, {"TimerK3", TimerK3}, {"StaticText1", StaticText1}, {"GroupK3", GroupK3},
        {"BevelBank2", BevelBank2}, {"BevelBank1", BevelBank1}, {"BevelMem", BevelMem}, {"PushAbort", PushAbort},
        {"BevelTXMcr", BevelTXMcr},
    };
    const FormBinding bindings3[] = {
        {"BevelTXMcr", BevelTXMcr}, {"PushEditMacro", PushEditMacro}, {"BevelBand", BevelBand},
        {"BevelSplit", BevelSplit}, {"BevelAisB", BevelAisB}, {"BevelAB", BevelAB}, {"BevelSub", BevelSub},
        {"BevelModeCW", BevelModeCW}, {"BevelModeAFSK", BevelModeAFSK}, {"BevelModeFSK", BevelModeFSK},
        {"BevelModeSSB", BevelModeSSB}, {"BevelDiversity", BevelDiversity}, {"TabPanel1", TabPanel1},
        {"ListMem", ListMem}, {"PushAdd", PushAdd}, {"PushDelete", PushDelete}, {"ListMemFixed", ListMemFixed},
        {"PushAdd2", PushAdd2},
    };
    const FormBinding bindings4[] = {
        {"PushDelete2", PushDelete2}, {"TimerSM", TimerSM}, {"GroupKX3", GroupKX3}, {"BevelMem", BevelMem},
        {"PushAbort1", PushAbort1},
    };
    form_ = new FormBuilder(content_, QSize(kWidth, kHeight), this);
    const auto batches = WinK3Form::Batches();
    const std::span<const FormBinding> bindings[] = {bindings0, bindings1, bindings2, bindings3, bindings4};
    for (int i = 0; i < 5; ++i)
        form_->buildWindow("WinK3", batches[std::size_t(i)], bindings[i]);

    const int menuHeight = menuBar() ? menuBar()->sizeHint().height() : 0;
    // kHeight covers the content alone, so the menu bar's height is added here and to both limits.
    resize(kWidth, kHeight + menuHeight);
    setMinimumSize(kMinWidth, kMinHeight + menuHeight);
    setMaximumSize(kMaxWidth, kMaxHeight + menuHeight);
    BindHandlers();
}

// Runs once, after the controls exist. The event filter goes onto the widgets found at that
// moment, so a control added to the content later would not pass its mouse and key events to the
// panel unless it gets the filter too.
void WinK3::BindHandlers() {
    // Mouse and key events of the labels, fields, lists and the tab panel reach the window here;
    // the window's keys reach it from whichever control has the focus.
    for (QWidget* control : content_->findChildren<QWidget*>())
        control->installEventFilter(this);

    // This button performs an action and shows no state, so it must not stay pressed after a
    // click.
    BevelExit->setCheckable(false);
    connect(BevelExit, &QToolButton::clicked, this, [this] { BevelExit_Action(); });
    for (int vfo = 0; vfo < 2; ++vfo) {
        QLineEdit* field = vfo == 0 ? TextVFOA : TextVFOB;
        FormEvents::onLostFocus(field, [this, vfo] { TextVFO_LostFocus(vfo); });
    }
    // The state buttons show the model; a click sends the opposite and changes nothing itself.
    const std::pair<QToolButton*, const char*> toggles[] = {
        {BevelLockA, "BevelLockA"}, {BevelUnlockA, "BevelUnlockA"}, {BevelLockB, "BevelLockB"},
        {BevelUnlockB, "BevelUnlockB"}, {BevelPre, "BevelPre"}, {BevelAtt, "BevelAtt"}, {BevelPreB, "BevelPreB"},
        {BevelAttB, "BevelAttB"}, {BevelLink, "BevelLink"}, {BevelSplit, "BevelSplit"}, {BevelSub, "BevelSub"},
        {BevelDiversity, "BevelDiversity"}, {BevelBank1, "BevelBank1"}, {BevelBank2, "BevelBank2"},
        {BevelAisB, "BevelAisB"}, {BevelAB, "BevelAB"}};
    for (const auto& [button, name] : toggles) {
        // Checkable so that the button can display the model's state.
        button->setCheckable(true);
        const QString n = QLatin1String(name);
        connect(button, &QToolButton::clicked, this, [this, button = button, n] {
            // Qt has already flipped a checkable button when clicked arrives. The model's state is
            // put back before the command goes out, so the button does not claim a change that the
            // radio has not made.
            button->setChecked(ModelPressed(n));
            ToggleButton_Action(n);
        });
    }
    connect(PopSound, &QComboBox::currentIndexChanged, this, [this] { PopSound_Change(); });
    connect(TimerK3, &QTimer::timeout, this, [this] { TimerK3_Action(); });
    connect(TimerSM, &QTimer::timeout, this, [this] { TimerSM_Action(); });
    // A press-and-hold button shows the model's state again after it was held.
    auto resync = [this](RadioBevel* b, const QString& item) { b->setChecked(ModelPressed(item)); };
    for (int i : BevelBand.indexes()) {
        RadioBevel* b = BevelBand(i);
        // The name under which the model knows this button is built from the band table, not from
        // the index itself.
        const QString item = QStringLiteral("BevelBand%1").arg(K3PanelModel::BandButtons()[std::size_t(i)]);
        // resync is captured by value because the local lambda ends with this method while the
        // connection lives on. The button's look is restored before the handler runs.
        connect(b, &RadioBevel::shortPush, this, [this, i, b, item, resync] { resync(b, item); BevelBand_ShortPush(i); });
        connect(b, &RadioBevel::longPush, this, [this, i, b, item, resync] { resync(b, item); BevelBand_LongPush(i); });
    }
    for (int i : BevelMem.indexes()) {
        RadioBevel* b = BevelMem(i);
        b->setChecked(false);
        connect(b, &RadioBevel::shortPush, this, [this, i] { BevelMem_Push(i, false); });
        connect(b, &RadioBevel::longPush, this, [this, i] { BevelMem_Push(i, true); });
    }
    for (RadioBevel* b : {BevelModeCW, BevelModeAFSK, BevelModeFSK, BevelModeSSB}) {
        // The object name is what BevelMode_Push compares, so renaming one of these controls in
        // the form would leave its button without effect.
        const QString n = b->objectName();
        connect(b, &RadioBevel::shortPush, this, [this, n] { BevelMode_Push(n, false); });
        connect(b, &RadioBevel::longPush, this, [this, n] { BevelMode_Push(n, true); });
    }
    connect(PushAbort, &QPushButton::clicked, this, [this] { PushAbort_Action(); });
    // The second Abort button does the same as the first, and Escape in PanelKey takes this path
    // as well.
    connect(PushAbort1, &QPushButton::clicked, this, [this] { PushAbort_Action(); });
    BevelTXMcr.connectAll(&QToolButton::clicked, this, [this](int n, bool) { BevelTXMcr_Action(n); });
    connect(PushEditMacro, &QPushButton::clicked, this, [this] { PushEditMacro_Action(); });

    connect(PushAdd, &QPushButton::clicked, this, [this] { PushAdd_Action(); });
    connect(PushAdd2, &QPushButton::clicked, this, [this] { PushAdd2_Action(); });
    connect(PushDelete, &QPushButton::clicked, this, [this] { PushDelete_Action(); });
    connect(PushDelete2, &QPushButton::clicked, this, [this] { PushDelete2_Action(); });
    // Both memory lists share their handlers, and the captured pointer tells these which list was
    // used.
    for (FormList* list : {ListMem, ListMemFixed}) {
        connect(list, &FormList::selectionChange, this, [this, list] { ListMem_Change(list); });
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list] { ListMem_Recall(list); });
        FormEvents::onKeyDown(list, [this, list](const QString& key) {
            if (key == QStringLiteral("\r") || key == QStringLiteral("\x03")) ListMem_Recall(list);
            return false;
        });
        list->headerPressedHandler = [this, list](int column) {
            SortList(list, column);
            return true;
        };
    }
}

// Works in three steps: mouse events of the labels, then the keys that end a VFO entry, then the
// panel's own keys. Returning true consumes the event; mouse events are acted on here but still go
// on to their control.
bool WinK3::eventFilter(QObject* watched, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(watched);
    const QEvent::Type t = e->type();
    if (w && (t == QEvent::Enter || t == QEvent::Leave || t == QEvent::MouseButtonPress)) {
        const int element = StaticText1.indexOf(w);
        const bool menuLabel = w == StaticLineOut || w == StaticTuningPwr || w == StaticFSKPolarity;
        // These are the elements that StaticText1_MouseDown reacts to. Keep the two in step, or
        // the hand cursor will promise a click that does nothing.
        const bool acting = menuLabel || element == 7 || element == 8 || element == 12 || element == 13;
        const bool vfoLabel = w == StaticVFOA || w == StaticVFOB;
        if (t == QEvent::Enter && (acting || vfoLabel)) setCursor(Qt::PointingHandCursor);
        // Resets the arrow for every StaticText1 element, including those that never set the hand,
        // which does no harm.
        if (t == QEvent::Leave && (element >= 0 || menuLabel || vfoLabel)) setCursor(Qt::ArrowCursor);
        if (t == QEvent::MouseButtonPress) {
            if (element >= 0) StaticText1_MouseDown(element);
            if (w == StaticLineOut) StaticMenuLabel_MouseDown(32);
            if (w == StaticTuningPwr) StaticMenuLabel_MouseDown(58);
            if (w == StaticFSKPolarity) StaticMenuLabel_MouseDown(44);
            if (vfoLabel) StaticVFO_MouseDown(w == StaticVFOA ? 0 : 1);
        }
        if (t == QEvent::Leave && w == TabPanel1) TabPanel1_MouseExit();
    }
    // Return, Enter and Escape end a VFO entry; with a modifier they are the panel's keys (Ctrl+M
    // reads as a Return otherwise).
    if (t == QEvent::KeyPress && (w == TextVFOA || w == TextVFOB)) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Shift is not counted as a modifier here, so Shift+Return also ends the entry.
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const char* key = k->key() == Qt::Key_Return ? "\r" : k->key() == Qt::Key_Enter ? "\x03" : k->key() == Qt::Key_Escape ? "\x1b" : nullptr;
        if (plain && key && TextVFO_KeyDown(w == TextVFOA ? 0 : 1, QLatin1String(key))) return true;
    }
    // A key reaches the panel once: at the control with the focus (its parents see the same event
    // again as it propagates).
    if (t == QEvent::KeyPress && w && w == QApplication::focusWidget() && PanelKey(w, static_cast<QKeyEvent*>(e)))
        return true;
    return QMainWindow::eventFilter(watched, e);
}

// Returns true when the key was the panel's and must not reach the control. Event_KeyDown does the
// actual handling; this method decides which keys get that far.
bool WinK3::PanelKey(QWidget* receiver, QKeyEvent* k) {
    const bool field = qobject_cast<QLineEdit*>(receiver) != nullptr;
    // Escape presses the shown group's Abort, as the window's cancel button.
    if (k->key() == Qt::Key_Escape && !field) {
        // An open pop-up list takes its Escape.
        if (FormEvents::inPopupList(receiver)) return false;
        // A text field keeps its Escape, so cancelling an entry does not also send Abort to the
        // radio.
        PushAbort_Action();
        return true;
    }
    // Keys typed into a field stay the field's unless a modifier or function key makes them the
    // panel's.
    const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // F1 to F4 type no text, so they work as panel keys even while a field has the focus.
    const bool functionKey = k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F4;
    if (field && plain && !functionKey) return false;
    // Comparing the counter before and after reveals a macro sent by Event_KeyDown even when that
    // returns false. With a modifier held this is enough to consume the key; without one, only the
    // return value counts.
    const int before = macrosSent_;
    // A shortcut that sent its macro is not typed into the control too (a pop-up would pick an item).
    return Event_KeyDown(k->key(), k->modifiers(), k->text()) || (!plain && macrosSent_ != before);
}

// ---- Parameter labels -------------------------------------------------------------------------------

void WinK3::StaticText1_MouseDown(int index) {
    // Elements 7, 8 and 13 open the same menu entries as StaticLineOut, StaticTuningPwr and
    // StaticFSKPolarity, so either label of a pair can be clicked.
    if (index == 7) StaticMenuLabel_MouseDown(32);
    if (index == 8) StaticMenuLabel_MouseDown(58);
    if (index == 13) StaticMenuLabel_MouseDown(44);
    if (index == 12) {
        // The new state is the opposite of what the model shows. Any text other than "On" or "Off"
        // sends nothing, so no switch is made from an unknown state.
        const QString nb = ModelText(QStringLiteral("StaticNB"));
        if (nb.compare(QLatin1String("On"), Qt::CaseInsensitive) == 0) K3Write("NB$0;");
        if (nb.compare(QLatin1String("Off"), Qt::CaseInsensitive) == 0) K3Write("NB$1;");
    }
}

// The fixed 0 pads a two-digit menu number to three digits: 32 is sent as "MN032;". A number with
// one or three digits would come out with the wrong width.
void WinK3::StaticMenuLabel_MouseDown(int menu) {
    K3Write("MN0" + QByteArray::number(menu) + ';');
    // Remembered for entries 32 and 58 only; opening 44 leaves the earlier number in place.
    if (menu == 32 || menu == 58) TRCVR::K3LastMenuNumber = menu;
    // Shown while the radio is in a menu and hidden again by BevelExit_Action, which is the way
    // out.
    BevelExit->show();
}

void WinK3::BevelExit_Action() {
    // MP asks for the value of the open menu entry and MN255 leaves the menu, so the query has to
    // go first.
    K3Write("MP;MN255;");
    BevelExit->hide();
}

// ---- VFO entries -------------------------------------------------------------------------------------

void WinK3::StaticVFO_MouseDown(int vfo) {
    QLineEdit* field = vfo == 0 ? TextVFOA : TextVFOB;
    field->clear();
    // Marks the entry as not yet committed. Return, Escape and the loss of focus each clear it, so
    // that one entry sets the frequency at most once.
    entryOpen_[std::size_t(vfo)] = true;
    // The field must be visible before setFocus, since a hidden widget does not receive the
    // keyboard focus at once.
    field->show();
    field->raise();
    field->setFocus();
}

// Handles Return, Enter and Escape and returns true for them; other keys return false and are
// typed into the field.
bool WinK3::TextVFO_KeyDown(int vfo, const QString& key) {
    QLineEdit* field = vfo == 0 ? TextVFOA : TextVFOB;
    if (key == QStringLiteral("\r") || key == QStringLiteral("\x03")) {
        // Committing by key uses the same routine as leaving the field, so both read the text in
        // the same way.
        TextVFO_LostFocus(vfo);
        return true;
    }
    if (key == QStringLiteral("\x1b")) {
        // Cancelled: the focus loss that hiding the field causes commits nothing.
        entryOpen_[std::size_t(vfo)] = false;
        field->hide();
        return true;
    }
    return false;
}

void WinK3::TextVFO_LostFocus(int vfo) {
    if (!entryOpen_[std::size_t(vfo)]) return;
    // Cleared before the field is hidden, because hiding it takes the focus away and can call this
    // method again. That second call then ends at the test above.
    entryOpen_[std::size_t(vfo)] = false;
    QLineEdit* field = vfo == 0 ? TextVFOA : TextVFOB;
    // A decimal comma is a point, whether the entry ends by Return or by leaving the field.
    const QString text = field->text().replace(QLatin1Char(','), QLatin1Char('.')).trimmed();
    field->hide();
    // The text is already cleaned up here: an entry of " 7030,5 " arrives as "7030.5", in kHz.
    const double kHz = TRCVR::LeadingNumber(text.toLatin1());
    // A text with no number is no frequency.
    if (kHz <= 0) return;
    if (vfo == 0)
        TRCVR::SetVFOA(kHz);
    else
        SetVFOB(kHz);
}

// ---- Receiver and VFO-pair buttons -------------------------------------------------------------------

void WinK3::ToggleButton_Action(const QString& name) {
    // Taken from the model and not from the button, whose own check mark Qt flips on a click.
    const bool on = ModelPressed(name);
    // Simple switches are looked up here; whenOn is sent while the model shows the button pressed.
    // BevelPre, for example, sends "PA0;" when pressed and "PA1;" otherwise. Lock and unlock are
    // separate buttons, so each of them has the same command in both columns.
    static const struct {
        const char* name;
        const char* whenOn;
        const char* whenOff;
    } table[] = {
        {"BevelLockA", "LK1;", "LK1;"},     {"BevelUnlockA", "LK0;", "LK0;"},   {"BevelLockB", "LK$1;", "LK$1;"},
        {"BevelUnlockB", "LK$0;", "LK$0;"}, {"BevelPre", "PA0;", "PA1;"},       {"BevelAtt", "RA00;", "RA01;"},
        {"BevelPreB", "PA$0;", "PA$1;"},    {"BevelAttB", "RA$00;", "RA$01;"}, {"BevelLink", "LN0;", "LN1;"},
    };
    for (const auto& row : table)
        if (name == QLatin1String(row.name)) {
            K3Write(on ? row.whenOn : row.whenOff);
            return;
        }
    // Reached only by names that are not in the table. The names differ from each other, so at
    // most one of these calls runs.
    if (name == QLatin1String("BevelSplit")) BevelSplit_Action();
    if (name == QLatin1String("BevelSub")) BevelSub_Action();
    if (name == QLatin1String("BevelDiversity")) BevelDiversity_Action();
    if (name == QLatin1String("BevelAisB")) BevelAisB_Action();
    if (name == QLatin1String("BevelAB")) BevelAB_Action();
    if (name == QLatin1String("BevelBank1")) BevelBank_Action(1);
    if (name == QLatin1String("BevelBank2")) BevelBank_Action(2);
}

// Sends the chosen sound's command and returns the pop-up to item 0. Without that return, choosing
// the same item again would change no index and raise no signal.
void WinK3::PopSound_Change() {
    static const char* const commands[] = {"", "!bec3;", "!bed1;", "!bed3;", "!becb;", "!bed8;", "!bed9;", "!beda;", "!bedb;"};
    const int item = PopSound->currentIndex();
    // Keeps the index inside the nine-entry table. It also ends the second call that setting the
    // index back to 0 causes, and covers -1 for no selection.
    if (item < 1 || item > 8) return;
    K3Write(commands[item]);
    PopSound->setCurrentIndex(0);
}

void WinK3::BevelSplit_Action() {
    // Split is switched on with the transmit command FT1 and off with the receive command FR0, so
    // the two directions are not one command with another digit.
    K3Write(ModelPressed(QStringLiteral("BevelSplit")) ? "FR0;" : "FT1;");
}

void WinK3::BevelSub_Action() {
    K3Write(ModelPressed(QStringLiteral("BevelSub")) ? "SB0;" : "SB1;");
}

void WinK3::BevelDiversity_Action() {
    // On the KX3 a single key tap toggles the state, so the model is not consulted. Otherwise the
    // wanted state is sent explicitly.
    if (TRCVR::KX3isConnected)
        K3Write("SWT44;");
    else
        K3Write(ModelPressed(QStringLiteral("BevelDiversity")) ? "DV0;" : "DV1;");
}

void WinK3::BevelAB_Action() {
    // SWT taps a front-panel key, and the two radios number their keys differently.
    K3Write(TRCVR::KX3isConnected ? "SWT24;" : "SWT11;");
}

void WinK3::BevelAisB_Action() {
    using TRCVR::CatStep;
    const QByteArray tap = TRCVR::KX3isConnected ? "SWT25;" : "SWT13;";
    // The pause is a step of transceiver 1's queue, not a wait inside the handler.
    QPointer<WinK3> self(this);
    // The key is tapped twice, with the pause of 100 belonging to the first tap. FB then asks for
    // VFO B's frequency and has to come last to fetch the value after the taps.
    TRCVR::CommandQueue(1).send({{CatStep::Writer, tap, 100}, {CatStep::Writer, tap, 0}, {CatStep::Writer, "FB;", 0}},
                                [self](const CatStep& s) {
                                    if (self) self->K3Write(s.bytes);
                                });
}

void WinK3::BevelBank_Action(int bank) {
    // One held key switches between the two banks, so it is sent only when the wanted bank is not
    // active; otherwise a click on the active bank would leave it. IC then asks for the radio's
    // status flags.
    if (!ModelPressed(bank == 1 ? QStringLiteral("BevelBank1") : QStringLiteral("BevelBank2"))) K3Write("SWH37;IC;");
}

void WinK3::PushAbort_Action() {
    // RX returns the radio to receive, and IC then asks for the status flags so that the panel can
    // follow.
    K3Write("RX;IC;");
}

// ---- Band buttons ----------------------------------------------------------------------------------------

void WinK3::BevelBand_ShortPush(int index) {
    // kPresets has eleven rows, 0 to 10, so this also protects the lookup below.
    if (index < 0 || index > 10) return;
    // A push on another band only changes the band and restarts the preset cycle. The presets come
    // with further pushes, once LastIndex equals this button.
    if (index != LastIndex) {
        K3Write("BN" + twoDigits(index) + ';');
        BandRegister = 0;
        return;
    }
    // At the start of a cycle the present frequency and mode are noted, so that the fourth push
    // can bring them back. The division by 1000 gives kHz: 14025500 becomes 14025.5.
    if (BandRegister == 0) {
        LastQRG = LabelNumber(QStringLiteral("StaticVFOA")) / 1000;
        LastMode = ModelText(QStringLiteral("StaticModeA"));
    }
    // The register runs 1, 2, 3, 0. For index 5 the pushes give 14000 CW, 14080 Data and 14200
    // USB, and the fourth restores the noted frequency and mode.
    if (++BandRegister > 3) BandRegister = 0;
    if (BandRegister == 0) {
        TRCVR::SetVFOA(LastQRG);
        TRCVR::SetMode(LastMode);
        return;
    }
    // The register is 1 to 3 at this point, because 0 has returned above, so the column is 0 to 2.
    const Preset& p = kPresets[index][BandRegister - 1];
    TRCVR::SetVFOA(p.kHz);
    TRCVR::SetMode(QLatin1String(p.mode));
}

void WinK3::BevelBand_LongPush(int index) {
    // Same range as the short push, so that BN gets a two-digit band number.
    if (index < 0 || index > 10) return;
    if (TRCVR::KX3isConnected)
        K3Write("BN" + twoDigits(index) + ';');
    else
        K3Write("SWT11;BN" + twoDigits(index) + ";SWT11;");
}

// ---- Mode, memory and macro buttons ----------------------------------------------------------------------

void WinK3::BevelMode_Push(const QString& name, bool longPush) {
    // In all four modes the short push addresses VFO A and the long push the "$" form of the
    // command, for the other receiver.
    if (name == QLatin1String("BevelModeCW")) K3Write(longPush ? "MD$3;" : "MD3;");
    // The long push encloses DT between two taps of SWT11, the key that BevelAB_Action uses to
    // swap the VFOs. DT thus acts while they are swapped, and the second tap puts them back;
    // dropping it would leave them exchanged.
    if (name == QLatin1String("BevelModeAFSK")) K3Write(longPush ? "MD$6;SWT11;DT1;SWT11;" : "MD6;DT1;");
    if (name == QLatin1String("BevelModeFSK")) K3Write(longPush ? "MD$6;SWT11;DT2;SWT11;" : "MD6;DT2;");
    if (name == QLatin1String("BevelModeSSB")) {
        const double kHz = LabelNumber(longPush ? QStringLiteral("StaticVFOB") : QStringLiteral("StaticVFOA")) / 1000;
        // Lower sideband is used below 10 MHz and upper from there on: 7050 sends "MD1;" and 14200
        // sends "MD2;". The frequency is read from the VFO that the push addresses.
        const bool lower = kHz < 10000;
        K3Write(longPush ? (lower ? "MD$1;" : "MD$2;") : (lower ? "MD1;" : "MD2;"));
    }
}

void WinK3::BevelMem_Push(int index, bool longPush) {
    // The empty first entry lets the button number 1 to 10 serve as the index directly. Buttons 5
    // to 10 need a tap of SWT11 before their own key.
    static const char* const tap[] = {"", "SWT21;IC;", "SWT31;IC;", "SWT35;IC;", "SWT39;IC;", "SWT11;SWT19;IC;",
                                      "SWT11;SWT27;IC;", "SWT11;SWT20;IC;", "SWT11;SWT28;IC;", "SWT11;SWT21;IC;",
                                      "SWT11;SWT29;IC;"};
    // Same layout as the table above, with SWH, a held key, for the button's own key; the leading
    // SWT11 remains a tap.
    static const char* const hold[] = {"", "SWH21;IC;", "SWH31;IC;", "SWH35;IC;", "SWH39;IC;", "SWT11;SWH19;IC;",
                                       "SWT11;SWH27;IC;", "SWT11;SWH20;IC;", "SWT11;SWH28;IC;", "SWT11;SWH21;IC;",
                                       "SWT11;SWH29;IC;"};
    // Besides protecting both tables, this keeps the empty entry 0 from being sent.
    if (index < 1 || index > 10) return;
    K3Write(longPush ? hold[index] : tap[index]);
}

// The macro passes through TerminatedK3Macro here as well, so one that did not come from the
// editor's Save is treated the same. Characters outside Latin-1 are lost in the conversion to
// bytes.
void WinK3::BevelTXMcr_Action(int index) {
    // Macros are numbered 1 to 12 like their buttons, and element 0 of TxMacro is not used for
    // sending.
    if (index < 1 || index > 12) return;
    K3Write(TRCVR::TerminatedK3Macro(TxMacro[std::size_t(index)]).toLatin1());
}

void WinK3::PushEditMacro_Action() {
    // Opens the editor by its registered name, so this code does not depend on the editor's class.
    // The registered opener looks up the open panel itself, which is why none is passed.
    Windows::Show(QStringLiteral("WinK3Config"));
}
