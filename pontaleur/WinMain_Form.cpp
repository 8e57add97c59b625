// The router window as a form: its controls in creation order with their design values, and the
// handlers bound to their events.
#include "pontaleur/WinMain.h"

#include "common/ui/FormBuilder.h"
#include "pontaleur/KeyerSequencer.h"
#include "common/platform/LocalLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QSerialPort>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace pontaleur {

namespace {

using K = FormKind;
constexpr QSize kDesignSize(230, 300);
constexpr FormFont kFont{10};

// clang-format off
const FormDesign kDesign[] = {
    {.name = "IPCTalvor", .kind = K::LocalSocket, .text = "/tmp/Talvor"},
    {.name = "EditIn", .kind = K::TextArea, .rect = {4, 56, 222, 220}, .anchors = "L T R B", .tab = 2, .font = kFont, .flags = FormFlag::ReadOnly | FormFlag::PlainText | FormFlag::WordWrap, .colour = "000000", .fill = "CEDCB9", .length = 3000},
    {.name = "microKeyer", .kind = K::SerialPort, .value = 230400},
    {.name = "PopPort", .kind = K::Popup, .rect = {4, 4, 164, 22}, .anchors = "L T R", .tab = 0, .font = kFont, .selected = -1},
    {.name = "TimerMicroHam", .kind = K::Timer, .flags = FormFlag::Running, .value = 1000},
    {.name = "IPCMavrette", .kind = K::LocalSocket, .text = "/tmp/Mavrette"},
    {.name = "IPCFerrick7000", .kind = K::LocalSocket, .text = "/tmp/Ferrick7000"},
    {.name = "StaticTalvor", .kind = K::Label, .rect = {4, 281, 50, 14}, .anchors = "L B", .font = kFont, .text = "Talvor", .colour = "000000"},
    {.name = "StaticMavrette", .kind = K::Label, .rect = {56, 281, 54, 14}, .anchors = "L B", .font = kFont, .text = "Mavrette", .colour = "000000"},
    {.name = "StaticFerrick7K", .kind = K::Label, .rect = {112, 281, 56, 14}, .anchors = "L B", .font = kFont, .text = "Ferrick7K", .colour = "000000"},
    {.name = "StaticMicroKeyer", .kind = K::Label, .rect = {170, 281, 56, 14}, .anchors = "L B", .font = kFont, .text = "microHAM", .colour = "000000"},
    {.name = "CheckShowAll", .kind = K::CheckBox, .rect = {192, 2, 18, 16}, .anchors = "T R", .tab = 1, .font = kFont},
    {.name = "StaticText1", .kind = K::Label, .rect = {172, 17, 56, 13}, .anchors = "T R", .font = kFont, .align = Qt::AlignCenter, .text = "Show Cmds", .colour = "000000"},
    {.name = "BevelButton1", .kind = K::BevelButton, .rect = {4, 32, 50, 20}, .anchors = "L T", .font = kFont, .text = "CW"},
    {.name = "BevelButton2", .kind = K::BevelButton, .rect = {56, 32, 50, 20}, .anchors = "L T", .font = kFont, .text = "Voice"},
    {.name = "BevelButton3", .kind = K::BevelButton, .rect = {108, 32, 50, 20}, .anchors = "L T", .font = kFont, .text = "AFSK"},
    {.name = "BevelButton4", .kind = K::BevelButton, .rect = {160, 32, 50, 20}, .anchors = "L T", .font = kFont, .text = "FSK"},
};
// clang-format on

QPointer<WinMain>& current() {
    static QPointer<WinMain> w;
    return w;
}

} // namespace

WinMain* WinMain::instance() {
    return current().data();
}

WinMain::WinMain(QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("WinMain"));
    current() = this;
    quitProgram = [] { QCoreApplication::quit(); };
    BuildForm();
}

WinMain::~WinMain() {
    if (current() == this) current() = nullptr;
}

void WinMain::BuildForm() {
    setWindowTitle(QStringLiteral("Pontaleur"));
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("WinMainContent"));
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, rgb("F3FFE7"));
    content->setPalette(pal);
    content->setMinimumSize(230, 64);
    content->setMaximumSize(32000, 32000);
    content->resize(kDesignSize);
    setCentralWidget(content);

    const FormBinding bindings[] = {
        {"IPCTalvor", IPCTalvor},
        {"EditIn", EditIn},
        {"microKeyer", microKeyer},
        {"PopPort", PopPort},
        {"TimerMicroHam", TimerMicroHam},
        {"IPCMavrette", IPCMavrette},
        {"IPCFerrick7000", IPCFerrick7000},
        {"StaticTalvor", StaticTalvor},
        {"StaticMavrette", StaticMavrette},
        {"StaticFerrick7K", StaticFerrick7K},
        {"StaticMicroKeyer", StaticMicroKeyer},
        {"CheckShowAll", CheckShowAll},
        {"StaticText1", StaticText1},
        {"BevelButton1", BevelButton1},
        {"BevelButton2", BevelButton2},
        {"BevelButton3", BevelButton3},
        {"BevelButton4", BevelButton4},
    };
    form = new FormBuilder(content, kDesignSize, this);
    form->buildWindow("pontaleur::WinMain", kDesign, bindings);

    // The port's settings never change; DTR stays off (a pty refuses modem-line calls, which is
    // harmless).
    microKeyer->setFlowControl(QSerialPort::NoFlowControl);
    sequencer = new KeyerSequencer(
        [this](const QByteArray& b) {
            if (microKeyer->isOpen()) microKeyer->write(b);
        },
        this);

    connect(IPCTalvor, &LocalLink::connected, this, &WinMain::IPCTalvor_Connected);
    connect(IPCTalvor, &LocalLink::errorOccurred, this, &WinMain::IPCTalvor_Error);
    connect(IPCTalvor, &LocalLink::messageReceived, this, &WinMain::IPCTalvor_DataAvailable);
    connect(IPCMavrette, &LocalLink::connected, this, &WinMain::IPCMavrette_Connected);
    connect(IPCMavrette, &LocalLink::errorOccurred, this, &WinMain::IPCMavrette_Error);
    connect(IPCMavrette, &LocalLink::messageReceived, this, &WinMain::IPCMavrette_DataAvailable);
    connect(IPCFerrick7000, &LocalLink::connected, this, &WinMain::IPCFerrick7000_Connected);
    connect(IPCFerrick7000, &LocalLink::errorOccurred, this, &WinMain::IPCFerrick7000_Error);
    connect(IPCFerrick7000, &LocalLink::messageReceived, this, &WinMain::IPCFerrick7000_DataAvailable);
    connect(EditIn, &QTextEdit::textChanged, this, &WinMain::EditIn_TextChange);
    connect(microKeyer, &QSerialPort::readyRead, this, &WinMain::microKeyer_DataAvailable);
    connect(microKeyer, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError) keyerPortError();
    });
    // The operator's choice, also of the entry already chosen (that reopens the port).
    connect(PopPort, &QComboBox::activated, this, [this] { PopPort_Change(); });
    connect(TimerMicroHam, &QTimer::timeout, this, &WinMain::TimerMicroHam_Action);
    connect(BevelButton1, &QToolButton::clicked, this, &WinMain::BevelButton1_Action);
    connect(BevelButton2, &QToolButton::clicked, this, &WinMain::BevelButton2_Action);
    connect(BevelButton3, &QToolButton::clicked, this, &WinMain::BevelButton3_Action);
    connect(BevelButton4, &QToolButton::clicked, this, &WinMain::BevelButton4_Action);
}

} // namespace pontaleur
