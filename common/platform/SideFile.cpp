#include "common/platform/SideFile.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Logging.h"
#include "common/platform/Resets.h"
#include "common/platform/WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace SideFile {

namespace {

QSet<QString>& told() {
    static QSet<QString> names;
    return names;
}
const Resets::Registration kReset(QStringLiteral("SideFile.Told"), [] { forgetTold(); });

// Side files whose leftovers this run has looked for.
QSet<QString>& cleaned() {
    static QSet<QString> names;
    return names;
}
const Resets::Registration kCleanedReset(QStringLiteral("SideFile.Cleaned"), [] { cleaned().clear(); });

// A save killed between its work file and the rename leaves that work file: a copy of the side
// file's content (held QSOs, a rebuild's debt) that nothing reads again. Looked for once a run, at
// the file's first use, while nothing of this run writes it yet.
void removeLeftovers(const QString& name, const QString& file) {
    if (cleaned().contains(name)) return;
    cleaned().insert(name);
    if (const int n = SaveFile::removeStaleWorkFiles(file))
        qCInfo(lcPlatform).noquote() << "removed" << n << "work file(s) of an interrupted save of" << file;
}

} // namespace

QString path(const QString& name) {
    return Paths::preferencesFile(name);
}

Contents read(const QString& name, qint64 limit) {
    Contents out;
    const QString file = path(name);
    removeLeftovers(name, file);
    struct stat st {};
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0 && errno == ENOENT) return out;
    const WholeFile::Opened opened = WholeFile::OpenOwn(file, limit);
    QString why;
    if (std::optional<QByteArray> bytes = WholeFile::Read(opened, limit, &why)) {
        out.state = Contents::State::Read;
        out.bytes = std::move(*bytes);
        return out;
    }
    out.state = Contents::State::Refused;
    out.why = why;
    return out;
}

QString setAside(const QString& name) {
    const QString file = path(name);
    const QString aside =
        file + QStringLiteral(".unread-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    // rename() moves the name itself: a link's target, a folder's content stay where they are.
    if (std::rename(QFile::encodeName(file).constData(), QFile::encodeName(aside).constData()) != 0)
        return {};
    return aside;
}

bool write(const QString& name, const QByteArray& bytes, QString* why, SaveFile::Writer::Sync sync) {
    const QString file = path(name);
    removeLeftovers(name, file);
    const QByteArray encoded = QFile::encodeName(file);
    const auto fail = [why](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    struct stat st {};
    if (::lstat(encoded.constData(), &st) == 0) {
        if ((!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) && setAside(name).isEmpty())
            return fail(qt_error_string(errno));
    } else if (errno != ENOENT) {
        return fail(qt_error_string(errno));
    }
    if (bytes.isEmpty()) {
        if (::unlink(encoded.constData()) != 0 && errno != ENOENT) return fail(qt_error_string(errno));
        return true;
    }
    SaveFile::Writer out(file);
    if (!out.open() || !out.write(bytes.constData(), bytes.size()) || !out.commit(sync))
        return fail(out.error());
    return true;
}

void forgetTold() {
    told().clear();
}

bool tellOnce(const QString& name, const QString& text) {
    if (told().contains(name)) return false;
    told().insert(name);
    Notice(text);
    return true;
}

} // namespace SideFile
