// The LoTW and eQSL user lists: read from their files, and replaced by a download.
#include "logbook/app/App.h"

#include "common/platform/HttpSocket.h"
#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/OwnedThread.h"
#include "common/platform/Paths.h"
#include "common/platform/SaveFile.h"
#include "logbook/app/WinMain.h"
#include "logbook/texts/Localisations.h"

#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <tuple>

namespace {

const char* const kLoTWFile = "LoTW_Users.txt";
const char* const kEqslFile = "eQSL_Users.txt";

// The start's reading of the two lists, beside the building of the main window: a child of the
// application object, so that its end (or a quit) waits for the reading at most kEndMs.
class UserListsReading final : public QObject {
public:
    static constexpr int kEndMs = 2000;
    explicit UserListsReading(QObject* app)
        : QObject(app) {
        EndWithTheLoop(this, [this] { thread.end(kEndMs); });
    }
    bool late = false; // UserListsIn gave up waiting: the lists come in when read
    OwnedThread thread{this, kEndMs};
};

// How long the main window waits for the lists before it is shown; a disk that does not answer
// meanwhile leaves them empty until the reading comes back.
constexpr int kUserListsWaitMs = 30000;

} // namespace

QStringList App::ReadUserList(const QString& path) {
    QStringList list;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return list;
    // A downloaded list holds some hundred thousand calls: each line goes straight from the file's
    // bytes into its entry.
    const QByteArray bytes = file.readAll();
    list.reserve(bytes.count('\n') + 1);
    // The last line end closes the last entry; a line ending in "\r\n" loses both.
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        qsizetype length = end - start;
        if (length > 0 && bytes[end - 1] == '\r') --length;
        list << QString::fromLatin1(bytes.constData() + start, length); // the bytes as they are, no decoding
        start = end + 1;
    }
    return list;
}

void App::ReadLoTWUser() {
    LoTW_Users = ReadUserList(Paths::dataFile(QString::fromLatin1(kLoTWFile)));
}

void App::ReadEqslUser() {
    eQSL_Users = ReadUserList(Paths::dataFile(QString::fromLatin1(kEqslFile)));
}

void App::ReadUserListsMeanwhile() {
    const QString lotw = Paths::dataFile(QString::fromLatin1(kLoTWFile));
    const QString eqsl = Paths::dataFile(QString::fromLatin1(kEqslFile));
    using Lists = std::pair<QStringList, QStringList>;
    auto lists = std::make_shared<std::promise<Lists>>();
    userListsRead_ = lists->get_future();
    delete findChild<UserListsReading*>(QString(), Qt::FindDirectChildrenOnly); // an earlier start's
    auto* reading = new UserListsReading(this);
    const bool started = reading->thread.start([this, reading, lists, lotw, eqsl](const OwnedThread::Job&) {
        auto read = std::make_shared<Lists>(ReadUserList(lotw), ReadUserList(eqsl));
        lists->set_value(*read);
        // Taken by UserListsIn; when it gave up waiting, the lists come in here (while `reading`
        // is there: what the thread hands back goes to it).
        return std::function<void()>([this, reading, read] {
            if (reading->late) std::tie(LoTW_Users, eQSL_Users) = std::move(*read);
        });
    });
    if (!started) lists->set_value(Lists(ReadUserList(lotw), ReadUserList(eqsl))); // no thread: here
}

void App::UserListsIn() {
    if (!userListsRead_.valid()) return;
    if (userListsRead_.wait_for(std::chrono::milliseconds(kUserListsWaitMs)) != std::future_status::ready) {
        qCWarning(lcApp) << "the user lists were not read in" << kUserListsWaitMs << "ms; they come in when read";
        if (auto* r = findChild<UserListsReading*>(QString(), Qt::FindDirectChildrenOnly)) r->late = true;
        userListsRead_ = {};
        return;
    }
    std::tie(LoTW_Users, eQSL_Users) = userListsRead_.get();
}

bool App::LooksLikeUserList(const QByteArray& bytes) {
    if (bytes.trimmed().isEmpty() || bytes.contains('\0') || bytes.trimmed().startsWith('<')) return false;
    static const QRegularExpression call(QStringLiteral("^[A-Za-z0-9/]{1,20}$"));
    int entries = 0, calls = 0;
    for (QByteArray line : bytes.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty()) continue;
        ++entries;
        if (call.match(QString::fromLatin1(line)).hasMatch()) ++calls;
    }
    // A few odd lines are tolerated; a page of something else is not.
    return calls > 0 && calls * 10 >= entries * 9;
}

bool App::menu_FileUpdateLoTWUserDB_Action() {
    startUserListDownload(true);
    return true;
}

bool App::menu_FileMenu_UpdateeQSLUserDB_Action() {
    startUserListDownload(false);
    return true;
}

void App::SetUserListLimits(HttpSocket& socket) {
    socket.MaxBytes = 64 * 1024 * 1024;
    socket.DeadlineMs = 10 * 60 * 1000;
}

HttpSocket& App::UserListSocket(bool lotw) {
    HttpSocket*& socket = userListSockets_[lotw ? 0 : 1];
    if (socket) return *socket;
    socket = new HttpSocket(QLatin1String(lotw ? "HTTPLoTWUser" : "HTTPeQSLUser"), this);
    SetUserListLimits(*socket);
    connect(socket, &HttpSocket::downloadComplete, this,
            [this, lotw](const HttpSocket::Reply& r) { UserListFileDownloaded(lotw, r.status, r.file); });
    connect(socket, &HttpSocket::error, this, [this, lotw, socket](int code, const HttpSocket::Request&) {
        UserListDownloaded(lotw, 0, {}, code, socket->errorText());
    });
    return *socket;
}

void App::startUserListDownload(bool lotw) {
    if (!networkAvailable()) {
        MsgBox(Localisations::Msg_Internetconnectionrequired());
        return;
    }
    // The download goes into a file of the program's own folder (not the shared temporary folder,
    // where another user could put a file of that name), never into the list itself: only a whole
    // answer that is a user list replaces it. The main window's socket carries it when there is one.
    WinMain* w = mainWindow();
    HttpSocket& socket = w ? w->http(lotw ? WinMain::Http::LoTWUser : WinMain::Http::eQSLUser) : UserListSocket(lotw);
    // A second command while the same list still loads is ignored.
    if (socket.busy()) return;
    socket.download(QUrl(lotw ? LoTWUserListURL : eQSLUserListURL),
                    Paths::dataFile(QString::fromLatin1(lotw ? kLoTWFile : kEqslFile) + QStringLiteral(".download")));
}

void App::UserListFileDownloaded(bool lotw, int httpStatus, const QString& file) {
    QByteArray bytes;
    if (httpStatus == 200) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            UserListDownloaded(lotw, 0, {}, HttpSocket::kFileNotWritten);
            return;
        }
        bytes = f.readAll();
        f.remove(); // installed below as a copy of its own
    }
    UserListDownloaded(lotw, httpStatus, bytes, 0);
}

void App::UserListDownloaded(bool lotw, int httpStatus, const QByteArray& body, int networkError,
                             const QString& words) {
    if (networkError != 0) {
        const QString why = words.isEmpty() ? HttpSocket::ErrorWords(networkError) : words;
        MsgBox(
            (lotw ? Localisations::Msg_LoTWUserDBnotLoaded2() : Localisations::Msg_eQSLUserDBnotLoaded2()) +
            QLatin1Char(' ') + QString::number(networkError) + QStringLiteral(" (") + why + u')');
        return;
    }
    const QString notLoaded =
        lotw ? Localisations::Msg_LoTWUserDBnotLoaded1() : Localisations::Msg_eQSLUserDBnotLoaded1();
    if (httpStatus != 200) {
        MsgBox(notLoaded + QLatin1Char(' ') + QString::number(httpStatus));
        return;
    }
    // An error page delivered with status 200 must not replace a good list.
    if (!LooksLikeUserList(body)) {
        MsgBox(notLoaded + Localisations::Msg_Notauserlist());
        return;
    }
    // Written whole, as the file it replaces was (its mode kept); a killed write's work file goes at
    // the next start.
    SaveFile::Writer file(Paths::dataFile(QString::fromLatin1(lotw ? kLoTWFile : kEqslFile)),
                          SaveFile::Writer::Readers::AsTarget);
    if (!file.open() || !file.write(body.constData(), body.size()) || !file.commit()) {
        MsgBox(notLoaded + QLatin1Char(' ') + file.error());
        return;
    }
    QStringList& list = lotw ? LoTW_Users : eQSL_Users;
    const qsizetype before = list.size();
    if (lotw)
        ReadLoTWUser();
    else
        ReadEqslUser();
    QString text = (lotw ? Localisations::Msg_LoTWUserDBLoaded() : Localisations::Msg_eQSLUserDBLoaded()) +
                   QLatin1Char(' ') + QString::number(list.size());
    const qsizetype change = list.size() - before;
    if (change != 0)
        text += QStringLiteral(" (") + (change > 0 ? QStringLiteral("+") : QString()) +
                QString::number(change) + QLatin1Char(')');
    MsgBox(text);
}
