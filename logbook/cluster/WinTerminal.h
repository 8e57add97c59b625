#pragma once

// The telnet DX-cluster terminal window: a node chosen from the node list, a plain TCP text
// connection with automatic log-in, keep-alive probe and reconnection, the text reader that routes
// each received line, the command line and eight command macros, and the alert-mail socket's
// reports. Several may be open: number 1 is the default terminal, 2 to 100 further ones.

#include "common/ui/ControlArray.h"
#include "common/ui/ToolWindow.h"
#include "logbook/cluster/Cluster.h"
#include "logbook/cluster/ClusterMail.h"
#include "logbook/cluster/ClusterReader.h"
#include "logbook/cluster/ReconnectPolicy.h"
#include "logbook/cluster/SkimmerFilter.h"
#include "logbook/cluster/SpotWindowBuilder.h"

#include <QColor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QAbstractSocket>

#include <array>
#include <deque>
#include <optional>
#include <vector>

class FormBuilder;
class QComboBox;
class plistDict;
class QLineEdit;
class QPushButton;
class QTcpSocket;
class OutputArea;
class QTimer;
class QToolButton;
class SMTPsecure;
struct Piece;
struct SpotEnvironment;
struct SpotOptions;
namespace AlertMail {
class Queue;
}

class WinTerminal : public ToolWindow<WinTerminal> {
    Q_OBJECT
public:
    explicit WinTerminal(QWidget* parent = nullptr);
    ~WinTerminal() override;

    // ---- Opening (the application's window commands and the main window's start-up) ----------
    // Shows the default terminal (creating it), then, with a log open, gives it number 1, its node
    // row and bounds, and presses Connect when auto-connect is on. Null when it could not open.
    // `byItself`: the program reopens it on its own, so it comes up without the keyboard.
    static WinTerminal* OpenDefault(plistDict* settings = nullptr, bool byItself = false);
    // A further terminal with the lowest free number from 2 to 100; null when all are taken.
    static WinTerminal* OpenNew();
    // Number `n` as the start-up reopens it; `settings` is the settings tree the start-up reads the
    // node rows and bounds from (none: the settings file).
    static WinTerminal* OpenNumbered(int n, plistDict* settings = nullptr, bool byItself = false);
    // The open terminal windows, and the default one (number 1) when it is open. Asking never opens
    // a window.
    static QList<WinTerminal*> Open();
    static WinTerminal* Default();
    // The socket of the default terminal: connected, and a write to it (nothing without one).
    static bool TCPConnected();
    static void TCPWrite(const QByteArray& bytes);
    // Every terminal's timers run at this fraction of their periods (tests); 1 is real time.
    static void setTimeScale(double scale);

    // ---- Properties ----------------------------------------------------------------------------
    std::array<bool, 13> ShowBand{};
    std::array<bool, 4> ShowMode{};
    std::array<bool, 8> ShowCont{};
    std::array<bool, 8> ShowDXCont{};
    qint32 volume = 0;
    bool ShowDX = false, ShowWWV = false, ShowAnn = false, AutoConnect = false;
    std::array<QString, 9> Macro{};
    QStringList AnnCalls;
    bool ModeNotWkd = false, ModeNotCfd = false, BandNotWkd = false, BandNotCfd = false, NeverWkd = false,
         NeverCfd = false, FromList = false;
    QString eMailAddress;
    bool BandModeNotWkd = false, BandModeNotCfd = false;
    bool& SMTPError = mail_.SMTPError;
    bool& MailSentOkay = mail_.MailSentOkay;
    bool UseEmailAlert = false, UseGrowlAlert = false, OrgAutoConnect = false, KeepAlive = false,
         IotaNotWkd = false, IotaNotCfd = false;
    qint32 Style = 0;
    bool DoNotRead = false, ShowTalk = false, NewOnesOnly = false, LoTWonly = false;
    qint32 myindex = 0;
    QColor blue{0, 0, 0}, red{0, 0, 0}, yellow{0, 0, 0}, magenta{0, 0, 0}, lightred{0, 0, 0}, green{0, 0, 0},
        darkgreen{0, 0, 0};
    QString ClusterInitCmd;
    bool MarkForDxMarathon = false, AnnounceDxMarathon = false, AnnounceDxMarathonPerBand = false,
         SpotInExtraWindow = false;
    bool CollectorInit() const { return CollectorInit_; }
    const std::vector<Cluster>& DXClusterList() const { return DXCluster; }

    // ---- Controls ------------------------------------------------------------------------------
    QLineEdit* EditCmd = nullptr;
    QPushButton* PushConnect = nullptr;
    QComboBox* PopCluster = nullptr;
    OutputArea* EditIn = nullptr;
    QTcpSocket* TCP = nullptr;
    QTimer* TimerKeepAlive = nullptr;
    SMTPsecure* SMTPsecure_ = nullptr; // the alert-mail socket ("SMTPsecure")
    QTimer* TimerOutput = nullptr;
    QTimer* TimerCollectorInit = nullptr;
    ControlArray<QPushButton> PushDX{QStringLiteral("PushDX")};
    QToolButton* BevelEdit = nullptr;

    // ---- Connection ----------------------------------------------------------------------------
    // The opening's automatic connect: with auto-connect on, connects as the connect button does,
    // as soon as the nodes' passwords are in, whatever state the button is in.
    void ConnectAtOpen();
    // The nodes' passwords have been read (or the keyring gave up); connecting waits for them.
    bool PasswordsRead() const { return passwordsRead_; }
    void PushConnect_Action();
    void PopCluster_Change();
    void TCP_Connected();
    void TCP_Error();
    void TCP_DataAvailable();
    void TimerKeepAlive_Action();
    // Why the last connection or attempt ended, in words ("the node refused the connection",
    // "host not found", "timed out, ...", "closed by the node", "closed by the operator").
    QString EndReason() const;

    // ---- Command line and macros -----------------------------------------------------------------
    bool EditCmd_KeyDown(const QString& key);
    void EditCmd_GotFocus();
    void PushDX_Action(int index);
    void BevelEdit_Action();
    void TimerCollectorInit_Action();
    void TimerOutput_Action();
    // The text with every line end (CR LF, CR or LF) as CR LF.
    static QString CrLfLineEnds(const QString& text);
    // Writes bytes to the node (nothing when the socket is not open).
    void Send(const QByteArray& bytes);

    // ---- Alert mail ------------------------------------------------------------------------------
    void SMTPsecure_Error();
    void SMTPsecure_MailSent();
    void SMTPsecure_ServerError(int code, const QString& message);

    // ---- Lifecycle -------------------------------------------------------------------------------
    // Reads the settings; false (after the message) when no log is open, and the window closes.
    bool Event_Open();
    void Event_Close();

    // ---- Reader ----------------------------------------------------------------------------------
    void ReadTCP();
    // Appends text to the output area; colour 0 (or none) is the scheme's cluster text colour, which
    // never takes `Style`. Bytes are shown as UTF-8 when valid, else Latin-1.
    void AddText(const QByteArray& text, const QColor& colour = {});
    void AddText(const QString& text, const QColor& colour = {});
    // A line's pieces, as AddText gives each, taken by the output area as one change.
    void AddPieces(const std::vector<Piece>& pieces);
    void CheckForWWV(const QByteArray& line);
    void CheckForAnn(const QByteArray& line);
    void CheckForTalk(const QByteArray& line);
    // The spot analysis of a line: a DX spot anywhere in it, and a show-DX reply line.
    void CheckForDX(const QByteArray& line);
    void CheckDX(const QByteArray& line);
    // The options and surroundings the analysis of this terminal's lines reads.
    SpotOptions spotOptions() const;
    SpotEnvironment spotEnvironment(bool hiddenList) const;
    // The spot analysis keeps the log connected through a burst of lines; a second after the last
    // read of any terminal it is closed.
    static void CloseLogSoon();
    // Lines the output area keeps; older ones are dropped.
    static constexpr int kOutputLines = 5000;
    // The reader's bounds: the socket's buffer, a read, the bytes of the lines waiting to be
    // routed (some seconds of a busy node; beyond them the oldest are skipped, with a note), how
    // long a line may wait (an older one is skipped and counted in the same note, so what the node
    // sends after a flood is shown at once; a few lines left waiting when the window was busy for a
    // moment are no flood and are all shown), and the time one turn of the event loop may take.
    static constexpr qint64 kReadBuffer = 256 * 1024;
    static constexpr qint64 kReadSlice = 16 * 1024;
    static constexpr qint64 kBacklogBytes = 256 * 1024;
    static constexpr qint64 kBacklogAgeMs = 500;
    static constexpr size_t kBacklogAgeFloorLines = 64;
    static constexpr int kReadTurnMs = 12;
    // Lines read but not routed yet, and their bytes.
    size_t backlogSize() const { return backlog_.size(); }
    qint64 backlogBytes() const { return backlogBytes_; }
    // Something waits for a reading turn that the busy log put off: bytes not yet read, or lines
    // read but not routed (the socket may hold nothing more, so its bytes alone do not tell).
    bool HeldBack() const;

    // ---- Skimmer filter and year queries --------------------------------------------------------
    bool ShowSkimmer(const QString& message, const QString& spotter, const QString& call, double frequency,
                     const QString& mode, const std::optional<QDateTime>& time = std::nullopt);
    bool DxNewThisYear(int country) const;
    bool ZoneNewThisYear(int zone) const;
    bool DxNewThisYearBand(int country, const QString& band) const;
    bool ZoneNewThisYearBand(int zone, const QString& band) const;

    // The built-in and stored nodes (row i of PopCluster is element i).
    std::vector<Cluster> DXCluster;

signals:
    // A connection attempt was started (tests count them).
    void connectRequested();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    void connectTo(); // one attempt, when none is running (once the passwords are in)
    void connectNow(); // the connect button's connect
    void loadPasswords();
    void connectionEnded();
    void keepAliveFinish();
    void setConnectedDisplay();
    void routeLine(const QByteArray& line);
    // The node has sent nothing for the prompt pause since the reader saw a password prompt.
    void promptPauseEnded();
    // Bytes the system holds for the socket that it has not read yet.
    bool unreadBytes() const;
    // The end of a line the last connection left unfinished, after the lines still waiting.
    void showLeftover(const QByteArray& text);
    // Whether the line's routing would build the DX spot window: it then waits at the front of the
    // backlog while windows_ builds it.
    bool reachesSpotWindow(const QByteArray& line) const;
    void readSoon();
    void dropOldest(qint64 now);
    void noteSkipped(bool now);
    AlertMail::Queue& alertMail();
    int period(int ms) const;
    QString suffix() const;

    FormBuilder* form_ = nullptr;
    AlertMail::Queue* alertMail_ = nullptr;
    // The id of this terminal's last spot-alert notification: the next one takes its place.
    uint GrowlId_ = 0;
    ClusterReader reader_;
    struct Waiting {
        QByteArray line;
        qint64 readAt = 0; // when it was read, ms since the epoch of the program's clock
        bool leftover = false; // an unfinished line of an ended connection: shown, not routed
    };
    QTimer* promptPause_ = nullptr; // times the node's pause at a prompt (the reader measures it)
    bool startUpWaited_ = false;    // the start-up command waited once for unread bytes
    std::deque<Waiting> backlog_;
    qint64 backlogBytes_ = 0;
    qint64 readAt_ = 0; // the time of the read being taken apart
    qint64 skipped_ = 0;
    QElapsedTimer skippedNote_;
    bool readScheduled_ = false;
    SpotWindowBuilder windows_{this, [this] { readSoon(); }};
    ReconnectPolicy policy_;
    QElapsedTimer monotonic_;
    ClusterMail::Flags mail_;
    bool DataToRead = false;
    bool CollectorInit_ = false;
    bool endReported_ = true;
    std::optional<QAbstractSocket::SocketError> endWhy_;
    bool endedByOperator_ = false; // the end of the current attempt or connection was handled
    bool closing_ = false;
    bool opened_ = false;
    bool passwordsRead_ = false;
    bool loadingPasswords_ = false;
    bool connectWaiting_ = false; // a connect asked for before the passwords were in
    bool passwordsJustRead_ = false; // the connect running now is the one the read was for
    // The nodes whose passwords the keyring did not give (their keys, with its reason), and those
    // of them the operator has been told of.
    QHash<QString, QString> passwordsUnread_;
    QSet<QString> toldUnread_;
    bool unlockWatched_ = false; // those unread are read again at the keyring's unlock
};
