#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The address of a local-link path; false when the path is too long for one.
inline bool plainAddress(const QString& path, sockaddr_un& addr) {
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    if (std::size_t(p.size()) >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, p.constData(), std::size_t(p.size()));
    return true;
}

// A plain AF_UNIX socket on a local-link path after `attach` (connect, or bind and listen) succeeded;
// -1 otherwise.
template <class Attach> inline int plainSocket(const QString& path, Attach attach) {
    sockaddr_un addr;
    if (!plainAddress(path, addr))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    if (!attach(fd, reinterpret_cast<sockaddr*>(&addr), socklen_t(sizeof addr))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A plain AF_UNIX client on a local-link path, as a sibling program that is not a Qt program of
// ours would be. Returns the connected descriptor, or -1.
inline int connectPlain(const QString& path) {
    return plainSocket(path, [](int fd, sockaddr* a, socklen_t n) { return ::connect(fd, a, n) == 0; });
}

// A plain AF_UNIX listener on a local-link path, as a sibling program that waits for the logbook.
// Returns the listening descriptor, or -1.
inline int listenPlain(const QString& path) {
    return plainSocket(path, [](int fd, sockaddr* a, socklen_t n) { return ::bind(fd, a, n) == 0 && ::listen(fd, 4) == 0; });
}
