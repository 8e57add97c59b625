#include "logbook/db/DBModul_CleanClose.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DBModul {

namespace {

const QString kKey = QStringLiteral("LogCleanClose");

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

bool besideExists(const QString& file, const char* suffix) {
    struct stat st {};
    return ::stat(QFile::encodeName(file + QLatin1String(suffix)).constData(), &st) == 0;
}

// The fingerprint of `file` as it is now; empty when it cannot be read whole or a journal or
// write-ahead log lies beside it.
QString fingerprint(const QString& file) {
    const QString path = QFileInfo(file).absoluteFilePath();
    if (besideExists(path, "-journal") || besideExists(path, "-wal")) return {};
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    char header[100];
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    ::pread(fd, header, sizeof header, 0) == ssize_t(sizeof header);
    ::close(fd);
    if (!ok) return {};
    return QStringLiteral("%1|%2|%3|%4|%5.%6|%7.%8|")
               .arg(path)
               .arg(quint64(st.st_dev))
               .arg(quint64(st.st_ino))
               .arg(qint64(st.st_size))
               .arg(qint64(st.st_mtim.tv_sec))
               .arg(qint64(st.st_mtim.tv_nsec))
               .arg(qint64(st.st_ctim.tv_sec))
               .arg(qint64(st.st_ctim.tv_nsec)) +
           QString::fromLatin1(QByteArray(header, sizeof header).toHex());
}

} // namespace

bool UnchangedSinceCleanClose(const QString& file) {
    const QString now = fingerprint(file);
    if (now.isEmpty()) return false;
    plist p(prefsFile());
    return p.root->GetString(kKey, QString()) == now;
}

void RecordCleanClose(const QString& file) {
    const QString now = fingerprint(file);
    plist p(prefsFile());
    if (p.error) return;
    p.root->SetString(kKey, now);
    p.Save();
}

} // namespace DBModul
