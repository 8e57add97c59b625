// The main window's online part: its sockets, the addresses of the services, and the menu table of
// its commands.
#include "logbook/online/WinMain_Online.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/platform/SMTPsecure.h"
#include "common/prefs/plist.h"
#include "common/ui/MenuTable.h"
#include "logbook/app/App.h"
// Implements a part of the main window, so it sees the whole window (WinMain.h).
#include "logbook/app/WinMain.h"
#include "logbook/app/Windows.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/online/Clublog.h"
#include "logbook/texts/Localisations.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <utility>

AskedHook WinMain_Online::asked{lcOnline, AskedHook::Kind::Built};

namespace {

using W = WinMain;
using M = MenuTable<WinMain>;

bool (WinMain::*on(bool (WinMain_Online::*handler)()))() {
    return static_cast<bool (WinMain::*)()>(handler);
}

const bool registered = M::add({
    {"QSOHamQTHcomLookup", on(&WinMain_Online::menu_QSOHamQTHcomLookup_Action)},
    {"MapsShowqrzcom", on(&WinMain_Online::menu_MapsShowqrzcom_Action)},
    {"QSOMenu_AutoQTHcomLookup", on(&WinMain_Online::menu_QSOMenu_AutoQTHcomLookup_Action)},
    {"QSOAutoqrzcomlookup", on(&WinMain_Online::menu_QSOAutoqrzcomlookup_Action)},
    {"QSOFillLog", on(&WinMain_Online::menu_QSOFillLog_Action)},
    {"QSLShowqrzcom", on(&WinMain_Online::menu_QSLShowqrzcom_Action)},
    {"QSLAutoqrzcomQSLLookup", on(&WinMain_Online::menu_QSLAutoqrzcomQSLLookup_Action)},
    {"QSLLotWin", on(&WinMain_Online::menu_QSLLotWin_Action)},
    {"QSLLotWout", on(&WinMain_Online::menu_QSLLotWout_Action)},
    {"QSLSendLotWQSlagn", on(&WinMain_Online::menu_QSLSendLotWQSlagn_Action)},
    {"QSLSendPaperQSLagn", on(&WinMain_Online::menu_QSLSendPaperQSLagn_Action)},
    {"QSLLOTwTQ8out", on(&WinMain_Online::menu_QSLLOTwTQ8out_Action)},
    {"QSLeQSLout", on(&WinMain_Online::menu_QSLeQSLout_Action)},
    {"QSLSendeQSLagn", on(&WinMain_Online::menu_QSLSendeQSLagn_Action)},
    {"QSLeQSLin", on(&WinMain_Online::menu_QSLeQSLin_Action)},
    {"Menu_QSLMenu_QSL_eQSL_Direct_Out", on(&WinMain_Online::menu_Menu_QSLMenu_QSL_eQSL_Direct_Out_Action)},
    {"LogClublogFullupload", on(&WinMain_Online::menu_LogClublogFullupload_Action)},
    {"LogClublogNewUpload", on(&WinMain_Online::menu_LogClublogNewUpload_Action)},
});

// A look-up that fails (no answer, a refused connection, an answer past its limits) says so as a
// notice: the operator types on, and the same words while their notice is shown are one box that
// counts them.
void tellFailure(const QString& service, const HttpSocket& s) {
    Notice(service + s.errorText());
}

const char* const kSocketNames[] = {"HTTPQRZ",      "HTTPQRZSub", "HTTPQRZQSL",  "HTTPHamQTH", "HTTPLoTWUser",
                                    "HTTPeQSLUser", "HTTPUCSDB",  "HTTPclubLog", "HTTPeQSL"};

} // namespace

WinMain_Online::WinMain_Online() = default;

WinMain_Online::~WinMain_Online() {
    if (tqsl_) {
        tqsl_->disconnect();
        tqsl_->kill();
        tqsl_->waitForFinished(2000);
        delete tqsl_;
        tqsl_ = nullptr;
    }
    delete smtp_;
    for (auto& s : sockets_)
        s.reset();
}

void WinMain_Online::AwaitLogPasswords(std::function<std::function<void()>()> read) {
    ++passwordsOpening_;
    passwordsRetry_ = false;
    passwordsRead_ = std::move(read);
    afterPasswords_.clear();
}

void WinMain_Online::NeedLogPasswords() {
    if (!passwordsRead_) return;
    // Nothing here waits for the keyring: without its answers in hand it is asked, once per
    // opening, and the answer's handler comes back here with them.
    const QString log = DBModul::DBase() ? DBModul::DBase()->file() : QString();
    if (log.isEmpty()) return;
    const QStringList keys = DBModul::MyInfoPasswordKeys(log);
    const bool inHand = std::all_of(keys.cbegin(), keys.cend(),
                                    [](const QString& key) { return CredentialStore::known(key).has_value(); });
    if (!inHand) {
        if (passwordsAskedFor_ == passwordsOpening_) return;
        passwordsAskedFor_ = passwordsOpening_;
        CredentialStore::readThen(keys, &self(), [this, opening = passwordsOpening_] {
            if (opening == passwordsOpening_) NeedLogPasswords();
        });
        return;
    }
    // The keyring answers through the event loop: what runs meanwhile may need the passwords as
    // well (and reads them itself), or open another log. Only the first answer for the log still
    // open is put in place, so a later one never brings back what was changed after it.
    const quint64 opening = passwordsOpening_;
    const auto read = passwordsRead_;
    // A read again after the keyring did not give some of them: only what it gives now replaces
    // what the program holds (a password typed meanwhile stays).
    QString* const held[] = {&LotWPassWord, &eQSLPassWord, &Clublog::Password, &LoTWSigningPW};
    QStringList before;
    if (passwordsRetry_)
        for (const QString* p : held)
            before << *p;
    const std::function<void()> put = std::function(read)();
    if (opening != passwordsOpening_ || !passwordsRead_) return;
    const auto given = [&keys](qsizetype i) {
        const std::optional<CredentialStore::ReadResult> r = CredentialStore::known(keys.value(i));
        return r && r->status != CredentialStore::Status::Failed;
    };
    bool unread = false;
    for (qsizetype i = 0; i < keys.size(); ++i)
        unread = unread || !given(i);
    // Not read (a keyring locked, its unlock cancelled) is not empty: asked again at the next need
    // of them, as the keyring may be open by then; until then what needs them goes on without.
    passwordsRead_ = unread ? read : nullptr;
    if (unread) passwordsAskedFor_ = 0;
    // The operator may unlock the keyring later: that is a need of them too, once per opening.
    if (unread && std::exchange(passwordsUnlockWatched_, opening) != opening)
        CredentialStore::afterUnlock(&self(), [this, opening] {
            if (opening != passwordsOpening_ || !passwordsRead_) return;
            passwordsUnlockWatched_ = 0;
            NeedLogPasswords();
        });
    if (put) put();
    if (std::exchange(passwordsRetry_, unread))
        for (qsizetype i = 0; i < keys.size() && i < qsizetype(std::size(held)); ++i)
            if (!given(i)) *held[i] = before.value(i);
    for (const std::function<void()>& task : std::exchange(afterPasswords_, {}))
        task();
}

bool WinMain_Online::logPasswordsAwaited() const {
    // Once the keyring has answered, a read again of what it did not give is waited for only while
    // it is out.
    return passwordsRead_ && (!passwordsRetry_ || passwordsAskedFor_ == passwordsOpening_);
}

bool WinMain_Online::WithLogPasswords(QObject* context, std::function<void()> task) {
    NeedLogPasswords();
    if (!logPasswordsAwaited()) return true;
    afterPasswords_.push_back([alive = QPointer<QObject>(context), hasContext = context != nullptr,
                               task = std::move(task)] {
        if (!hasContext || alive) task();
    });
    return false;
}

void WinMain_Online::AfterLogPasswords(std::function<void()> task) {
    if (logPasswordsAwaited())
        afterPasswords_.push_back(std::move(task));
    else
        task();
}

WinMain& WinMain_Online::self() {
    return static_cast<WinMain&>(*this);
}

const WinMain& WinMain_Online::self() const {
    return static_cast<const WinMain&>(*this);
}

HttpSocket& WinMain_Online::http(Http which) {
    const int i = int(which);
    if (sockets_[i]) return *sockets_[i];
    const QString name = QLatin1String(kSocketNames[i]);
    sockets_[i] = std::make_unique<HttpSocket>(name);
    HttpSocket* s = sockets_[i].get();
    s->setLogCategory(&lcOnline);
    // What each service answers: look-up pages of some kilobytes, user lists of a few megabytes.
    switch (which) {
    case Http::LoTWUser:
    case Http::eQSLUser:
        App::SetUserListLimits(*s);
        break;
    case Http::UCSDB:
        s->MaxBytes = 32 * 1024 * 1024;
        s->DeadlineMs = 5 * 60 * 1000;
        break;
    default:
        s->MaxBytes = 4 * 1024 * 1024;
        s->DeadlineMs = 60 * 1000;
        break;
    }
    // The look-ups at each call, the lists fetched on their own and the real-time uploads answer
    // while the operator types on: what their handlers say is a notice. The eQSL upload's answer is
    // that of the operator's command.
    const bool unattended = which != Http::eQSL;
    const auto page = [this, s, unattended](void (WinMain_Online::*handler)(const HttpSocket::Reply&)) {
        QObject::connect(s, &HttpSocket::pageReceived, s,
                         [this, handler, unattended](const HttpSocket::Reply& r) {
                             std::optional<Notifier::Unattended> scope;
                             if (unattended) scope.emplace();
                             (this->*handler)(r);
                         });
    };
    const auto failed = [this, s, unattended](void (WinMain_Online::*handler)(int)) {
        QObject::connect(s, &HttpSocket::error, s,
                         [this, handler, unattended](int code, const HttpSocket::Request&) {
                             std::optional<Notifier::Unattended> scope;
                             if (unattended) scope.emplace();
                             (this->*handler)(code);
                         });
    };
    switch (which) {
    case Http::QRZ:
        page(&WinMain_Online::HTTPQRZ_PageReceived);
        failed(&WinMain_Online::HTTPQRZ_Error);
        break;
    case Http::QRZSub:
        page(&WinMain_Online::HTTPQRZSub_PageReceived);
        QObject::connect(s, &HttpSocket::error, s, [s](int, const HttpSocket::Request&) {
            tellFailure(Localisations::Msg_qrz_com_XML_Error() + QLatin1Char(' '), *s);
        });
        break;
    case Http::QRZQSL:
        page(&WinMain_Online::HTTPQRZQSL_PageReceived);
        failed(&WinMain_Online::HTTPQRZQSL_Error);
        break;
    case Http::HamQTH:
        page(&WinMain_Online::HTTPHamQTH_PageReceived);
        QObject::connect(s, &HttpSocket::error, s, [s](int, const HttpSocket::Request&) {
            tellFailure(QStringLiteral("HamQTH.com: "), *s);
        });
        break;
    case Http::LoTWUser:
    case Http::eQSLUser: {
        const bool lotw = which == Http::LoTWUser;
        QObject::connect(s, &HttpSocket::downloadComplete, s, [this, lotw](const HttpSocket::Reply& r) {
            const Notifier::Unattended scope;
            lotw ? HTTPLoTWUser_DownloadComplete(r) : HTTPeQSLUser_DownloadComplete(r);
        });
        failed(lotw ? &WinMain_Online::HTTPLoTWUser_Error : &WinMain_Online::HTTPeQSLUser_Error);
        break;
    }
    case Http::UCSDB:
        page(&WinMain_Online::HTTPUCSDB_PageReceived);
        QObject::connect(s, &HttpSocket::headersReceived, s, [this](const HttpSocket::Reply&) {
            const Notifier::Unattended scope;
            HTTPUCSDB_HeadersReceived();
        });
        break;
    case Http::clubLog:
        page(&WinMain_Online::HTTPclubLog_PageReceived);
        failed(&WinMain_Online::HTTPclubLog_Error);
        break;
    case Http::eQSL:
        page(&WinMain_Online::HTTPeQSL_PageReceived);
        failed(&WinMain_Online::HTTPeQSL_Error);
        QObject::connect(s, &HttpSocket::connected, s, [this] { HTTPeQSL_Connected(); });
        QObject::connect(s, &HttpSocket::sendProgress, s, [this, s](qint64 sent, qint64 left) {
            if (HTTPeQSL_SendProgress(sent, left)) s->abandon();
        });
        break;
    }
    return *s;
}

SMTPsecure& WinMain_Online::smtp() {
    if (!smtp_) {
        smtp_ = new SMTPsecure();
        smtp_->setObjectName(QStringLiteral("SMTPsecure"));
        QObject::connect(smtp_, &SMTPsecure::mailSent, smtp_, [this] { SMTPsecure_MailSent(); });
        QObject::connect(smtp_, &SMTPsecure::error, smtp_, [this] { SMTPsecure_Error(); });
        QObject::connect(smtp_, &SMTPsecure::serverError, smtp_,
                         [this](int code, const QString& text) { SMTPsecure_ServerError(code, text); });
    }
    return *smtp_;
}

QString WinMain_Online::WithScheme(QString address) {
    address = address.trimmed();
    if (!address.contains(QStringLiteral("://"))) address = QStringLiteral("https://") + address;
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString WinMain_Online::ServiceAddress(const QString& key, const QString& fallback) {
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    return WithScheme(p.root->GetString(key, fallback));
}

QString WinMain_Online::TqslProgram() {
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    const QString set = p.root->GetString(QStringLiteral("TQSLPath"), QString()).trimmed();
    if (!set.isEmpty()) {
        const QFileInfo f(set);
        return f.isFile() && f.isExecutable() ? f.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(QStringLiteral("tqsl"));
}

QString WinMain_Online::LoTWMailAddress() {
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    return p.root->GetString(QStringLiteral("LoTWMailAddress"), QStringLiteral("lotw-logs@arrl.org"))
        .trimmed();
}

QString WinMain_Online::PageColour() {
    const QColor c = App::instance() ? theApp().HTMLBGColour : QColor(Qt::white);
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString WinMain_Online::WrapPage(const QString& content) {
    return QStringLiteral("<body bgcolor=\"") + PageColour() + QStringLiteral("\"> ") + content +
           QStringLiteral(" </body>");
}

QString WinMain_Online::LookupCallOfForm() const {
    const WinMain& w = self();
    const QString call = w.EditCall->text().trimmed();
    if (!call.isEmpty()) return call;
    const QList<int> rows = w.ListLog->selectedRows();
    return rows.size() == 1 ? w.ListLog->cell(rows.front(), DBModul::LogColumn::callsign) : QString();
}

bool WinMain_Online::menu_QSLLotWin_Action() {
    Windows::Show(QStringLiteral("WinLotWin"));
    return true;
}

bool WinMain_Online::menu_QSLeQSLin_Action() {
    Windows::Show(QStringLiteral("WineQSLin"));
    return true;
}

namespace {
const Resets::Registration kReset(QStringLiteral("WinMain_Online"),
                                  [] { WinMain_Online::asked.install(nullptr); });
} // namespace
