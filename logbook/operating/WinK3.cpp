// WinK3: the K3 panel's opening and closing, its settings, the command funnel, the opening queries,
// the poll, the model binding, the keys and the Window menu.
#include "logbook/operating/WinK3.h"

#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/records/DXCC.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "common/ui/RadioBevel.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/operating/WinK3_Form.h"
#include "logbook/rig/K3PanelModel.h"
#include "logbook/rig/RigTypeTable.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/TrxCommandQueue.h"
#include "logbook/rig/TrxDecode.h"
#include "logbook/rig/TrxK3.h"
#include "logbook/rig/WinMain_RigPorts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

QPointer<WinK3> gWindow;

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

const bool kRegistered = [] {
    Windows::Register(QStringLiteral("WinK3"),
                      {[](int) { WinK3::Open(); }, [] { return WinK3::IfOpen() != nullptr; },
                       &WinK3::CloseIfOpen, [] { return WinK3::IfOpen() != nullptr; }});
    return true;
}();
const Resets::Registration kReset(QStringLiteral("WinK3"), &WinK3::reset);

quint32 argbOf(const QColor& c) {
    return c.isValid() ? c.rgba() : 0u;
}

// Reset Position gives the window its design height again; Auto Activate turns over and marks.
const bool kMenuItems = WinK3::AddMenuItems(ToolFrame{ToolFrame::Close | ToolFrame::Hide},
                                            {
                                                {"WindowResetPosition",
                                                 [](WinK3& w, int) {
                                                     w.setGeometry(20, 50, w.width(), 400);
                                                     return true;
                                                 }},
                                                {"Window_AutoActivate",
                                                 [](WinK3& w, int) {
                                                     w.AutoActivate = !w.AutoActivate;
                                                     w.Event_EnableMenuItems();
                                                     return true;
                                                 }},
                                            });
} // namespace

QString WinK3::MemoryPadFile() {
    return Paths::preferencesFile(QStringLiteral("org.talvor.K3_MemoryPad.plist"));
}

// ---- The instance ------------------------------------------------------------------------------

WinK3::WinK3()
    : TxModeMacro(TRCVR::K3Panel().TxModeMacro)
    , model_(TRCVR::K3Panel()) {
    setObjectName(QStringLiteral("WinK3"));
    setAttribute(Qt::WA_DeleteOnClose);
    Build();
    // A new session with transceiver 1 brings the K3 memories back.
    TRCVR::ShowK3Layout = [] {
        TRCVR::K3Panel().setVisible(QStringLiteral("GroupK3"), true);
        TRCVR::K3Panel().setVisible(QStringLiteral("GroupKX3"), false);
    };
    connect(&model_, &K3PanelModel::changed, this, [this](const QString& name) { ShowItem(name); });
    connect(&model_, &K3PanelModel::VFOAReported, this, [this](int previousButton) { VFOAChanged(previousButton); });
}

WinK3::~WinK3() {
    // A closed window may go after a new one was made; the newer one keeps the hook.
    if (!gWindow || gWindow == this) TRCVR::ShowK3Layout = nullptr;
    opened_ = false;
}

WinK3* WinK3::IfOpen() {
    return gWindow && gWindow->opened_ ? gWindow.data() : nullptr;
}

WinK3& WinK3::Open() {
    if (!gWindow) gWindow = new WinK3();
    WinK3& w = *gWindow;
    if (!w.opened_) w.Event_Open();
    w.show();
    w.raise();
    w.activateWindow();
    return w;
}

void WinK3::CloseIfOpen() {
    if (WinK3* w = IfOpen()) w->close();
}

void WinK3::reset() {
    if (!gWindow) return;
    gWindow->opened_ = false;
    delete gWindow.data();
}

QWidget* WinK3::control(const QString& name, int index) const {
    return form_ ? qobject_cast<QWidget*>(form_->object(name, index)) : nullptr;
}

// ---- Opening and closing -------------------------------------------------------------------------

void WinK3::Event_Open() {
    App* app = App::instance();
    if (app) app->SetColours(this);
    const quint32 edit = app ? argbOf(app->EditColour) : K3PanelModel::kRed;
    for (const char* n : {"StaticSplit", "StaticPlay", "StaticTXonTest", "StaticTXon", "StaticSubMode"})
        model_.setColour(QLatin1String(n), edit);
    if (app) {
        // Even rows (0, 2, ...) in the second list colour, odd ones in the first.
        ListMem->setRowColours(app->LBColour2, app->LBColour1);
        ListMemFixed->setRowColours(app->LBColour2, app->LBColour1);
    }

    plist prefs(prefsFile());
    const bool storedBounds = prefs.root->Exists(QStringLiteral("WinK3"));
    prefs.root->GetWindow(QStringLiteral("WinK3"), this);
    if (!storedBounds) WindowPlacement::PlaceNew(this);
    AutoActivate = prefs.root->GetBoolean(QStringLiteral("WinK3Auto"), false);
    TimerPeriod = prefs.root->GetInteger(QStringLiteral("YaesuPollTime"), 3000);
    for (int n = 1; n <= 12; ++n) {
        TxMacro[n] = TRCVR::TerminatedK3Macro(prefs.root->GetString(QStringLiteral("K3CmdMcr_%1").arg(n), QString()));
        BevelTXMcr(n)->setText(prefs.root->GetString(QStringLiteral("K3CmdMcrTxt_%1").arg(n), QStringLiteral("Mcr %1").arg(n)));
        ShortCut[n] = prefs.root->GetInteger(QStringLiteral("K3CmdSC_%1").arg(n), 0);
    }
    for (int n = 1; n <= 3; ++n)
        TxModeMacro[n] = TRCVR::TerminatedK3Macro(prefs.root->GetString(QStringLiteral("K3xModeMcr_%1").arg(n), QString()));
    // The defaults the reads added stay in memory: opening writes no settings.

    LoadMemoryPad();
    opened_ = true;
    KX3LayoutChange();
    ShowModel();
    WinInit();
}

void WinK3::closeEvent(QCloseEvent* e) {
    if (opened_) Event_Close();
    // The closed window goes; a new opening makes a new one.
    if (gWindow == this) gWindow = nullptr;
    e->accept();
}

void WinK3::Event_Close() {
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    prefs.root->SetWindow(QStringLiteral("WinK3"), this);
    prefs.root->SetBoolean(QStringLiteral("WinK3Auto"), AutoActivate);
    prefs.Save();
    SaveMemoryPad();
    opened_ = false;
}

// ---- Commands ------------------------------------------------------------------------------------

void WinK3::K3Write(const QByteArray& text) {
    if (!TRCVR::IsElecraft(TRCVR::TRXType)) return;
    if (auto* part = MainWindow::Get<WinMain_RigPorts>()) part->TRXWrite(text);
}

void WinK3::SetVFOB(double kHz) {
    // A radio sent somewhere outside the amateur bands would transmit where it must not.
    if (DXCC::QRGtoxBand(kHz) < 0) return;
    const qint64 hz = qRound64(kHz * 1000);
    if (auto* part = MainWindow::Get<WinMain_RigPorts>())
        part->TRXWrite("FB" + QByteArray::number(hz).rightJustified(11, '0') + ';');
}

void WinK3::WinInit() {
    using TRCVR::CatStep;
    QList<CatStep> steps;
    auto write = [&](const char* text, int pauseMs = 0) { steps.append({CatStep::Writer, QByteArray(text), pauseMs}); };
    if (!TRCVR::KX3isConnected) {
        write("MN032;MP;MN255;", 100);
        write("OM;");
    }
    for (const char* t : {"FB;", "PC;", "MG;", "CP;", "RA;", "PA;", "RA$;", "PA$;"})
        write(t);
    write("RVM;RVD;RVA;RVF;RVR;", 150);
    write("MN058;MP;MN255;", 150);
    write("KS;");
    // The pauses are steps of transceiver 1's queue: replies are taken up meanwhile, and the end of
    // the session drops what is left.
    QPointer<WinK3> self(this);
    TRCVR::CommandQueue(1).send(steps, [self](const CatStep& s) {
        if (!self) return;
        // The menu is recorded before it is asked, so the reply is read as its value.
        if (s.bytes.startsWith("MN032;MP")) TRCVR::K3LastMenuNumber = 32;
        if (s.bytes.startsWith("MN058;MP")) TRCVR::K3LastMenuNumber = 58;
        self->K3Write(s.bytes);
    });
}

void WinK3::TimerK3_Action() {
    TimerK3->setInterval(qMax(TimerPeriod, kMinPollMs));
    for (const char* t : {"IF;", "MD$;", "LK;", "LK$;", "FW$;", "FW;", "IS;", "IC;", "ML;", "RT;", "XT;", "RO;", "FI;"})
        K3Write(t);
}

void WinK3::TimerSM_Action() {
    K3Write("SM;");
    if (ModelPressed(QStringLiteral("BevelSub"))) K3Write("SM$;");
}

void WinK3::VFOAChanged(int previousButton) {
    LastIndex = previousButton;
}

void WinK3::KX3LayoutChange() {
    // The layout lives in the panel model, which outlives the window: a new window of a K3 starts
    // from the K3 layout, as a window made from its form does.
    const bool kx3 = TRCVR::KX3isConnected;
    model_.setText(QStringLiteral("Title"), kx3 ? QStringLiteral("Elecraft KX3") : QStringLiteral("Elecraft K3"));
    model_.setVisible(QStringLiteral("GroupK3"), !kx3);
    model_.setVisible(QStringLiteral("GroupKX3"), kx3);
    for (const char* n : {"GroupOptions", "StaticOptions", "PopSound", "BevelLink", "StaticBandLock"})
        model_.setVisible(QLatin1String(n), !kx3);
    model_.setText(QStringLiteral("BevelDiversity"), kx3 ? QStringLiteral("Tune") : QStringLiteral("Div."));
}

// ---- The model on the controls ---------------------------------------------------------------------

void WinK3::ShowModel() {
    for (const QString& name : model_.names())
        ShowItem(name);
}

void WinK3::ShowItem(const QString& name) {
    if (!opened_) return;
    const K3PanelModel::Item item = model_.item(name);
    if (name == QLatin1String("Title")) {
        setWindowTitle(item.text);
        return;
    }
    QWidget* w = nullptr;
    if (name.startsWith(QLatin1String("BevelBand"))) {
        // The band buttons' items carry the band's index; the buttons are in the bands' order.
        const int band = name.mid(9).toInt();
        const auto& bands = K3PanelModel::BandButtons();
        const auto it = std::find(bands.begin(), bands.end(), band);
        if (it != bands.end()) w = BevelBand(int(it - bands.begin()));
    } else {
        w = control(name);
    }
    if (!w) return;
    w->setVisible(item.visible);
    if (auto* label = qobject_cast<FormLabel*>(w)) {
        // The RIT and XIT marks keep their captions; the model only shows and hides them.
        if (name != QLatin1String("StaticRit") && name != QLatin1String("StaticXit")) label->setText(item.text);
        const FormDesign* row = form_->row(name);
        label->setTextColour(item.colour ? QColor::fromRgba(item.colour) : rgb(row && *row->colour ? row->colour : "000000"));
    } else if (auto* button = qobject_cast<QToolButton*>(w)) {
        // A button's item without a text keeps the caption of the form.
        if (!item.text.isEmpty()) button->setText(item.text);
        button->setCheckable(true);
        button->setChecked(item.pressed);
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        if (!item.text.isEmpty()) box->setTitle(item.text);
    }
}

QString WinK3::ModelText(const QString& name) const {
    return model_.text(name);
}

bool WinK3::ModelPressed(const QString& name) const {
    return model_.pressed(name);
}

double WinK3::LabelNumber(const QString& name) const {
    QString t = model_.text(name);
    t.remove(QLatin1Char('.')).remove(QLatin1Char(',')).remove(QLatin1Char('\''));
    return TRCVR::LeadingNumber(t.toLatin1());
}

// ---- Keys, mouse and the Window menu ------------------------------------------------------------------

bool WinK3::Event_KeyDown(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
    // Command is Ctrl, Option is Alt and Control is Meta here; the codes are those the macro editor
    // stores, so settings files carry over.
    int m = 0;
    if (modifiers & Qt::ControlModifier)
        m = 1000;
    else if (modifiers & Qt::AltModifier)
        m = 2000;
    else if (modifiers & Qt::MetaModifier)
        m = 3000;
    const bool shift = modifiers & Qt::ShiftModifier;
    // The character: with a modifier the typed text is often a control character, so it comes
    // from the key, unshifted (Shift is the 32 taken off the modifier's part).
    int ch = 0;
    if (m > 0) {
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
            ch = qtKey - Qt::Key_A + 'a';
        else if (qtKey > 32 && qtKey < 127)
            ch = qtKey;
        if (shift) m -= 32;
    } else if (!text.isEmpty()) {
        ch = text.at(0).unicode();
    }
    if (ch > 32) {
        const int code = m + ch;
        for (int n = 1; n <= 12; ++n)
            if (ShortCut[n] == code) {
                ++macrosSent_;
                K3Write(TRCVR::TerminatedK3Macro(TxMacro[n]).toLatin1());
                break;
            }
    }
    static const std::pair<int, const char*> keys[] = {
        {Qt::Key_F1, "SWT21;IC;"}, {Qt::Key_F2, "SWT31;IC;"}, {Qt::Key_F3, "SWT35;IC;"}, {Qt::Key_F4, "SWT39;IC;"}};
    for (const auto& [key, command] : keys)
        if (qtKey == key) {
            K3Write(command);
            return true;
        }
    return false;
}

void WinK3::keyPressEvent(QKeyEvent* e) {
    // A key that a control with the focus passed on was the panel's already.
    QWidget* focus = QApplication::focusWidget();
    const bool fromControl = focus && focus != this && isAncestorOf(focus);
    if (fromControl || !PanelKey(this, e)) QMainWindow::keyPressEvent(e);
}

void WinK3::Event_MouseEnter() {
    if (!AutoActivate) return;
    show();
    raise();
    activateWindow();
}

void WinK3::enterEvent(QEnterEvent* e) {
    Event_MouseEnter();
    QMainWindow::enterEvent(e);
}

void WinK3::Event_EnableMenuItems() {
    if (MenuBar1* bar = MenuBar1::instance()) bar->setChecked(QStringLiteral("Window_AutoActivate"), AutoActivate);
}
