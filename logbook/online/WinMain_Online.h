#pragma once

// The main window's online services: the LoTW, eQSL and Club Log accounts and exchanges, the
// look-ups of the call, the downloads, and the mail of the signed LoTW file. WinMain inherits this
// part; its HTTP sockets are HttpSockets over the form's socket controls.

#include "common/platform/HttpSocket.h"
#include "logbook/app/AskedHook.h"
#include "logbook/online/OnlineSettings.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QProcess;
class SMTPsecure;
class WinMain;

class WinMain_Online {
    OnlineSettings settings_;

public:
    // The accounts and choices the Preferences window sets: a copy of them, and the set it hands
    // back. The members below are their storage's names.
    OnlineSettings Settings() const { return settings_; }
    void TakeSettings(const OnlineSettings& settings) { settings_ = settings; }
    QString &LotWUser = settings_.LotWUser, &LotWPassWord = settings_.LotWPassWord,
            &LotWLastQSL = settings_.LotWLastQSL, &LotWLocation = settings_.LotWLocation,
            &LoTWSigningPW = settings_.LoTWSigningPW;
    bool &LoTWQSODeatails = settings_.LoTWQSODeatails, &LoTWOwnCallOnly = settings_.LoTWOwnCallOnly;
    QString &eQSLUser = settings_.eQSLUser, &eQSLPassWord = settings_.eQSLPassWord,
            &eQSLComment = settings_.eQSLComment, &eQSLLastQSL = settings_.eQSLLastQSL,
            &eQSLQTH = settings_.eQSLQTH;
    bool& eQSLuseNote = settings_.eQSLuseNote;
    // The open log's passwords (LoTW, eQSL, Club Log, the signing key) come from the keyring, a
    // round trip each, so the start-up reads them after the window's first paint. The log's opening
    // hands over how they are read: `read` asks the keyring and gives what puts them in place.
    // Whatever needs one of them calls NeedLogPasswords first: with the keyring's answers in hand
    // (in the handler of their readThen) it puts them in place then and there; else it asks the
    // keyring without waiting, and they are put in place in the answer's handler. AfterLogPasswords
    // runs a task once they are in (at once when they are); WithLogPasswords is true when they are
    // in now, and otherwise keeps `task` for then (dropped once `context` is gone) and asks for them.
    // A log opened meanwhile replaces the read and drops the tasks of the one before. Those the
    // keyring did not give (locked, its unlock cancelled) are not empty: they are read again at the
    // next need (Preferences opening, an upload) or at the keyring's unlock, whichever comes first,
    // and only what it gives then replaces them.
    void AwaitLogPasswords(std::function<std::function<void()>()> read);
    void NeedLogPasswords();
    void AfterLogPasswords(std::function<void()> task);
    bool WithLogPasswords(QObject* context, std::function<void()> task);
    bool LogPasswordsPending() const { return bool(passwordsRead_); }
    // The log ids of the QSOs that went into the last signed LoTW file and the last eQSL upload:
    // only these are marked when the run is confirmed, whether it was limited to the selection or
    // not, so a QSO logged meanwhile stays waiting.
    QList<qint64> QSLid, eQSLid;
    bool SMTPError = false, MailSentOkay = false;
    // The look-ups of the call: which service, whether their windows and locators are used, which
    // window keeps the focus.
    int& QRZmode = settings_.QRZmode;
    bool ShowQRZWin = false, ShowQRZLocator = false, UseQRZLocatorInMaps = false;
    bool QRZQSLKeepFocus = false, QRZInfoKeepFocus = false, StnGMKeepFocus = false;
    // Address of the QRZ web pages with its scheme (setting "QRZWebHost"; a value without a scheme
    // gets https).
    QString QRZWebHost = QStringLiteral("https://www.qrz.com");

    // ---- Sockets ------------------------------------------------------------------------------
    enum class Http { QRZ, QRZSub, QRZQSL, HamQTH, LoTWUser, eQSLUser, UCSDB, clubLog, eQSL };
    // The socket, made on first use over the form's control of the same name.
    HttpSocket& http(Http which);
    // The mail client of the LoTW mail; tests point its CA file at the test CA.
    SMTPsecure& smtp();
    // The signing program's process while it runs (nullptr otherwise).
    QProcess* tqslProcess() const { return tqsl_; }

    // The address of a service (settings "QRZWebHost", "eQSLURL", "ClublogURL", "TolvikURL") with
    // its scheme, https where the value has none, and no trailing slash.
    static QString ServiceAddress(const QString& key, const QString& fallback);
    static QString WithScheme(QString address);
    // The station page and QSL page of a call at the look-up service, the call percent-encoded.
    QUrl QRZStationPage(const QString& call) const;
    QUrl QRZQSLPage(const QString& call) const;
    // Requests them on their sockets (the look-up commands and the call analysis).
    void RequestQRZStationPage(const QString& call);
    void RequestQRZQSLPage(const QString& call);
    // The QSL-manager feed on its socket.
    void RequestFeed();
    // The feed's timer: with `allowed` and the network up, the feed is requested now and the timer
    // repeats it; otherwise the timer stops. Nothing while the form has no timer.
    void RunFeed(bool allowed);
    // The Club Log status line.
    void ShowClublogStatus(const QString& text, const QColor& colour);

    // ---- Menu commands ------------------------------------------------------------------------
    bool menu_QSOHamQTHcomLookup_Action();
    bool menu_MapsShowqrzcom_Action();
    bool menu_QSOMenu_AutoQTHcomLookup_Action();
    bool menu_QSOAutoqrzcomlookup_Action();
    bool menu_QSOFillLog_Action();
    bool menu_QSLShowqrzcom_Action();
    bool menu_QSLAutoqrzcomQSLLookup_Action();
    bool menu_QSLLotWin_Action();
    bool menu_QSLLotWout_Action();
    bool menu_QSLSendLotWQSlagn_Action();
    bool menu_QSLSendPaperQSLagn_Action();
    bool menu_QSLLOTwTQ8out_Action();
    bool menu_QSLeQSLout_Action();
    bool menu_QSLSendeQSLagn_Action();
    bool menu_QSLeQSLin_Action();
    bool menu_Menu_QSLMenu_QSL_eQSL_Direct_Out_Action();
    bool menu_LogClublogFullupload_Action();
    bool menu_LogClublogNewUpload_Action();

    // ---- Socket, process and mail events ------------------------------------------------------
    void HTTPQRZSub_PageReceived(const HttpSocket::Reply& reply);
    void HTTPQRZ_PageReceived(const HttpSocket::Reply& reply);
    void HTTPQRZ_Error(int code);
    void HTTPQRZQSL_PageReceived(const HttpSocket::Reply& reply);
    void HTTPQRZQSL_Error(int code);
    void HTTPHamQTH_PageReceived(const HttpSocket::Reply& reply);
    void HTTPLoTWUser_DownloadComplete(const HttpSocket::Reply& reply);
    void HTTPLoTWUser_Error(int code);
    void HTTPeQSLUser_DownloadComplete(const HttpSocket::Reply& reply);
    void HTTPeQSLUser_Error(int code);
    void HTTPclubLog_PageReceived(const HttpSocket::Reply& reply);
    void HTTPclubLog_Error(int code);
    void TimerUCSDB_Action();
    void HTTPUCSDB_PageReceived(const HttpSocket::Reply& reply);
    void HTTPUCSDB_HeadersReceived() {}
    void HTTPeQSL_Connected();
    bool HTTPeQSL_SendProgress(qint64 sent, qint64 left);
    void HTTPeQSL_PageReceived(const HttpSocket::Reply& reply);
    void HTTPeQSL_Error(int code);
    void ShellTQSL_Completed(int exitCode);
    void SMTPsecure_MailSent();
    void SMTPsecure_Error();
    void SMTPsecure_ServerError(int code, const QString& message);

    // ---- Pieces the commands share ------------------------------------------------------------
    // The page colour of built pages: "#" and six hexadecimal digits of App.HTMLBGColour.
    static QString PageColour();
    // "<body bgcolor="#rrggbb"> " + content + " </body>".
    static QString WrapPage(const QString& content);
    // The look-up call: the call field, else the call of the one selected log row.
    QString LookupCallOfForm() const;
    // The eQSL upload's body (the ADIF text inside its form part) for the given waiting QSOs.
    QByteArray EqslUploadBody(const QList<qint64>& ids) const;
    // The signing program (setting "TQSLPath", else `tqsl` on PATH); empty when there is none.
    static QString TqslProgram();
    // The LoTW log-submission address (setting "LoTWMailAddress").
    static QString LoTWMailAddress();
    // True from the start of the signed upload (its keyring read for the mail password included)
    // until its signing program has ended.
    bool TqslRunning() const { return tqsl_ != nullptr || runStarting_; }
    // True from the eQSL post until its answer or error.
    bool EqslUploadRunning = false;
    // The Club Log status line's colours.
    static QColor ClublogGreen() { return QColor(0, 176, 0); }
    static QColor ClublogRed() { return QColor(224, 0, 0); }

    // Retries of the feed wait this long after a redirect reply (tests shorten it).
    int FeedRetryMs = 1000;

    // While the services' neighbours are stand-ins: what was asked of them.
    static AskedHook asked;

protected:
    WinMain_Online();
    ~WinMain_Online();

private:
    WinMain& self();
    const WinMain& self() const;
    // The signed upload's settings and files, kept from its start until its mail has an outcome.
    struct TqslRun {
        int mailApp = 0, port = 0;
        bool ssl = false;
        QString account, address, server, user, password, adif, tq8;
    } run_;
    // True while the command itself runs (the credential store's answer is awaited in it).
    bool runStarting_ = false;
    QProcess* tqsl_ = nullptr;
    std::function<std::function<void()>()> passwordsRead_;
    quint64 passwordsOpening_ = 0;
    quint64 passwordsAskedFor_ = 0; // the opening whose passwords the keyring was asked for
    bool passwordsRetry_ = false;   // some of them the keyring did not give: read again when needed
    quint64 passwordsUnlockWatched_ = 0; // the opening whose unread passwords wait for the keyring's unlock
    bool logPasswordsAwaited() const;
    std::vector<std::function<void()>> afterPasswords_;
    SMTPsecure* smtp_ = nullptr;
    std::unique_ptr<HttpSocket> sockets_[9];
    void finishSignedUpload(int exitCode);
    void startLoTWMail(const QString& signedFile, const QString& password);
    void showSignedFile();
    // Writes `bytes` to `path` whole, replacing the file only when all is written; false (after
    // telling the user) when it could not.
    static bool writeWhole(const QString& path, const QByteArray& bytes);
    // The log ids of the selected log-list rows.
    QList<qint64> selectedIds() const;
    // The re-send commands: asks (several rows: `askMany` with the count; one: `askOne`), then
    // writes the new letter that `next` gives for each selected row's letter in list column
    // `listColumn` into `column` (an empty result: unchanged).
    void resend(int listColumn, const QString& column, const QString& askMany, const QString& askOne,
                QString (*next)(const QString& letter));
};
