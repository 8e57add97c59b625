// WinRTTY: the digital-mode window's life: opening and closing with its settings, keys, resizing
// and the menu commands it answers.
#include "logbook/operating/WinRTTY.h"
#include "logbook/settings/WinConfigPages.h"

#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/WindowPlacement.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormEvents.h"
#include "common/ui/KeyState.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/operating/ModemBridge.h"
#include "logbook/operating/WinCW_Menu.h"
#include "logbook/widgets/SmartSplitter.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

AskedHook WinRTTY::asked{lcOperating, AskedHook::Kind::Built};
// Static like the hook above, so it belongs to no single window and stays set from one opening to
// the next until kReset clears it.
std::function<void(bool)> WinRTTY::K3PanelTimer;

namespace {

// Becomes null by itself when the window is deleted. A non-null pointer means only that the object
// exists; whether the window is open is told by opened_.
QPointer<WinRTTY> gWindow;

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

// Two different questions are registered here: IfOpen() still finds the window while its close
// steps run, whereas Opened() already says no.
const bool kRegistered = [] {
    Windows::Register(QStringLiteral("WinRTTY"),
                      {[](int) { WinRTTY::Open(); }, [] { return WinRTTY::IfOpen() != nullptr; },
                       &WinRTTY::reset, &WinRTTY::Opened});
    return true;
}();
// The window goes first, because its destructor can still run ReleaseForClose(); the hooks are
// cleared only after that.
const Resets::Registration kReset(QStringLiteral("WinRTTY"), [] {
    WinRTTY::reset();
    WinRTTY::asked.install(nullptr);
    WinRTTY::K3PanelTimer = nullptr;
});

// A stored choice outside its menu gives the menu's default.
void restoreChoice(QComboBox* box, plistDict& d, const QString& key, int fallback) {
    // The fallback covers both a missing key and an index outside the menu: with three items and a
    // fallback of 1, a stored 7 or -1 selects item 1.
    int index = d.GetInteger(key, fallback);
    if (index < 0 || index >= box->count()) index = fallback;
    box->setCurrentIndex(index);
}

} // namespace

// ---- The instance --------------------------------------------------------------------------------

WinRTTY::WinRTTY() {
    // No controls are made here; Build() does that from Event_Open(). Methods that can run earlier
    // therefore test their control pointers, as span() and StopPoll() do.
    setObjectName(QStringLiteral("WinRTTY"));
    setAttribute(Qt::WA_DeleteOnClose);
}

WinRTTY::~WinRTTY() {
    // True only when the window goes without a closeEvent(), for example through reset(). The
    // transmission is still ended and the frequency source removed, but the settings are not
    // saved.
    if (opened_) {
        ReleaseForClose();
        opened_ = false;
        if (mainWin()) MainWindow::SetReceiveQRGSource(nullptr);
    }
}

// Creates the window object if there is none, but does not open it. Code that only wants to know
// whether a window is there should ask IfOpen(), which creates nothing.
WinRTTY& WinRTTY::instance() {
    if (!gWindow) gWindow = new WinRTTY();
    return *gWindow;
}

WinRTTY* WinRTTY::IfOpen() {
    return gWindow && gWindow->opened_ ? gWindow.data() : nullptr;
}

WinRTTY& WinRTTY::Open() {
    WinRTTY& w = instance();
    // The settings are loaded only for a window that is not open yet; a further call just brings
    // the open window to the front.
    if (!w.opened_) w.Event_Open();
    w.show();
    w.raise();
    w.activateWindow();
    return w;
}

bool WinRTTY::Opened() {
    // closing_ is set at the very start of a close, so this answers false while opened_ is still
    // true and the close steps are running.
    return gWindow && gWindow->opened_ && !gWindow->closing_;
}

void WinRTTY::reset() {
    // Deletes at once instead of going through close(), so Event_Close() does not run.
    if (gWindow) delete gWindow.data();
}

MainWindowFace* WinRTTY::mainWin() const {
    return MainWindow::Face();
}

QString WinRTTY::editMode() const {
    return MainWindow::FieldText(MainWindow::Field::Mode);
}

RTTYCalc::Mode WinRTTY::mode() const {
    return RTTYCalc::ModeOf(editMode());
}

RTTYCalc::Span WinRTTY::span() const {
    // Before Build() there is no filter menu, and its first entry is assumed.
    return RTTYCalc::SpanOf(PopFilter ? PopFilter->currentIndex() : 0, RTTYTones);
}

void WinRTTY::Script(const QString& name, const QVariantList& params,
                     std::function<void(const QString&)> answer) {
    // Without an answer function the script is started and its result is not waited for.
    if (!answer) {
        ModemBridge::instance().run(name, params);
        return;
    }
    // The answer may come after the window was closed or deleted. The QPointer covers deletion and
    // opened_ covers a closed window that still exists; in both cases the answer is dropped.
    QPointer<WinRTTY> self(this);
    ModemBridge::instance().run(name, params, [self, answer = std::move(answer)](const QString& a) {
        if (self && self->opened_) answer(a);
    });
}

// Looks like assigning a bool, but the two directions are not mirror images. On only starts the
// poll timer; off also stops the sending and releases the transmitter. On a window that is not
// open, neither does anything.
WinRTTY::PollSwitch& WinRTTY::PollSwitch::operator=(bool on) {
    if (!w_.opened_) return *this;
    if (on) {
        w_.TimerCocoaPoll->start();
        return *this;
    }
    // The program quits: nothing is left keyed behind it.
    w_.StopPoll();
    w_.TimerSendRTTY->stop();
    w_.ReleaseForClose();
    return *this;
}

WinRTTY::PollSwitch::operator bool() const {
    // Reports the timer itself rather than a remembered value, so it is false after a StopPoll()
    // from elsewhere too. opened_ is tested first because the timer may not exist yet.
    return w_.opened_ && w_.TimerCocoaPoll->isActive();
}

// ---- Opening and closing ----------------------------------------------------------------------------

void WinRTTY::Event_Open() {
    // Has to come first: everything below puts stored values into controls that do not exist
    // before it.
    Build();
    KeyState::instance();
    plist prefs(prefsFile());
    plistDict& d = *prefs.root;
    const bool storedBounds = d.Exists(QStringLiteral("WinRTTY"));
    d.GetWindow(QStringLiteral("WinRTTY"), this);
    if (!storedBounds) WindowPlacement::PlaceNew(this);
    AutoActivate = d.GetBoolean(QStringLiteral("WinRTTYAuto"), false);
    restoreChoice(PopFilter, d, QStringLiteral("SpectrumWidth"), 0);
    BevelTxLock->setChecked(d.GetBoolean(QStringLiteral("TXLock"), false));
    BevelRXRev->setChecked(d.GetBoolean(QStringLiteral("RXRev"), false));
    // Copied directly, because setChecked() raises no signal when the button already has that
    // state. The same goes for TXRev below.
    RXRev = BevelRXRev->isChecked();
    BevelTXRev->setChecked(d.GetBoolean(QStringLiteral("TXRev"), false));
    TXRev = BevelTXRev->isChecked();
    restoreChoice(PopSpectrum, d, QStringLiteral("SpectrumType"), 1);
    restoreChoice(PopDB, d, QStringLiteral("SpectrumDB"), 2);
    restoreChoice(PopPSKMode, d, QStringLiteral("PSKMode"), 0);
    BevelCmWindow->setChecked(d.GetBoolean(QStringLiteral("cMWindow"), true));
    // A first opening's pop-up choices are the menus' first items, which raise no change.
    PopSpectrum_Change();

    // Set only after the controls are filled. Until then eventFilter(), the answers in Script()
    // and PollSwitch treat the window as not open.
    opened_ = true;
    closing_ = false;
    // Takes the first word of the chosen entry as a number: an entry "20 dB" would give 20, and a
    // word that is no number gives 0.
    MakeColorsTable(PopDB->currentText().section(QLatin1Char(' '), 0, 0).toInt());
    RTTYInitNow();
    App* app = App::instance();
    if (app && app->WinBGColour.isValid()) setBackgroundColour(content_, app->WinBGColour);
    bd = RTTYCalc::kLetterCodes;
    if (mainWin()) {
        MainWindow::ShowDigitalButton();
        // QSO saving reads the receive frequency while the window is open.
        QPointer<WinRTTY> self(this);
        // The source is held by the main window, so it looks through a QPointer and gives an empty
        // text once this window is gone. Event_Close() and the destructor take it away again.
        MainWindow::SetReceiveQRGSource(
            [self] { return self && self->StaticRXQRG ? self->StaticRXQRG->text() : QString(); });
    }
    EditRTTYTX->setFocus();
}

void WinRTTY::Event_CancelClose() {
    // From here on the window counts as closed: what its close steps set off (the call field made
    // active) no longer reaches it.
    closing_ = true;
    // Stopping twice does no harm: Event_Close() and menu_WindowsClose_Action() do the same, so
    // each of these paths is complete on its own.
    StopPoll();
    TimerSendRTTY->stop();
    // The original let pending events run for 300 ms here; nothing waits for them, so the close
    // goes on at once (pending events still run on the event loop).
}

void WinRTTY::Event_Close() {
    App* app = App::instance();
    MainWindowFace* w = mainWin();
    if (app && app->WinMainIsOpen) MainWindow::MakeCallFieldActive();
    StopPoll();
    TimerSendRTTY->stop();
    // Runs while opened_ is still true and the controls still exist; the flag falls only in the
    // last line.
    ReleaseForClose();
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    // The keys are those that Event_Open() reads, so a new setting needs a line in both methods.
    // The menu indexes are saved unchecked and tested by restoreChoice() when they are read.
    plistDict& d = *prefs.root;
    d.SetWindow(QStringLiteral("WinRTTY"), this);
    d.SetBoolean(QStringLiteral("WinRTTYAuto"), AutoActivate);
    d.SetInteger(QStringLiteral("SpectrumWidth"), PopFilter->currentIndex());
    d.SetBoolean(QStringLiteral("TXLock"), BevelTxLock->isChecked());
    d.SetBoolean(QStringLiteral("RXRev"), BevelRXRev->isChecked());
    d.SetBoolean(QStringLiteral("TXRev"), BevelTXRev->isChecked());
    d.SetInteger(QStringLiteral("SpectrumType"), PopSpectrum->currentIndex());
    d.SetInteger(QStringLiteral("SpectrumDB"), PopDB->currentIndex());
    d.SetInteger(QStringLiteral("PSKMode"), PopPSKMode->currentIndex());
    d.SetBoolean(QStringLiteral("cMWindow"), BevelCmWindow->isChecked());
    prefs.Save();
    if (w) MainWindow::SetReceiveQRGSource(nullptr);
    // While the program is quitting, the digital text of the main window is left alone.
    if (!(app && app->appquitt)) MainWindow::CloseDigitalText();
    opened_ = false;
}

// Called from several ends: Event_Close(), EndTransmission(), PollSwitch and the destructor. The
// first two steps clear their own condition, so a repeated call does not release the transmitter
// twice.
void WinRTTY::ReleaseForClose() {
    // A transmission under way ends with the window: the route that keyed lets go, and a K3 that
    // transmits its buffer is told to receive.
    if (keyedRoute != 0) {
        // The PTT settings may have changed since the transmitter was keyed. Both are set to the
        // route that keyed it for this one call and then put back: keyed by route 2 with the
        // setting now at 1, PTTSwitch(false) works with 2, and 1 returns afterwards.
        const int route = keyedRoute;
        const int saved = RTTYPTTMode, savedPsk = PSKPTTMode;
        RTTYPTTMode = PSKPTTMode = route;
        PTTSwitch(false);
        RTTYPTTMode = saved;
        PSKPTTMode = savedPsk;
        keyedRoute = 0;
    }
    const bool k3 = RTTYInterface == 3 || RTTYInterface == 4 || PSKInterface == 2;
    // "RX;" is sent only if a transmission is meant to be running. Both flags are then cleared,
    // and the panel timer is switched on.
    if (k3 && PTTshouldBeOn) {
        if (mainWin()) MainWindow::TRXWrite(QByteArrayLiteral("RX;"));
        PTTshouldBeOn = RXtoGo = false;
        SetK3PanelTimer(true);
    }
    if (TimerK3SendRTTY) TimerK3SendRTTY->stop();
    // fldigi goes on sending what it was given with the window's transmit button off: it is
    // told to drop that and receive.
    ModemBridge::instance().returnToReceive();
}

// Ends the sending but leaves the window open: CancelNow() runs first, then the same release as on
// closing. A window that is not open is left alone.
void WinRTTY::EndTransmission() {
    if (!opened_) return;
    CancelNow();
    ReleaseForClose();
}

void WinRTTY::closeEvent(QCloseEvent* e) {
    // Event_Close() clears opened_, so a second close event neither saves the settings nor
    // releases the transmitter again.
    if (opened_) {
        Event_CancelClose();
        Event_Close();
    }
    // With WA_DeleteOnClose the object is deleted only after this event. Dropping the pointer now
    // lets instance() make a new window in the meantime instead of handing out the one that is
    // going.
    if (gWindow == this) gWindow = nullptr;
    e->accept();
}

void WinRTTY::StopPoll() {
    // The timer is missing until Build() has run. Besides stopping it, each call moves
    // pollGeneration_ on and clears the busy flag, so a later start begins a new generation with
    // no poll marked as under way.
    if (TimerCocoaPoll) TimerCocoaPoll->stop();
    ++pollGeneration_;
    pollBusy_ = false;
}

// ---- Resizing, mouse, keys ------------------------------------------------------------------------------

void WinRTTY::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // The bar sets itself up when it is first shown, with the controls at their design places.
    if (SmartSplitter1 && opened_ && SmartSplitter1->isVisible()) SmartSplitter1->behave();
}

void WinRTTY::enterEvent(QEnterEvent* e) {
    QMainWindow::enterEvent(e);
    Event_MouseEnter();
}

void WinRTTY::Event_MouseEnter() {
    // With AutoActivate set, moving the pointer over the window is enough to bring it to the front
    // and put the cursor in the transmit field.
    if (!AutoActivate) return;
    show();
    raise();
    activateWindow();
    EditRTTYTX->setFocus();
}

// Function keys are tried first and are the only ones reported as taken. Escape (27) cancels and
// the left and right arrows (28, 29) shift the receive frequency, but the result is false, so the
// key also goes on to the control.
bool WinRTTY::Event_KeyDown(const QString& key) {
    if (CheckFKeys()) return true;
    if (key == QString(QChar(27))) {
        CancelTX();
    } else if (key == QString(QChar(28)) || key == QString(QChar(29))) {
        AdjustRxFrequency(key);
    }
    return false;
}

namespace {

// The key as the original's controls saw it: Enter 3, the arrows 28 and 29, else the text.
QString keyText(const QKeyEvent* k) {
    // Qt has no text for the arrow keys, so they need codes that Event_KeyDown() can compare.
    // Key_Enter is the one on the keypad and stays distinct from Key_Return: 3 against 13. Keys
    // without text, such as Shift alone, give an empty string.
    switch (k->key()) {
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Return:
        return QString(QChar(13));
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Tab:
        return QString(QChar(9));
    default:
        return k->text();
    }
}

} // namespace

bool WinRTTY::eventFilter(QObject* watched, QEvent* e) {
    // Keeps events away from the handlers below until Event_Open() has finished, and again after
    // the close.
    if (!opened_) return QMainWindow::eventFilter(watched, e);
    if (e->type() == QEvent::MouseButtonPress && watched == CanSpectrum) {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint at = m->position().toPoint();
        CanSpectrum_MouseDown(at.x(), at.y(), m->modifiers());
        // The click is used up here, so the spectrum control does not see it.
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // An open pop-up list takes its Escape; the transmission goes on.
        if (k->key() == Qt::Key_Escape && FormEvents::inPopupList(watched)) return false;
        const QString key = keyText(k);
        // The two text fields are matched by their viewport as well, since either object may be
        // the one watched. For the joker fields, indexOf() gives -1 for an unknown field; that one
        // and the field at index 0 both fall through to Event_KeyDown().
        bool handled = false;
        if (watched == EditRTTYTX || watched == EditRTTYTX->viewport())
            handled = EditRTTYTX_KeyDown(key);
        else if (watched == EditRTTY || watched == EditRTTY->viewport())
            handled = EditRTTY_KeyDown(key);
        else if (auto* field = qobject_cast<QLineEdit*>(watched); field && TextJoker.indexOf(field) > 0)
            handled = TextJoker_KeyDown(TextJoker.indexOf(field), key);
        else
            return Event_KeyDown(key) || QMainWindow::eventFilter(watched, e);
        if (handled) return true;
        // Keys the control did not take reach the window's own handling (Escape cancels).
        if (key == QString(QChar(27))) CancelTX();
    }
    return QMainWindow::eventFilter(watched, e);
}

// ---- Menu ---------------------------------------------------------------------------------------------

void WinRTTY::Event_EnableMenuItems() {
    CWWindowMenu::Mark(AutoActivate);
}

bool WinRTTY::menu_WindowResetPosition_Action() {
    move(20, 50);
    // kHeight does not include the menu bar, so its height is added to get the full design area
    // back.
    const int menuHeight = menuBar() ? menuBar()->sizeHint().height() : 0;
    resize(kWidth, kHeight + menuHeight);
    return true;
}

bool WinRTTY::menu_WindowsClose_Action() {
    StopPoll();
    TimerSendRTTY->stop();
    close();
    return true;
}

bool WinRTTY::menu_FilePreferences_Action() {
    Windows::ShowModal(QStringLiteral("WinConfig"), int(Page::Digi));
    return true;
}

bool WinRTTY::menu_DigiMenu_Transmit_Action() {
    Transmit();
    return true;
}

bool WinRTTY::menu_DigiMenuReceive_Action() {
    Receive();
    return true;
}

bool WinRTTY::menu_Window_AutoActivate_Action() {
    return CWWindowMenu::AutoActivate(AutoActivate);
}

bool WinRTTY::menu_LogClear_Action() {
    // Empties the received text, the text still to be sent and the main window's copy of the
    // digital text.
    EditRTTY->clear();
    EditRTTYTX->clear();
    MainWindow::ClearDigitalText();
    return true;
}

namespace {
// Reset Position gives back the design size as well; Close stops the polling and the sending first.
const bool kMenuItems = WinRTTY::AddMenuItems(ToolFrame{ToolFrame::Hide},
                                              {
                                                  {"WindowResetPosition", &WinRTTY::menu_WindowResetPosition_Action},
                                                  {"WindowsClose", &WinRTTY::menu_WindowsClose_Action},
                                                  {"FilePreferences", &WinRTTY::menu_FilePreferences_Action},
                                                  {"DigiMenu_Transmit", &WinRTTY::menu_DigiMenu_Transmit_Action},
                                                  {"DigiMenuReceive", &WinRTTY::menu_DigiMenuReceive_Action},
                                                  {"Window_AutoActivate", &WinRTTY::menu_Window_AutoActivate_Action},
                                                  {"LogClear", &WinRTTY::menu_LogClear_Action},
                                              });
} // namespace
