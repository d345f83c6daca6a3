#include "HelperConfinement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Newer than the system's header.
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif

namespace platform::linuxbackend {
namespace {

// Everything that makes, changes or removes a file; reading and running are not held.
constexpr quint64 kWriteRights =
    LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE
    | LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG
    | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK
    | LANDLOCK_ACCESS_FS_MAKE_SYM | LANDLOCK_ACCESS_FS_REFER;

// What may be done to a file that exists: written to, never made or removed.
constexpr quint64 kFileRights = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_TRUNCATE;

// Devices every program writes to.
constexpr const char *kDevices[] = {"/dev/null", "/dev/zero", "/dev/full", "/dev/tty", "/dev/random", "/dev/urandom"};

QString why(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Missing folders are made for the user alone; the profile's parents as any other folder.
void makeFolder(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    ::mkdir(QFile::encodeName(path).constData(), 0700);
}

// A path that cannot be opened (gone meanwhile) is left closed.
void addRule(int ruleset, const QString &path, quint64 rights)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return;
    landlock_path_beneath_attr beneath = {};
    beneath.allowed_access = rights;
    beneath.parent_fd = fd;
    ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0);
    ::close(fd);
}

} // namespace

WritableSet helperWritableSet(const AiWebHostOptions &options, const QString &socketPath)
{
    WritableSet set;
    const QString home = QDir::homePath();
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(cache))
        cache = home + QStringLiteral("/.cache");
    const QString nss = home + QStringLiteral("/.pki/nssdb");
    const QString fontconfig = cache + QStringLiteral("/fontconfig");
    for (const QString &folder :
         QStringList{options.storagePath} + options.writableFolders + QStringList{nss, fontconfig})
        if (!folder.isEmpty()) {
            makeFolder(folder);
            set.folders << folder;
        }
    set.folders << QFileInfo(socketPath).absolutePath() << QDir::tempPath() << QStringLiteral("/dev/shm");
    for (const char *device : kDevices)
        set.files << QString::fromLatin1(device);
    // The engine marks its renderers first to go when memory runs out, through their
    // files there, which hold nothing of the user's (a file reached through a process's
    // descriptors is checked where it lies). Not for root, who may also write the
    // kernel's settings there.
    if (::geteuid() != 0)
        set.files << QStringLiteral("/proc");
    return set;
}

QString confineWrites(const WritableSet &set)
{
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    const QString unconfined = QStringLiteral("writes wherever the user may: ");
    if (abi < 0)
        return unconfined
               + (errno == ENOSYS       ? QStringLiteral("the kernel has no Landlock")
                  : errno == EOPNOTSUPP ? QStringLiteral("Landlock is turned off in the kernel")
                                        : why("Landlock"));
    // The first version refuses every move of a file between folders, which the engine
    // makes of each download as it ends.
    if (abi < 2)
        return unconfined
               + QStringLiteral("the kernel's Landlock (version 1) cannot let a download move between folders");
    const quint64 rights = kWriteRights | (abi >= 3 ? LANDLOCK_ACCESS_FS_TRUNCATE : 0);
    landlock_ruleset_attr attr = {};
    attr.handled_access_fs = rights;
    const int ruleset = int(::syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
    if (ruleset < 0)
        return unconfined + why("Landlock's rule set");
    for (const QString &folder : set.folders)
        addRule(ruleset, folder, rights);
    for (const QString &file : set.files)
        addRule(ruleset, file, rights & kFileRights);
    QString said;
    // Asked of any process that confines itself; no program it starts can gain rights by
    // a set-user-ID bit either.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        said = unconfined + why("no new privileges");
    else if (::syscall(SYS_landlock_restrict_self, ruleset, 0) != 0)
        said = unconfined + why("Landlock");
    else if (abi < 3)
        said = QStringLiteral("writes only in its folders, but the kernel's Landlock (version 2) lets it truncate "
                              "any file the user may write to");
    ::close(ruleset);
    return said;
}

} // namespace platform::linuxbackend
