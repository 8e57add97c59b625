// The terminal window's form, its registry of open windows and the connection to the node.
#include "logbook/cluster/WinTerminal.h"

#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/Resets.h"
#include "common/platform/SMTPsecure.h"
#include "common/ui/FormBuilder.h"
#include "logbook/app/App.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/ClusterWindows.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include "common/ui/OutputArea.h"
#include <QTimer>
#include <QToolButton>

namespace {

double gScale = 1;
QList<QPointer<WinTerminal>> gOpen;

void closeAll() {
    const QList<QPointer<WinTerminal>> open = gOpen;
    for (const QPointer<WinTerminal>& t : open)
        if (t) delete t.data();
    gOpen.clear();
}

const Resets::Registration kReset(QStringLiteral("WinTerminal"), [] {
    closeAll();
    gScale = 1;
});
// Shown as the telnet window commands open terminals (number 1 for instance 0); open while terminal
// number 1 is, from its opening to its close, shown or hidden; closed with the other windows.
const bool kRegistered = [] {
    Windows::Register(QStringLiteral("WinTerminal"),
                      {[](int n) { WinTerminal::OpenNumbered(qMax(1, n)); },
                       [] { return WinTerminal::Default() && WinTerminal::Default()->isVisible(); },
                       &closeAll, [] { return WinTerminal::Default() != nullptr; }});
    return true;
}();

using K = FormKind;
namespace F = FormFlag;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "EditCmd", .kind = K::TextField, .rect = {5, 122, 432, 20}, .anchors = "L R B", .tab = 0, .font = {12}, .fill = "CFD5FF"},
    {.name = "PushConnect", .kind = K::PushButton, .rect = {570, 122, 90, 20}, .anchors = "R B", .tab = 2, .font = {12}, .text = "Connect"},
    {.name = "PopCluster", .kind = K::Popup, .rect = {443, 122, 120, 20}, .anchors = "R B", .tab = 3, .font = {12}},
    {.name = "EditIn", .kind = K::OutputArea, .rect = {0, 0, 667, 110}, .anchors = "L T R B", .tab = 4, .font = {12, "Andale Mono"}, .flags = F::ReadOnly, .colour = "000000", .fill = "CEDCB9", .length = WinTerminal::kOutputLines},
    {.name = "PushDX", .index = 1, .kind = K::PushButton, .rect = {6, 152, 65, 20}, .anchors = "L B", .tab = 5, .font = {12}, .text = "Macro"},
    {.name = "PushDX", .index = 2, .kind = K::PushButton, .rect = {78, 152, 65, 20}, .anchors = "L B", .tab = 6, .font = {12}, .text = "Macro"},
    {.name = "PushDX", .index = 3, .kind = K::PushButton, .rect = {150, 152, 65, 20}, .anchors = "L B", .tab = 7, .font = {12}, .text = "Macro"},
    {.name = "PushDX", .index = 4, .kind = K::PushButton, .rect = {222, 152, 65, 20}, .anchors = "L B", .tab = 8, .font = {12}, .text = "Macro"},
    {.name = "PushDX", .index = 5, .kind = K::PushButton, .rect = {294, 152, 65, 20}, .anchors = "L B", .tab = 9, .font = {12}, .text = "Macro"},
    {.name = "PushDX", .index = 6, .kind = K::PushButton, .rect = {366, 152, 65, 20}, .anchors = "L B", .tab = 10, .font = {12}, .text = "Macro"},
    {.name = "PushDX", .index = 7, .kind = K::PushButton, .rect = {438, 152, 65, 20}, .anchors = "L B", .tab = 11, .font = {12}, .text = "Macro"},
    {.name = "PushDX", .index = 8, .kind = K::PushButton, .rect = {510, 152, 65, 20}, .anchors = "L B", .tab = 12, .font = {12}, .text = "Macro"},
    {.name = "BevelEdit", .kind = K::BevelButton, .rect = {594, 152, 60, 20}, .anchors = "L B", .tab = 13, .font = {12}, .align = Qt::AlignCenter, .text = "Edit"},
    {.name = "TCP", .kind = K::TCPSocket, .value = Cluster::kDefaultPort},
    {.name = "TimerKeepAlive", .kind = K::Timer, .value = 10000},
    {.name = "TimerOutput", .kind = K::Timer, .flags = F::SingleShot, .value = 2000},
    {.name = "TimerCollectorInit", .kind = K::Timer, .flags = F::SingleShot, .value = 4000},
};
// clang-format on

const QString kReconnecting = QStringLiteral("Reconnecting ...");

} // namespace

WinTerminal::WinTerminal(QWidget* parent)
    : ToolWindow(parent) {
    setObjectName(QStringLiteral("WinTerminal"));
    setAttribute(Qt::WA_DeleteOnClose);
    monotonic_.start();
    policy_.setScale(gScale);
    buildForm();
    gOpen << this;
}

WinTerminal::~WinTerminal() {
    closing_ = true;
    gOpen.removeAll(QPointer<WinTerminal>(this));
    gOpen.removeAll(QPointer<WinTerminal>());
    if (TCP) TCP->disconnect(this);
}

void WinTerminal::setTimeScale(double scale) {
    gScale = scale > 0 ? scale : 1;
}

int WinTerminal::period(int ms) const {
    return qMax(1, qRound(ms * gScale));
}

QList<WinTerminal*> WinTerminal::Open() {
    QList<WinTerminal*> out;
    for (const QPointer<WinTerminal>& t : gOpen)
        if (t && t->opened_ && !t->closing_) out << t.data();
    return out;
}

WinTerminal* WinTerminal::Default() {
    for (WinTerminal* t : Open())
        if (t->myindex == 1) return t;
    return nullptr;
}

bool WinTerminal::TCPConnected() {
    WinTerminal* t = Default();
    return t && t->TCP->state() == QAbstractSocket::ConnectedState;
}

void WinTerminal::TCPWrite(const QByteArray& bytes) {
    if (WinTerminal* t = Default()) t->Send(bytes);
}

void WinTerminal::buildForm() {
    QWidget* content =
        ClusterWindows::MakeContent(this, QStringLiteral("WinTerminalContent"), {667, 180}, {595, 64});
    setWindowTitle(Localisations::Title_TelnetDXClusterTerminal());

    const FormBinding bindings[] = {
        {"EditCmd", EditCmd},
        {"PushConnect", PushConnect},
        {"PopCluster", PopCluster},
        {"EditIn", EditIn},
        {"PushDX", PushDX},
        {"BevelEdit", BevelEdit},
        {"TCP", TCP},
        {"TimerKeepAlive", TimerKeepAlive},
        {"TimerOutput", TimerOutput},
        {"TimerCollectorInit", TimerCollectorInit},
    };
    form_ = new FormBuilder(content, QSize(667, 180), this);
    form_->buildWindow("WinTerminal", kDesign, bindings);

    EditIn->setFrameShape(QFrame::NoFrame);
    EditCmd->installEventFilter(this);
    // What the node sends waits in the system's buffer while the window works through its lines:
    // a node faster than the window meets back-pressure, not a growing heap.
    TCP->setReadBufferSize(kReadBuffer);

    // The alert-mail socket: TLS negotiated, secure connection off until the spot analysis sets it.
    SMTPsecure_ = new SMTPsecure(this);
    SMTPsecure_->setObjectName(QStringLiteral("SMTPsecure"));
    SMTPsecure_->ConnectionType = 1;
    SMTPsecure_->Secure = false;

    // Row 0: the built-in node, until the opening reads the node list.
    DXCluster = {
        Cluster{QStringLiteral("Local node"), QStringLiteral("localhost"), Cluster::kDefaultPort, {}, {}}};
    PopCluster->clear();
    PopCluster->addItem(DXCluster[0].name);
    PopCluster->setCurrentIndex(0);
    TCP->setProperty("Address", DXCluster[0].address);
    TCP->setProperty("Port", DXCluster[0].port);

    connect(PushConnect, &QPushButton::clicked, this, &WinTerminal::PushConnect_Action);
    connect(PopCluster, &QComboBox::currentIndexChanged, this, &WinTerminal::PopCluster_Change);
    connect(TCP, &QTcpSocket::connected, this, &WinTerminal::TCP_Connected);
    // One report per end: a failed attempt gives an error, a closed link "disconnected" (often
    // after a "remote host closed" error); the first of them is the end.
    connect(TCP, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (!endWhy_) endWhy_ = e;
        connectionEnded();
    });
    connect(TCP, &QTcpSocket::disconnected, this, [this] { connectionEnded(); });
    connect(TCP, &QTcpSocket::readyRead, this, &WinTerminal::TCP_DataAvailable);
    connect(TimerKeepAlive, &QTimer::timeout, this, &WinTerminal::TimerKeepAlive_Action);
    connect(TimerOutput, &QTimer::timeout, this, &WinTerminal::TimerOutput_Action);
    connect(TimerCollectorInit, &QTimer::timeout, this, &WinTerminal::TimerCollectorInit_Action);
    TimerKeepAlive->setInterval(period(10000));
    TimerOutput->setInterval(period(2000));
    // It judges a pause of the node too: fired early, it would cut a line the node is still sending.
    TimerOutput->setTimerType(Qt::PreciseTimer);
    TimerCollectorInit->setInterval(period(4000));
    PushDX.connectAll(&QPushButton::clicked, this, [this](int i, bool) { PushDX_Action(i); });
    connect(BevelEdit, &QToolButton::clicked, this, &WinTerminal::BevelEdit_Action);
    connect(SMTPsecure_, &SMTPsecure::error, this, &WinTerminal::SMTPsecure_Error);
    connect(SMTPsecure_, &SMTPsecure::mailSent, this, &WinTerminal::SMTPsecure_MailSent);
    connect(SMTPsecure_, &SMTPsecure::serverError, this, &WinTerminal::SMTPsecure_ServerError);

    reader_.onLine = [this](const QByteArray& line) {
        if (TimerOutput->isActive()) TimerOutput->start();
        backlog_.push_back({line, readAt_});
        backlogBytes_ += line.size();
    };
    reader_.send = [this](const QByteArray& bytes) { Send(bytes); };
    promptPause_ = new QTimer(this);
    promptPause_->setSingleShot(true);
    // A coarse timer may fire a twentieth early, inside a pause the node makes mid-line; the
    // reader measures the silence itself all the same.
    promptPause_->setTimerType(Qt::PreciseTimer);
    promptPause_->setInterval(period(ClusterReader::kPromptPauseMs));
    reader_.setPromptPause(period(ClusterReader::kPromptPauseMs));
    connect(promptPause_, &QTimer::timeout, this, &WinTerminal::promptPauseEnded);
    reader_.onNamePrompt = [this] {
        // The start-up command follows every log-in, also one within the last one's collecting
        // period, which the new one's starts over.
        TimerCollectorInit->setInterval(period(4000));
        startUpWaited_ = false;
        TimerCollectorInit->setSingleShot(true);
        TimerCollectorInit->start();
    };
}

bool WinTerminal::eventFilter(QObject* watched, QEvent* e) {
    if (watched == EditCmd) {
        if (e->type() == QEvent::FocusIn) EditCmd_GotFocus();
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                EditCmd_KeyDown(QStringLiteral("\r"));
                return true;
            }
            // The command line keeps the focus: Ctrl+End there brings the output to its newest line.
            if (k->key() == Qt::Key_End && (k->modifiers() & Qt::ControlModifier)) {
                EditIn->scrollToEnd();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void WinTerminal::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    if (BevelEdit) BevelEdit->setVisible(width() > 665);
}

void WinTerminal::enterEvent(QEnterEvent* e) {
    QMainWindow::enterEvent(e);
    if (EditCmd) EditCmd->setFocus();
}

void WinTerminal::closeEvent(QCloseEvent* e) {
    // Closing is never refused; the socket goes first.
    if (!closing_) {
        closing_ = true;
        TimerKeepAlive->stop();
        TCP->abort();
        Event_Close();
    }
    e->accept();
}

// ---- Connection ---------------------------------------------------------------------------------

void WinTerminal::Send(const QByteArray& bytes) {
    if (TCP->state() == QAbstractSocket::ConnectedState) TCP->write(bytes);
}

void WinTerminal::connectTo() {
    // A password the keyring did not give (locked, its unlock cancelled) is asked for again at the
    // next connect: the keyring may have been unlocked meanwhile.
    if (passwordsRead_ && !passwordsJustRead_ && !passwordsUnread_.isEmpty()) passwordsRead_ = false;
    // The log-in needs the node's password: the attempt waits until the keyring has answered.
    if (!passwordsRead_) {
        connectWaiting_ = true;
        loadPasswords();
        return;
    }
    // One connection or attempt at a time.
    if (TCP->state() != QAbstractSocket::UnconnectedState) return;
    const qint64 now = monotonic_.elapsed();
    if (!policy_.mayAttempt(now)) return;
    policy_.attemptStarted(now);
    endReported_ = false;
    const int row = qMax(0, PopCluster->currentIndex());
    if (row < int(DXCluster.size())) {
        const Cluster& node = DXCluster[size_t(row)];
        reader_.setNode(node.LogInName.toUtf8(), node.Password.toUtf8());
        // A node whose password the keyring did not give logs in without it: its password prompt
        // gets nothing, and the operator hears why once.
        const QString key = node.CredentialKey();
        if (const auto unread = passwordsUnread_.constFind(key);
            unread != passwordsUnread_.cend() && node.Password.isEmpty() && !toldUnread_.contains(key)) {
            toldUnread_.insert(key);
            Notice(Localisations::Msg_Nodepasswordnotread_().arg(node.name.isEmpty() ? node.address : node.name, *unread));
        }
    }
    showLeftover(reader_.startConnection(AutoConnect));
    promptPause_->stop();
    // The last connection's start-up command, if it has not gone yet, is no part of this one's
    // log-in (its name prompt starts its own).
    if (TimerCollectorInit->isActive() && TimerCollectorInit->interval() == period(4000)) TimerCollectorInit->stop();
    endWhy_.reset();
    endedByOperator_ = false;
    qCDebug(lcCluster) << "connecting to" << TCP->property("Address").toString()
                       << TCP->property("Port").toInt();
    emit connectRequested();
    TCP->connectToHost(TCP->property("Address").toString(), quint16(TCP->property("Port").toInt()));
}

void WinTerminal::connectNow() {
    AutoConnect = OrgAutoConnect;
    // The operator's own press waits for no back-off; a silent link still open is dropped
    // first, so there is never a second connection.
    policy_.clear();
    if (TCP->state() != QAbstractSocket::UnconnectedState) TCP->abort();
    connectTo();
    EditCmd->setFocus();
}

void WinTerminal::PushConnect_Action() {
    if (PushConnect->text().compare(QStringLiteral("Connect"), Qt::CaseInsensitive) == 0) {
        connectNow();
        return;
    }
    connectWaiting_ = false;
    TimerKeepAlive->stop();
    const bool alreadyEnded = endReported_;
    endedByOperator_ = true;
    if (TCP->state() == QAbstractSocket::ConnectedState)
        TCP->disconnectFromHost();
    else
        TCP->abort();
    policy_.clear();
    // The end of a link that had already ended is shown all the same.
    if (alreadyEnded)
        TCP_Error();
    else
        connectionEnded();
}

void WinTerminal::PopCluster_Change() {
    const int i = PopCluster->currentIndex();
    if (i < 0 || i >= int(DXCluster.size())) return;
    TCP->setProperty("Address", DXCluster[size_t(i)].address);
    TCP->setProperty("Port", DXCluster[size_t(i)].port);
}

void WinTerminal::setConnectedDisplay() {
    setWindowTitle(Localisations::Title_Connectedto() + u' ' + PopCluster->currentText());
    PushConnect->setText(QStringLiteral("Disconnect"));
    PopCluster->setVisible(false);
}

void WinTerminal::TCP_Connected() {
    policy_.connected(monotonic_.elapsed());
    TCP->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    setConnectedDisplay();
    KeepAlive = true;
    TimerKeepAlive->setInterval(period(60000));
    TimerKeepAlive->setSingleShot(false);
    TimerKeepAlive->start();
}

void WinTerminal::connectionEnded() {
    if (endReported_ || closing_) return;
    endReported_ = true;
    policy_.ended(monotonic_.elapsed());
    // The unfinished line the node left goes before the note, when nothing read waits before it.
    promptPause_->stop();
    if (!HeldBack()) AddText(reader_.takePartial());
    AddText(QStringLiteral("\r*** ") + Localisations::Title_Disconnected() + QStringLiteral(": ") + EndReason() +
            u'\r');
    TCP_Error();
}

void WinTerminal::TCP_Error() {
    if (closing_ || !PushConnect) return;
    setWindowTitle(TimerKeepAlive->isActive() ? Localisations::Title_Connection_Error()
                                              : Localisations::Title_Disconnected());
    PushConnect->setText(QStringLiteral("Connect"));
    PopCluster->setVisible(true);
    if (OrgAutoConnect) {
        const bool running = TimerKeepAlive->isActive();
        TimerKeepAlive->setInterval(period(10000));
        if (running) TimerKeepAlive->start();
    } else {
        TimerKeepAlive->stop();
    }
}

void WinTerminal::TCP_DataAvailable() {
    App* app = App::instance();
    if (DoNotRead || (app && app->DoNotUseDB)) {
        // Held back, but the node is alive.
        DataToRead = true;
        KeepAlive = true;
        return;
    }
    ReadTCP();
}

void WinTerminal::TimerKeepAlive_Action() {
    if (KeepAlive) {
        Send("\r\n"); // a closed socket takes nothing; its end was reported once already
        keepAliveFinish();
        return;
    }
    PushConnect->setText(QStringLiteral("Connect"));
    // A link that stayed silent after its probe is dead: it is dropped, so a reconnection is not
    // blocked by a half-open socket.
    if (!endWhy_) endWhy_ = QAbstractSocket::SocketTimeoutError;
    if (TCP->state() != QAbstractSocket::UnconnectedState) TCP->abort();
    connectionEnded();
    if (!OrgAutoConnect) {
        keepAliveFinish();
        return;
    }
    setWindowTitle(kReconnecting);
    TimerKeepAlive->setInterval(period(5000));
    if (!TimerKeepAlive->isActive()) TimerKeepAlive->start();
    // The pause lets data arrive; the rest of the tick follows it.
    QTimer::singleShot(period(100), this, [this] {
        App* app = App::instance();
        const bool network = !app || !app->networkAvailable || app->networkAvailable();
        if (network) {
            AutoConnect = OrgAutoConnect;
            connectTo();
            EditCmd->setFocus();
        }
        keepAliveFinish();
    });
}

void WinTerminal::keepAliveFinish() {
    if (windowTitle().compare(kReconnecting, Qt::CaseInsensitive) == 0 && KeepAlive &&
        TCP->state() == QAbstractSocket::ConnectedState) {
        setConnectedDisplay();
        TimerKeepAlive->setInterval(period(60000));
    }
    KeepAlive = false;
}

QString WinTerminal::EndReason() const {
    if (endedByOperator_) return QStringLiteral("closed by the operator");
    switch (endWhy_.value_or(QAbstractSocket::UnknownSocketError)) {
    case QAbstractSocket::ConnectionRefusedError: return QStringLiteral("the node refused the connection");
    case QAbstractSocket::HostNotFoundError: return QStringLiteral("host not found");
    case QAbstractSocket::SocketTimeoutError: return QStringLiteral("timed out, the node did not answer");
    case QAbstractSocket::RemoteHostClosedError: return QStringLiteral("closed by the node");
    case QAbstractSocket::NetworkError: return QStringLiteral("the network is unreachable");
    case QAbstractSocket::UnknownSocketError: return QStringLiteral("closed");
    default: return TCP->errorString();
    }
}
