#include "LandlockRights.h"

#include <QStringList>

namespace platform::linuxbackend::landlock {

Rights rightsFor(int version)
{
    Rights r;
    const QString unconfined = QStringLiteral("writes wherever the user may: ");
    if (version < 1) {
        r.held = unconfined + QStringLiteral("the kernel has no Landlock");
        return r;
    }
    if (version < 2) {
        r.held = unconfined + QStringLiteral("Landlock version 1 cannot let a download move between folders");
        return r;
    }
    // Everything that makes, changes or removes a file; reading and running are not held.
    const quint64 writes = kWriteFile | kRemoveDir | kRemoveFile | kMakeChar | kMakeDir | kMakeReg | kMakeSock
                           | kMakeFifo | kMakeBlock | kMakeSym | kRefer;
    const quint64 truncate = version >= 3 ? kTruncate : 0;
    // Only the few devices of the rules keep their ioctls: a terminal the helper reached
    // would otherwise take keystrokes pushed into it (TIOCSTI) for the user's.
    const quint64 ioctl = version >= 5 ? kIoctlDev : 0;
    r.handled = writes | truncate | ioctl;
    r.folders = writes | truncate;
    r.files = kWriteFile | truncate;
    r.devices = r.files | ioctl;
    // Its processes signal only one another. Abstract sockets stay open: the X library
    // reaches the X server through its abstract socket first and, refused there, gives
    // up rather than take the server's socket file.
    r.scoped = version >= 6 ? kScopeSignal : 0;
    QStringList refused{QStringLiteral("writes outside its folders")};
    QStringList open;
    (truncate ? refused : open) << QStringLiteral("truncating files outside them");
    (ioctl ? refused : open) << QStringLiteral("ioctls on devices but a few");
    (r.scoped ? refused : open) << QStringLiteral("signals to other processes");
    open << QStringLiteral("abstract Unix sockets");
    r.held = QStringLiteral("Landlock version %1 refuses %2; leaves open %3")
                 .arg(version)
                 .arg(refused.join(QStringLiteral(", ")), open.join(QStringLiteral(", ")));
    return r;
}

} // namespace platform::linuxbackend::landlock
