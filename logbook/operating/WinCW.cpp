// WinCW: the CW keyer window's opening, closing, keys and sending.
#include "logbook/operating/WinCW.h"
#include "logbook/settings/WinConfigPages.h"

#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormEvents.h"
#include "common/ui/KeyState.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MainWindowFace.h"
#include "logbook/app/WinMain_Entry.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/operating/WinCW_Menu.h"
#include "logbook/operating/WinCWrunner.h"
#include "logbook/rig/WinMain_RigPorts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

namespace {

QPointer<WinCW> gWindow;

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

const bool kRegistered = [] {
    Windows::Register(QStringLiteral("WinCW"),
                      {[](int) { WinCW::Open(); }, [] { return WinCW::IfOpen() != nullptr; }, &WinCW::reset,
                       [] { return WinCW::IfOpen() != nullptr; }});
    return true;
}();
const Resets::Registration kReset(QStringLiteral("WinCW"), &WinCW::reset);

// The memory keys F1 to F8.
constexpr int kMemories = 8;

const bool kMenuItems = WinCW::AddMenuItems(
    ToolFrame{}, {
                     {"FilePreferences", &WinCW::menu_FilePreferences_Action},
                     {"LogClear", &WinCW::menu_LogClear_Action},
                     {"QSOSaveQSO", &WinCW::menu_QSOSaveQSO_Action},
                     {"Window_AutoActivate", &WinCW::menu_Window_AutoActivate_Action},
                 });
} // namespace

// ---- The instance ------------------------------------------------------------------------------

WinCW::WinCW() {
    setObjectName(QStringLiteral("WinCW"));
    setAttribute(Qt::WA_DeleteOnClose);
}

WinCW::~WinCW() {
    opened_ = false;
    if (WinCWrunner* r = WinCWrunner::IfOpen()) r->Close();
}

WinCW& WinCW::instance() {
    if (!gWindow) gWindow = new WinCW();
    return *gWindow;
}

WinCW* WinCW::IfOpen() {
    return gWindow && gWindow->opened_ ? gWindow.data() : nullptr;
}

WinCW& WinCW::Open() {
    WinCW& w = instance();
    if (!w.opened_) w.Event_Open();
    w.Show(true);
    return w;
}

void WinCW::reset() {
    WinCWrunner::reset();
    if (gWindow) {
        gWindow->opened_ = false;
        delete gWindow.data();
    }
}

void WinCW::Show(bool on) {
    if (!opened_) return;
    if (on) {
        show();
        raise();
        activateWindow();
    } else {
        hide();
    }
}

// ---- What the keyer code writes ----------------------------------------------------------------

WinCW::EchoText& WinCW::EchoText::operator=(const QString& text) {
    QString::operator=(text);
    if (label) label->setText(text);
    return *this;
}

WinCW::SpeedReport& WinCW::SpeedReport::operator=(int speed) {
    QSlider* s = w_.SliderSpeed;
    if (!s) {
        value_ = speed;
        return *this;
    }
    // The slider raises no change for the value it holds, and the change is what clears the flag
    // the report raised: without it, the operator's next move would be swallowed.
    if (qBound(s->minimum(), speed, s->maximum()) == s->value())
        w_.SpeedSetFromTx = false;
    else
        s->setValue(speed);
    return *this;
}

WinCW::SpeedReport::operator int() const {
    return w_.SliderSpeed ? w_.SliderSpeed->value() : value_;
}

QString WinCW::JokerFields::operator[](int n) const {
    if (const QLineEdit* field = at(n)) return field->text();
    return n >= 0 && n < int(texts_.size()) ? texts_[std::size_t(n)] : QString();
}

WinCW::JokerFields& WinCW::JokerFields::operator=(std::initializer_list<QString> texts) {
    texts_.fill(QString());
    int n = 0;
    for (const QString& t : texts) {
        if (n >= int(texts_.size())) break;
        texts_[std::size_t(n)] = t;
        if (QLineEdit* field = at(n)) field->setText(t);
        ++n;
    }
    return *this;
}

// ---- Opening and closing ------------------------------------------------------------------------

void WinCW::Event_Open() {
    Build();
    opened_ = true;
    KeyState::instance();
    if (App* app = App::instance()) app->SetColours(this);
    plist prefs(prefsFile());
    plistDict& d = *prefs.root;
    // The stored bounds give the place; the size is the design's whatever was stored.
    const bool storedBounds = d.Exists(QStringLiteral("WinCW"));
    d.GetWindow(QStringLiteral("WinCW"), this);
    if (!storedBounds) WindowPlacement::PlaceNew(this);
    setFixedSize(size());
    AutoActivate = d.GetBoolean(QStringLiteral("WinCWAuto"), false);
    MainWindowFace* w = MainWindow::Face();
    for (int n = 1; n <= kMemories; ++n) {
        BevelCW(n)->setText(
            d.GetString(QStringLiteral("CWBevelText%1").arg(n), QStringLiteral("F%1").arg(n)));
        BevelCW(n)->setToolTip(w ? MainWindow::Get<WinMain_RigPorts>()->CW_Text[std::size_t(n)] : QString());
    }
    d.GetCheckbox(CheckWord);
    prefs.Save();
    WinInit();
    TextKeyboardMode->setFocus();
}

void WinCW::WinInit() {
    if (!SliderSpeed) return;
    plist prefs(prefsFile());
    plistDict& d = *prefs.root;
    ControllInit = true;
    MainWindowFace* w = MainWindow::Face();
    const int cwInterface = w ? MainWindow::Get<WinMain_RigPorts>()->CW_Interface : 0;
    auto range = [this](int low, int high) {
        StaticCWMin->setText(QString::number(low));
        StaticCWMax->setText(QString::number(high));
        SliderSpeed->setRange(low, high);
    };
    if (cwInterface == 1 || cwInterface == 3)
        range(d.GetInteger(QStringLiteral("CWMin"), 10), d.GetInteger(QStringLiteral("CWMax"), 40));
    else if (cwInterface == 2)
        range(8, 50);
    if (w) SliderSpeed->setValue(MainWindow::Get<WinMain_RigPorts>()->CWSpeed);
    // The slider reports its changes at once, so they were handled while the set-up ran; the label
    // also follows a value that did not change.
    // Until the keyer (or the radio) has told its speed, none is shown: the slider's rest position
    // is no speed of the keyer's.
    StaticCWSpeed->setText(w && MainWindow::Get<WinMain_RigPorts>()->CWSpeed > 0 ? QStringLiteral("Speed: %1").arg(SliderSpeed->value())
                                               : QStringLiteral("Speed: --"));
    ControllInit = false;
}

void WinCW::Event_Close() {
    if (App* app = App::instance(); app && app->WinMainIsOpen) MainWindow::MakeCallFieldActive();
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    plistDict& d = *prefs.root;
    d.SetWindow(QStringLiteral("WinCW"), this);
    d.SetBoolean(QStringLiteral("WinCWAuto"), AutoActivate);
    d.SetCheckbox(CheckWord);
    prefs.Save();
    opened_ = false;
    // The drawer goes with its window.
    if (WinCWrunner* r = WinCWrunner::IfOpen()) r->Close();
}

void WinCW::closeEvent(QCloseEvent* e) {
    if (opened_) Event_Close();
    // The closed window goes; the next one asked for is a new one.
    if (gWindow == this) gWindow = nullptr;
    e->accept();
}

// ---- Sending --------------------------------------------------------------------------------------

void WinCW::BevelCW_Action(int index) {
    if (auto* part = MainWindow::Get<WinMain_RigPorts>()) part->SendCWMem(index);
}

void WinCW::BevelQuick_Action(int index) {
    if (auto* part = MainWindow::Get<WinMain_RigPorts>()) part->SendCW(TextJoker[index]);
}

void WinCW::TextJoker_GotFocus(int index) {
    if (App* app = App::instance()) app->ActiveField = TextJoker(index);
}

bool WinCW::TextKeyboardMode_KeyDown(const QString& key) {
    if (App* app = App::instance()) app->ActiveField = TextKeyboardMode;
    TimerDelete->setSingleShot(true);
    TimerDelete->start();
    MainWindowFace* w = MainWindow::Face();
    if (key.isEmpty() || !w) return false;
    const ushort code = key.at(0).unicode();
    if (CheckWord->isChecked()) {
        // The word is sent as the field shows it: Backspace takes back its last letter, and the
        // other control keys (Return, Tab, arrows) add nothing to it.
        if (code == 8)
            CWWord.chop(1);
        else if (code >= 32 && code != 127)
            CWWord += key;
        if (code == 32) {
            MainWindow::Get<WinMain_RigPorts>()->SendCW(CWWord);
            CWWord.clear();
        }
    } else if (code >= 32 && code != 127) {
        MainWindow::Get<WinMain_RigPorts>()->SendCW(key);
    }
    return false;
}

void WinCW::TextKeyboardMode_SelChange() {
    const int end = int(TextKeyboardMode->text().size());
    if (TextKeyboardMode->hasSelectedText() || TextKeyboardMode->cursorPosition() != end) {
        const QSignalBlocker quiet(TextKeyboardMode);
        TextKeyboardMode->deselect();
        TextKeyboardMode->setCursorPosition(end);
    }
}

void WinCW::TimerDelete_Action() {
    TextKeyboardMode->clear();
}

void WinCW::PushCancel_Action() {
    if (auto* part = MainWindow::Get<WinMain_RigPorts>()) part->CancelCW();
}

void WinCW::SliderSpeed_ValueChanged() {
    StaticCWSpeed->setText(QStringLiteral("Speed: %1").arg(SliderSpeed->value()));
    if (ControllInit) return;
    if (SpeedSetFromTx) {
        SpeedSetFromTx = false;
        return;
    }
    if (auto* part = MainWindow::Get<WinMain_RigPorts>()) part->SetCWSpeed(SliderSpeed->value());
}

// ---- Call field -----------------------------------------------------------------------------------

void WinCW::TextCall_GotFocus() {
    if (App* app = App::instance()) app->ActiveField = TextCall;
}

bool WinCW::TextCall_KeyDown(const QString&) {
    return false;
}

void WinCW::TextCall_TextChange() {
    WinMain_Entry* entry = MainWindow::Get<WinMain_Entry>();
    const QString call = MainWindow::FieldText(MainWindow::Field::Call);
    if (entry && call.compare(TextCall->text(), Qt::CaseInsensitive) != 0) entry->TakeCall(TextCall->text());
}

// ---- The runner drawer ------------------------------------------------------------------------------

void WinCW::DisclosureTriangle1_Action() {
    if (DisclosureTriangle1->isOpen()) {
        WinCWrunner::Open(*this);
        PlaceDrawer();
    } else if (WinCWrunner* r = WinCWrunner::IfOpen()) {
        r->Close();
    }
}

void WinCW::PlaceDrawer() {
    WinCWrunner* r = WinCWrunner::IfOpen();
    if (!r) return;
    const QRect frame = frameGeometry();
    r->move(frame.left() + (frame.width() - r->width()) / 2, frame.bottom() + 1);
}

void WinCW::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    PlaceDrawer();
}

void WinCW::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (WinCWrunner* r = WinCWrunner::IfOpen()) {
        PlaceDrawer();
        r->show();
    }
}

void WinCW::hideEvent(QHideEvent* e) {
    QMainWindow::hideEvent(e);
    if (WinCWrunner* r = WinCWrunner::IfOpen()) r->hide();
}

// ---- Window keys and menu ---------------------------------------------------------------------------

bool WinCW::Event_KeyDown(const QString&) {
    MainWindowFace* w = MainWindow::Face();
    if (!w || MainWindow::Get<WinMain_RigPorts>()->CW_Interface <= 0) return false;
    if (const int n = KeyState::instance().firstFunctionKeyDown())
        MainWindow::Get<WinMain_RigPorts>()->SendCWMem(n);
    return false;
}

bool WinCW::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && opened_) {
        auto* k = static_cast<QKeyEvent*>(e);
        // "Cancel TX" is the window's cancel button.
        // An open list takes its own Escape.
        if (k->key() == Qt::Key_Escape && !FormEvents::inPopupList(watched)) {
            PushCancel->click();
            return true;
        }
        Event_KeyDown(k->text());
    }
    return QMainWindow::eventFilter(watched, e);
}

void WinCW::enterEvent(QEnterEvent* e) {
    QMainWindow::enterEvent(e);
    Event_MouseEnter();
}

void WinCW::Event_MouseEnter() {
    if (AutoActivate) Show(true);
}

void WinCW::Event_EnableMenuItems() {
    CWWindowMenu::Mark(AutoActivate);
}

bool WinCW::menu_Window_AutoActivate_Action() {
    return CWWindowMenu::AutoActivate(AutoActivate);
}

bool WinCW::menu_FilePreferences_Action() {
    // The settings window opens at its "CW" page.
    Windows::ShowModal(QStringLiteral("WinConfig"), int(Page::CW));
    return true;
}

bool WinCW::menu_LogClear_Action() {
    TextCall->clear();
    return true;
}

bool WinCW::menu_QSOSaveQSO_Action() {
    if (!TextCall->text().isEmpty()) MainWindow::PressSave();
    return true;
}
