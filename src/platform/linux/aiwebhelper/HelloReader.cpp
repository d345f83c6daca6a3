/*
 * Connects to the companion's Unix socket and reads its first frame: a 4-byte big-endian length,
 * then that many bytes of CBOR that must be a map whose "k" is "hello". readAll polls and reads
 * against one shared clock, so the timeout bounds the whole hello rather than each read. On
 * success the still-open descriptor is handed on together with the hello's fields.
 */
#include "HelloReader.h"

#include "platform/AiWebWire.h"

#include <QCborValue>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::linuxbackend {
namespace {

// Reads exactly `size` bytes: what follows the hello is the toolkit's to read.
bool readAll(int fd, char *to, qint64 size, const QElapsedTimer &clock, int timeoutMs)
{
    while (size > 0) {
        pollfd p = {fd, POLLIN, 0};
        // The time left comes from the shared clock: with 3000 ms allowed and 2800 already
        // elapsed, poll waits at most 200 ms.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || ::poll(&p, 1, int(left)) <= 0)
            return false;
        const ssize_t n = ::read(fd, to, size_t(size));
        // A read interrupted by a signal is retried, while a zero-byte read means the companion
        // closed the link.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        to += n;
        size -= n;
    }
    return true;
}

} // namespace

std::optional<CompanionHello> readCompanionHello(const QString &socketPath, int timeoutMs, QString *why)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // sun_path must keep room for the terminating zero that the zeroed struct supplies, so the
    // path has to be strictly shorter than the field.
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path) {
        *why = QStringLiteral("not a socket's path");
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    QElapsedTimer clock;
    clock.start();
    char header[4];
    QByteArray payload;
    bool read = readAll(fd, header, sizeof header, clock, timeoutMs);
    const qint64 length = read ? qFromBigEndian<quint32>(header) : 0;
    // The length is checked before allocating: a frame over the bound is treated as no hello, and
    // its payload is never read.
    if (read && length <= aiwebwire::kMaxFrame) {
        payload.resize(length);
        read = readAll(fd, payload.data(), length, clock, timeoutMs);
    }
    // An empty or malformed payload yields an empty map, which then fails the "hello" check below.
    const QCborMap fields = QCborValue::fromCbor(payload).toMap();
    if (!read || length > aiwebwire::kMaxFrame || fields.value(QStringLiteral("k")).toString() != u"hello") {
        *why = QStringLiteral("no hello came");
        ::close(fd);
        return std::nullopt;
    }
    return CompanionHello{fd, fields};
}

} // namespace platform::linuxbackend
