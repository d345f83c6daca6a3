#include "HelperConfinement.h"

#include "LandlockRights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::linuxbackend {
namespace {

// Devices every program writes to; their ioctls are harmless.
constexpr const char *kDevices[] = {"/dev/null", "/dev/zero", "/dev/full", "/dev/random", "/dev/urandom"};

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

// A folder of the system's (the temporary one, /dev/shm) named where it really is: the
// rules take no link.
QString realFolder(const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}

// A path that cannot be opened (gone meanwhile) is left closed; so is a link, which is
// refused rather than followed (a link put in place of a folder would open wherever it
// names), and a folder that is none. False for those two.
bool addRule(int ruleset, const QString &path, quint64 rights, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat st = {};
    const bool usable = ::fstat(fd, &st) == 0 && !S_ISLNK(st.st_mode) && (!folder || S_ISDIR(st.st_mode));
    if (usable) {
        landlock::PathBeneathAttr beneath;
        beneath.allowedAccess = rights;
        beneath.parentFd = fd;
        ::syscall(SYS_landlock_add_rule, ruleset, landlock::kRulePathBeneath, &beneath, 0);
    }
    ::close(fd);
    return usable;
}

} // namespace

WritableSet helperWritableSet(const AiWebHostOptions &options, const QString &socketPath)
{
    WritableSet set;
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    // The certificate store (~/.pki/nssdb), which other programs trust as the user's, is
    // read, never written: the engine verifies a site without writing to it.
    const QString fontconfig = cache + QStringLiteral("/fontconfig");
    for (const QString &folder : QStringList{options.storagePath} + options.writableFolders + QStringList{fontconfig})
        if (!folder.isEmpty()) {
            makeFolder(folder);
            set.folders << folder;
        }
    set.folders << QFileInfo(socketPath).absolutePath() << realFolder(QDir::tempPath())
                << realFolder(QStringLiteral("/dev/shm"));
    for (const char *device : kDevices)
        set.devices << QString::fromLatin1(device);
    set.files << QStringLiteral("/dev/tty");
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
    const long version = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, landlock::kCreateRulesetVersion);
    if (version < 0)
        return QStringLiteral("writes wherever the user may: ")
               + (errno == ENOSYS       ? QStringLiteral("the kernel has no Landlock")
                  : errno == EOPNOTSUPP ? QStringLiteral("Landlock is turned off in the kernel")
                                        : why("Landlock"));
    const landlock::Rights rights = landlock::rightsFor(int(version));
    if (!rights.handled)
        return rights.held;
    const QString unconfined = QStringLiteral("writes wherever the user may (Landlock version %1): ").arg(version);
    landlock::RulesetAttr attr;
    attr.handledAccessFs = rights.handled;
    attr.scoped = rights.scoped;
    const int ruleset = int(::syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
    if (ruleset < 0)
        return unconfined + why("its rule set");
    QStringList refused;
    for (const QString &folder : set.folders)
        if (!addRule(ruleset, folder, rights.folders, true))
            refused << folder;
    for (const QString &file : set.files)
        if (!addRule(ruleset, file, rights.files, false))
            refused << file;
    for (const QString &device : set.devices)
        if (!addRule(ruleset, device, rights.devices, false))
            refused << device;
    QString said = rights.held;
    if (!refused.isEmpty())
        said += QStringLiteral("; not writable, being a link or no folder: ") + refused.join(QStringLiteral(", "));
    // Asked of any process that confines itself, root too (who needs it not): no program
    // it starts can gain rights by a set-user-ID bit either.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        said = unconfined + why("no new privileges");
    else if (::syscall(SYS_landlock_restrict_self, ruleset, 0) != 0)
        said = unconfined + why("Landlock");
    ::close(ruleset);
    return said;
}

} // namespace platform::linuxbackend
