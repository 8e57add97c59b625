#include "logbook/formats/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace {

std::optional<FileIdentity> fromStat(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    FileIdentity id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.links = st.st_nlink;
    id.modifiedSeconds = st.st_mtim.tv_sec;
    id.modifiedNanoseconds = st.st_mtim.tv_nsec;
    id.changedSeconds = st.st_ctim.tv_sec;
    id.changedNanoseconds = st.st_ctim.tv_nsec;
    return id;
}

} // namespace

std::optional<FileIdentity> FileIdentity::OfDescriptor(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return std::nullopt;
    return fromStat(st);
}

std::optional<FileIdentity> FileIdentity::OfPath(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return fromStat(st);
}

bool FileIdentity::unchangedIn(const FileIdentity& now) const {
    if (device != now.device || inode != now.inode || size != now.size ||
        modifiedSeconds != now.modifiedSeconds || modifiedNanoseconds != now.modifiedNanoseconds)
        return false;
    return links != now.links ||
           (changedSeconds == now.changedSeconds && changedNanoseconds == now.changedNanoseconds);
}

QString FileChangedMessage() {
    return QStringLiteral("The file changed while it was imported: nothing was saved.");
}
