// LoTW: the ADIF export, the commands that send QSLs again, the signed upload through `tqsl`, and
// the mail of the signed file.
#include "logbook/online/WinMain_Online.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/SMTPsecure.h"
#include "common/platform/SaveFile.h"
#include "common/prefs/plist.h"
// Implements a part of the main window, so it sees the whole window (WinMain.h).
#include "logbook/app/WinMain.h"
#include "logbook/app/Windows.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_QslMarks.h"
#include "logbook/formats/ADIF.h"
#include "logbook/online/OnlineRows.h"
#include "logbook/texts/Localisations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

using DBModul::QslService;

bool askOkCancel(const QString& text) {
    return Notifier::current().question(text, {QStringLiteral("OK"), QStringLiteral("Cancel")}, 0, 1) == 0;
}

bool askYesNo(const QString& text) {
    return Notifier::current().question(text, {QStringLiteral("Yes"), QStringLiteral("No")}, 0, 1) == 0;
}

QString lotwAgain(const QString& letter) {
    return letter.compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0 ? QStringLiteral("W") : QString();
}

QString paperAgain(const QString& letter) {
    const QString l = letter.toUpper();
    if (l == QLatin1String("X")) return QStringLiteral("R");
    if (l == QLatin1String("-") || l == QLatin1String("B") || l == QLatin1String("N") ||
        l == QLatin1String("S") || l == QLatin1String("I"))
        return QStringLiteral("W");
    return {};
}

// Marks with the Club Log modification trigger off, so that the marks are not queued as changes.
std::optional<int> markQuietly(QslService service, const QList<qint64>& ids) {
    DBModul::DisableModTrigger();
    const std::optional<int> marked = DBModul::MarkQSLsSent(service, ids);
    DBModul::EnableModTrigger();
    return marked;
}

QString exitText(int code) {
    static const char* const texts[] = {nullptr,
                                        "Cancelled by user",
                                        "Rejected by LoTW",
                                        "Unexpected response from TQSL server",
                                        "TQSL error",
                                        "TQSLlib error",
                                        "Unable to open input file",
                                        "Unable to open output file",
                                        "All QSOs were duplicates or out of date range",
                                        "Some QSOs were duplicates or out of date range",
                                        "Command syntax error",
                                        "LoTW Connection error (no network or LoTW is unreachable)"};
    return code >= 1 && code <= 11 ? QString::fromLatin1(texts[code]) : QString();
}

// The SMTP password: the credential store's (its answer in hand: read in a readThen's handler),
// else what an older settings file kept (Base64).
QString mailPassword(const QString& older) {
    const std::optional<CredentialStore::ReadResult> r = CredentialStore::known(QStringLiteral("MailPassword"));
    if (r && r->status == CredentialStore::Status::Ok) return r->text;
    return QString::fromUtf8(QByteArray::fromBase64(older.toLatin1()));
}

} // namespace

bool WinMain_Online::writeWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && SaveFile::commitWhole(file)) return true;
    MsgBox(Localisations::T_ADIFExportFailed() + QLatin1Char('\n') + QDir::toNativeSeparators(path) +
           QLatin1Char('\n') + file.errorString());
    return false;
}

QList<qint64> WinMain_Online::selectedIds() const {
    const WinMain& w = self();
    QList<qint64> ids;
    for (const int row : w.ListLog->selectedRows()) {
        bool ok = false;
        const qint64 id = w.ListLog->cell(row, DBModul::LogColumn::id).toLongLong(&ok);
        if (ok) ids << id;
    }
    return ids;
}

void WinMain_Online::resend(int listColumn, const QString& column, const QString& askMany,
                            const QString& askOne, QString (*next)(const QString&)) {
    WinMain& w = self();
    QList<int> rows = w.ListLog->selectedRows();
    std::sort(rows.begin(), rows.end());
    bool go = false;
    if (rows.size() >= 2)
        go = askOkCancel(askMany + QLatin1Char(' ') + QString::number(rows.size()) + QLatin1Char(' ') +
                         Localisations::Word_QSOs() + QLatin1Char('?'));
    else if (rows.size() == 1)
        go = askOkCancel(askOne);
    if (go) {
        // The letters as the list shows them; each change is written at once.
        for (const int row : rows) {
            const QString letter = next(w.ListLog->cell(row, listColumn));
            if (letter.isEmpty()) continue;
            DBModul::UpdateField(column, w.ListLog->cell(row, DBModul::LogColumn::id).toLongLong(), letter);
        }
    }
    DBModul::LogQuery();
}

bool WinMain_Online::menu_QSLSendLotWQSlagn_Action() {
    resend(10, QStringLiteral("lotwqsl"), Localisations::Msg_changeLotWQSLStatus(),
           Localisations::Msg_changeLotWQSLStatus2(), &lotwAgain);
    return true;
}

bool WinMain_Online::menu_QSLSendPaperQSLagn_Action() {
    resend(9, QStringLiteral("qsl"), Localisations::Msg_changePaperQSLStatus(),
           Localisations::Msg_changePaperQSLStatus2(), &paperAgain);
    return true;
}

bool WinMain_Online::menu_QSLLotWout_Action() {
    if (!DBModul::DBase()) {
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
        return true;
    }
    const QString path = Notifier::current().saveFileName(
        QString(), QDir(QDir::homePath()).filePath(QStringLiteral("LotW_out.adif")), QString());
    if (path.isEmpty()) return true;
    const auto rows = DBModul::WaitingQSOs(QslService::LoTW);
    if (!rows) return true;
    QByteArray text;
    QList<qint64> ids;
    for (const DBModul::WaitingQso& r : *rows) {
        text += ADIF::MakeLotWADIFQSO(OnlineRows::carrier(r)).toLatin1() + "\r\n";
        ids << r.id;
    }
    // The whole file first; only QSOs that stand in a written file are marked.
    if (!writeWhole(path, text)) return true;
    markQuietly(QslService::LoTW, ids);
    MsgBox(QString::number(ids.size()) + QLatin1Char(' ') + Localisations::Msg_QSOwritten());
    DBModul::LogQuery();
    ExternalActions::ShowInFinder(QFileInfo(path).absoluteFilePath());
    return true;
}

// ---- Signed upload ---------------------------------------------------------------------------------

bool WinMain_Online::menu_QSLLOTwTQ8out_Action() {
    WinMain& w = self();
    // One run at a time: the signing program or the mail of the last one is still under way, and its
    // outcome marks the QSOs that run sent.
    if (runStarting_ || tqsl_ || (smtp_ && smtp_->IsSending())) {
        Beep();
        return true;
    }
    runStarting_ = true;
    const std::shared_ptr<void> starting(nullptr, [this](void*) { runStarting_ = false; });
    QSLid.clear();
    if (!DBModul::DBase()) {
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
        return true;
    }
    const bool selectedOnly =
        !w.ListLog->selectedRows().isEmpty() && askYesNo(Localisations::Msg_SendAllQSLs());
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    plistDict& d = *prefs.root;
    run_ = TqslRun{};
    run_.mailApp = d.GetInteger(QStringLiteral("MailApp"), 0);
    run_.account = d.GetString(QStringLiteral("MailAccountName"), QString());
    run_.address = d.GetString(QStringLiteral("MailAddress"), QString());
    run_.server = d.GetString(QStringLiteral("MailServer"), QString());
    run_.port = d.GetInteger(QStringLiteral("MailPort"), 0);
    run_.user = d.GetString(QStringLiteral("MailUser"), QString());
    run_.ssl = d.GetBoolean(QStringLiteral("MailSSL"), false);
    // What is sent is what waits now: a QSO logged while the keyring answers stays waiting.
    const auto rows = DBModul::WaitingQSOs(QslService::LoTW);
    if (!rows) return true;
    const QList<qint64> chosen = selectedOnly ? selectedIds() : QList<qint64>();
    const QSet<qint64> chosenSet(chosen.begin(), chosen.end());
    QByteArray text;
    for (const DBModul::WaitingQso& r : *rows) {
        if (selectedOnly && !chosenSet.contains(r.id)) continue;
        text += ADIF::MakeLotWADIFQSO(OnlineRows::carrier(r)).toLatin1() + "\r\n";
        QSLid << r.id;
    }
    if (QSLid.isEmpty()) {
        MsgBox(Localisations::Msg_NounsentQSLsfound());
        return true;
    }
    // The mail password is asked before anything starts, so the end of the signing program never
    // waits for the keyring; the run goes on in the answer's handler while the operator types on
    // (a second start meanwhile is refused by runStarting_).
    const QString olderPassword = d.GetString(QStringLiteral("MailPassword"), QString());
    CredentialStore::readThen(
        run_.mailApp == 0 ? QStringList{QStringLiteral("MailPassword")} : QStringList(), &w,
        [this, &w, starting, text, olderPassword, log = DBModul::DBase()->file()] {
            // A log opened or closed meanwhile is not the one the QSOs came from.
            if (!DBModul::DBase() || DBModul::DBase()->file() != log) {
                QSLid.clear();
                return;
            }
            if (run_.mailApp == 0) run_.password = mailPassword(olderPassword);
            const QString program = TqslProgram();
            if (program.isEmpty()) {
                MsgBox(Localisations::Msg_Tqslnotfound());
                QSLid.clear();
                return;
            }
            const QString folder = Paths::dataFolder();
            run_.adif = QDir(folder).filePath(QStringLiteral("LotW_Temp.adif"));
            run_.tq8 = QDir(folder).filePath(QStringLiteral("LotW_Temp.tq8"));
            // A file that could not be written whole is never signed: an older one of that name would be.
            if (!writeWhole(run_.adif, text)) {
                QSLid.clear();
                return;
            }
            QStringList args{QStringLiteral("-d")};
            if (!LotWLocation.isEmpty()) args << QStringLiteral("-l") << LotWLocation;
            // The key's password never goes on the command line, where every local user reads it in the
            // process list while tqsl runs. tqsl takes it no other way (no pipe, file or variable), so tqsl
            // asks for it in its own prompt.
            if (run_.mailApp == 2) args << QStringLiteral("-u");
            args << run_.adif << QStringLiteral("-x");
            QFile::remove(run_.tq8);

            tqsl_ = new QProcess();
            tqsl_->setProgram(program);
            tqsl_->setArguments(args);
            tqsl_->setStandardInputFile(QProcess::nullDevice());
            tqsl_->setProcessChannelMode(QProcess::MergedChannels);
            QObject::connect(tqsl_, &QProcess::readyRead, tqsl_, [p = tqsl_] { p->readAll(); });
            QObject::connect(tqsl_, &QProcess::finished, tqsl_,
                             [this](int code, QProcess::ExitStatus status) {
                                 ShellTQSL_Completed(status == QProcess::NormalExit ? code : -1);
                             });
            QObject::connect(tqsl_, &QProcess::errorOccurred, tqsl_, [this](QProcess::ProcessError e) {
                if (e != QProcess::FailedToStart) return;
                const QString why = tqsl_->errorString();
                tqsl_->deleteLater();
                tqsl_ = nullptr;
                self().show();
                QSLid.clear();
                run_.password.clear();
                MsgBox(QStringLiteral("The LoTW signing program could not be started: ") + why);
            });
            qCDebug(lcOnline) << "signing" << QSLid.size() << "QSOs with" << program; // never the arguments
            w.hide();
            tqsl_->start();
        });
    return true;
}

void WinMain_Online::ShellTQSL_Completed(int exitCode) {
    if (tqsl_) {
        tqsl_->deleteLater();
        tqsl_ = nullptr;
    }
    WinMain& w = self();
    w.show();
    w.update();
    ExternalActions::ActivateTalvor();
    finishSignedUpload(exitCode);
}

void WinMain_Online::finishSignedUpload(int exitCode) {
    // The password is kept no longer than this run needs it.
    const QString password = std::exchange(run_.password, QString());
    const QString text = exitText(exitCode);
    if (run_.mailApp == 2) {
        if (exitCode == 0) {
            const int n = markQuietly(QslService::LoTW, QSLid).value_or(0);
            DBModul::LogQuery();
            MsgBox(QStringLiteral("Success: %1 QSO(s) submitted were signed and uploaded").arg(n));
        } else if (!text.isEmpty()) {
            MsgBox(text);
        }
        QFile::remove(run_.adif);
        return;
    }
    if (!text.isEmpty()) MsgBox(text);
    const QFileInfo signedFile(run_.tq8);
    if (!signedFile.exists()) {
        MsgBox(Localisations::Msg_tq8filenotfound());
        return;
    }
    if (signedFile.size() == 0) {
        QFile::remove(run_.tq8);
        QFile::remove(run_.adif);
        return;
    }
    if (run_.mailApp == 1) {
        // No mail program reports whether it sent the mail: it is opened ready to send, and both
        // files stay for a manual upload.
        ExternalActions::startDetached(QStringLiteral("xdg-email"),
                                       {QStringLiteral("--subject"), QStringLiteral("LotW-Logs"),
                                        QStringLiteral("--attach"), signedFile.absoluteFilePath(),
                                        LoTWMailAddress()});
        const int n = markQuietly(QslService::LoTW, QSLid).value_or(0);
        MsgBox(QString::number(n) + QLatin1Char(' ') + Localisations::Msg_filewasnotmailedreadytoupload_());
        ExternalActions::ShowInFinder(signedFile.absoluteFilePath());
        DBModul::LogQuery();
        return;
    }
    if (run_.mailApp == 0) {
        if (!run_.server.isEmpty() && !run_.address.isEmpty() && run_.port > 0 && !run_.user.isEmpty()) {
            startLoTWMail(signedFile.absoluteFilePath(), password);
            return;
        }
        const int n = markQuietly(QslService::LoTW, QSLid).value_or(0);
        MsgBox(QString::number(n) + QLatin1Char(' ') + Localisations::Msg_LotWTemptq8fileisready_());
        DBModul::LogQuery();
        ExternalActions::ShowInFinder(signedFile.absoluteFilePath());
    }
}

// ---- Mail of the signed file -----------------------------------------------------------------------

void WinMain_Online::startLoTWMail(const QString& signedFile, const QString& password) {
    SMTPsecure& m = smtp();
    m.Address = run_.server;
    m.Port = run_.port;
    m.Password = password;
    // Without a password there is nothing to log in with: the mail goes without a log-in.
    m.Username = m.Password.isEmpty() ? QString() : run_.user;
    // TLS whenever the server offers it; a password never crosses a plain link.
    m.Secure = run_.ssl || !m.Password.isEmpty();
    m.TlsWhenOffered = true;
    m.ClearMessages();
    SMTPsecure::Message message;
    message.from = run_.address;
    message.to = QStringList{run_.address, LoTWMailAddress()};
    message.subject = QStringLiteral("LotW-Logs");
    message.headers = {{QStringLiteral("X-Mailer"), QStringLiteral("Talvor by Nelbrand")}};
    message.attachments = QStringList{signedFile};
    m.AddMessage(message);
    SMTPError = false;
    MailSentOkay = false;
    if (!m.SendMail()) {
        // Refused before a connection (an address with a line break): nothing went out.
        Beep();
        MsgBox(Localisations::Msg_UnknownSMTPError() + QStringLiteral(" (%1)").arg(m.LastErrorCode()));
        SMTPError = true;
        showSignedFile();
    }
}

void WinMain_Online::showSignedFile() {
    const QString tq8 = QDir(Paths::dataFolder()).filePath(QStringLiteral("LotW_Temp.tq8"));
    if (QFileInfo::exists(tq8)) ExternalActions::ShowInFinder(tq8);
}

void WinMain_Online::SMTPsecure_MailSent() {
    if (SMTPError) {
        MsgBox(Localisations::Msg_SMTPErrorbutmailwassent());
        return;
    }
    MailSentOkay = true;
    // These marks leave the Club Log trigger on: an uploaded QSO is queued as modified.
    const int n = DBModul::MarkQSLsSent(QslService::LoTW, QSLid).value_or(0);
    MsgBox(QString::number(n) + QLatin1Char(' ') + Localisations::Msg_QSOssent());
    DBModul::LogQuery();
    const QDir folder(Paths::dataFolder());
    QFile::remove(folder.filePath(QStringLiteral("LotW_Temp.tq8")));
    QFile::remove(folder.filePath(QStringLiteral("LotW_Temp.adif")));
}

void WinMain_Online::SMTPsecure_Error() {
    const int code = smtp().LastErrorCode();
    if (code == 102) {
        if (MailSentOkay) return;
        // After a refusal the client closes the session: the server's words were shown already.
        if (!SMTPError) {
            Beep();
            MsgBox(Localisations::Msg_ConnectiontoSMTPServerlost());
        }
        showSignedFile();
        return;
    }
    Beep();
    MsgBox(Localisations::Msg_UnknownSMTPError() + QStringLiteral(" (%1)").arg(code));
    SMTPError = true;
    showSignedFile();
}

void WinMain_Online::SMTPsecure_ServerError(int, const QString& message) {
    SMTPError = true;
    MsgBox(message);
}
