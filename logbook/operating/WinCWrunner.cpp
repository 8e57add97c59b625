// WinCWrunner: the contest runner drawer of the CW keyer window.
#include "logbook/operating/WinCWrunner.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormEvents.h"
#include "common/ui/KeyState.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MainWindowFace.h"
#include "logbook/app/WinMain_Entry.h"
#include "logbook/app/Windows.h"
#include "logbook/operating/WinCW.h"
#include "logbook/operating/WinCW_Menu.h"
#include "logbook/rig/WinMain_RigPorts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

QPointer<WinCWrunner> gRunner;

using K = FormKind;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
// Upper case, 30 and 15 characters.
#define CW_MASK15 ">&&&&&&&&&&&&&&&"
#define CW_MASK30 ">&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&"

// clang-format off
const FormDesign kDesign[] = {
    {.name = "BevelQuick", .index = 1, .kind = K::BevelButton, .rect = {20, 42, 94, 22}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "F1 CQ:", .colour = "000000"},
    {.name = "TextJoker", .index = 1, .kind = K::TextField, .rect = {130, 42, 224, 22}, .anchors = "L T", .tab = 1, .font = {12}, .colour = "000000", .fill = "CFD5FF", .mask = CW_MASK30, .length = 30},
    {.name = "BevelQuick", .index = 2, .kind = K::BevelButton, .rect = {20, 74, 94, 22}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "F2 Exchange:", .colour = "000000"},
    {.name = "TextJoker", .index = 2, .kind = K::TextField, .rect = {130, 74, 224, 22}, .anchors = "L T", .tab = 2, .font = {12}, .colour = "000000", .fill = "CFD5FF", .mask = CW_MASK15, .length = 15},
    {.name = "BevelQuick", .index = 3, .kind = K::BevelButton, .rect = {396, 42, 94, 22}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "F3 TU msg:", .colour = "000000"},
    {.name = "TextJoker", .index = 3, .kind = K::TextField, .rect = {506, 42, 224, 22}, .anchors = "L T", .tab = 3, .font = {12}, .colour = "000000", .fill = "CFD5FF", .mask = CW_MASK15, .length = 15},
    {.name = "PushLogQSO", .kind = K::PushButton, .rect = {396, 76, 94, 20}, .anchors = "L T", .tab = 6, .font = {12}, .text = "Save QSO"},
    {.name = "PushCancel", .kind = K::PushButton, .rect = {571, 75, 94, 20}, .anchors = "L T", .tab = 4, .font = {12}, .text = "Cancel TX"},
    {.name = "Label1", .kind = K::Label, .rect = {52, 117, 56, 20}, .anchors = "L T", .font = {12}, .text = "Callsign:", .colour = "000000"},
    {.name = "TextCall", .kind = K::TextField, .rect = {130, 116, 104, 22}, .anchors = "L T", .tab = 5, .font = {12}, .colour = "000000", .fill = "CFD5FF", .mask = CW_MASK15, .length = 15},
    {.name = "Label2", .kind = K::Label, .rect = {392, 117, 338, 20}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "%HISCALL, %MYCALL", .colour = "000000"},
};
// clang-format on

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

// The messages as first shown.
const char* const kDefaults[] = {"", "CQ CQ %MYCALL %MYCALL", "%HISCALL 5nn", "TU %MYCALL"};

// The drawer opens as its triangle on the CW window opens it; whether it is open is asked of it.
const bool kRegistered = [] {
    Windows::Register(QStringLiteral("WinCWrunner"),
                      {[](int) {
                           WinCW& cw = WinCW::Open();
                           cw.DisclosureTriangle1->setOpen(true);
                           if (!WinCWrunner::IfOpen()) cw.DisclosureTriangle1_Action();
                       },
                       [] { return WinCWrunner::IfOpen() != nullptr; }, &WinCWrunner::reset,
                       [] { return WinCWrunner::IfOpen() != nullptr; }});
    return true;
}();

const bool kMenuItems = WinCWrunner::AddMenuItems(
    ToolFrame{},
    {{"Window_AutoActivate", [](WinCWrunner& w, int) { return CWWindowMenu::AutoActivate(w.AutoActivate); }}});
} // namespace

WinCWrunner::WinCWrunner(WinCW& owner)
    : ToolWindow(&owner, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("WinCWrunner"));
    setAttribute(Qt::WA_DeleteOnClose);
    Build();
}

WinCWrunner::~WinCWrunner() {
    opened_ = false;
}

WinCWrunner* WinCWrunner::IfOpen() {
    return gRunner && gRunner->opened_ ? gRunner.data() : nullptr;
}

WinCWrunner& WinCWrunner::Open(WinCW& owner) {
    if (!IfOpen()) {
        gRunner = new WinCWrunner(owner);
        gRunner->Event_Open();
    }
    gRunner->show();
    gRunner->raise();
    return *gRunner;
}

void WinCWrunner::reset() {
    if (gRunner) {
        gRunner->opened_ = false;
        delete gRunner.data();
    }
}

void WinCWrunner::Close() {
    close();
}

void WinCWrunner::Build() {
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("WinCWrunnerContent"));
    setCentralWidget(content);
    content->setFixedSize(kWidth, kHeight);
    setBackgroundColour(content, rgb("F3FFE7"));
    setWindowTitle(QStringLiteral("CW"));
    const FormBinding bindings[] = {
        {"BevelQuick", BevelQuick}, {"TextJoker", TextJoker}, {"PushLogQSO", PushLogQSO},
        {"PushCancel", PushCancel}, {"Label1", Label1},       {"TextCall", TextCall},
        {"Label2", Label2},
    };
    auto* form = new FormBuilder(content, QSize(kWidth, kHeight), this);
    form->buildWindow("WinCWrunner", kDesign, bindings);
    setFixedSize(kWidth, kHeight);

    // Return, Escape and F1 to F3 act from any of the fields; every key still reaches the field.
    for (QWidget* control : content->findChildren<QWidget*>())
        control->installEventFilter(this);
    BevelQuick.connectAll(&QToolButton::clicked, this, [this](int n, bool) { BevelQuick_Action(n); });
    for (int n : TextJoker.indexes())
        FormEvents::onGotFocus(TextJoker(n), [this, n] { TextJoker_GotFocus(n); });
    connect(PushCancel, &QPushButton::clicked, this, [this] { PushCancel_Action(); });
    connect(PushLogQSO, &QPushButton::clicked, this, [this] { PushLogQSO_Action(); });
    FormEvents::onGotFocus(TextCall, [this] { TextCall_GotFocus(); });
    FormEvents::onKeyDown(TextCall, [this](const QString& key) { return TextCall_KeyDown(key); });
    connect(TextCall, &QLineEdit::textChanged, this, [this] { TextCall_TextChange(); });
}

void WinCWrunner::Event_Open() {
    opened_ = true;
    KeyState::instance();
    if (App* app = App::instance()) app->SetColours(this);
    plist prefs(prefsFile());
    plistDict& d = *prefs.root;
    AutoActivate = d.GetBoolean(QStringLiteral("WinCWrunnerAuto"), false);
    for (int n = 1; n <= 3; ++n)
        TextJoker(n)->setText(d.GetString(QStringLiteral("ESM_%1").arg(n), QLatin1String(kDefaults[n])));
    TextCall->setFocus();
    SetESM();
}

void WinCWrunner::Event_Close() {
    if (App* app = App::instance(); app && app->WinMainIsOpen) MainWindow::MakeCallFieldActive();
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    plistDict& d = *prefs.root;
    d.SetBoolean(QStringLiteral("WinCWrunnerAuto"), AutoActivate);
    for (int n = 1; n <= 3; ++n)
        d.SetString(QStringLiteral("ESM_%1").arg(n), TextJoker(n)->text());
    prefs.Save();
    opened_ = false;
}

void WinCWrunner::closeEvent(QCloseEvent* e) {
    if (opened_) Event_Close();
    if (gRunner == this) gRunner = nullptr;
    e->accept();
}

// ---- The cycle --------------------------------------------------------------------------------------

void WinCWrunner::SetESM() {
    const bool call = !TextCall->text().isEmpty();
    if (!call) exchangeSent = false;
    ESMmode = !call ? 1 : exchangeSent ? 3 : 2;
    for (int n = 1; n <= 3; ++n)
        BevelQuick(n)->setDown(n == ESMmode);
    PushLogQSO->setEnabled(call);
}

void WinCWrunner::SendText(int n) {
    QString text = TextJoker(n)->text();
    text.replace(QStringLiteral("%HISCALL"), TextCall->text(), Qt::CaseInsensitive);
    MainWindowFace* w = MainWindow::Face();
    text.replace(QStringLiteral("%MYCALL"), w ? w->MyCall : QString(), Qt::CaseInsensitive);
    if (w) MainWindow::Get<WinMain_RigPorts>()->SendCW(text);
}

void WinCWrunner::SendESM() {
    switch (ESMmode) {
    case 1:
        SendText(1);
        break;
    case 2:
        SendText(2);
        exchangeSent = true;
        break;
    case 3:
        SendText(3);
        exchangeSent = false;
        PushLogQSO->click();
        break;
    default:
        break;
    }
    SetESM();
}

// ---- Handlers -----------------------------------------------------------------------------------------

void WinCWrunner::TextJoker_GotFocus(int index) {
    if (App* app = App::instance()) app->ActiveField = TextJoker(index);
}

void WinCWrunner::BevelQuick_Action(int index) {
    SendText(index);
    // A click lifts the button that marks the next message.
    SetESM();
}

void WinCWrunner::PushCancel_Action() {
    if (auto* part = MainWindow::Get<WinMain_RigPorts>()) part->CancelCW();
}

void WinCWrunner::PushLogQSO_Action() {
    MainWindow::PressSave();
}

void WinCWrunner::TextCall_GotFocus() {
    if (App* app = App::instance()) app->ActiveField = TextCall;
}

bool WinCWrunner::TextCall_KeyDown(const QString&) {
    return false;
}

void WinCWrunner::TextCall_TextChange() {
    WinMain_Entry* entry = MainWindow::Get<WinMain_Entry>();
    const QString call = MainWindow::FieldText(MainWindow::Field::Call);
    if (entry && call.compare(TextCall->text(), Qt::CaseInsensitive) != 0) entry->TakeCall(TextCall->text());
    SetESM();
}

bool WinCWrunner::Event_KeyDown(int key) {
    if (key == Qt::Key_Escape)
        PushCancel->click();
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        SendESM();
    const KeyState& keys = KeyState::instance();
    for (int n = 1; n <= 3; ++n) {
        if (keys.isFunctionKeyDown(n)) {
            SendText(n);
            break;
        }
    }
    return false;
}

bool WinCWrunner::eventFilter(QObject* watched, QEvent* e) {
    // An open list takes its own keys (its Escape closes it).
    if (e->type() == QEvent::KeyPress && opened_ && !FormEvents::inPopupList(watched))
        Event_KeyDown(static_cast<QKeyEvent*>(e)->key());
    return QMainWindow::eventFilter(watched, e);
}

void WinCWrunner::enterEvent(QEnterEvent* e) {
    QMainWindow::enterEvent(e);
    if (AutoActivate) {
        show();
        raise();
        activateWindow();
    }
}

void WinCWrunner::Event_EnableMenuItems() {
    CWWindowMenu::Mark(AutoActivate);
}
