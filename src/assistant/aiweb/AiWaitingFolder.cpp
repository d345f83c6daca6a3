#include "aiweb/AiWaitingFolder.h"

#include "DataPaths.h"
#include "FolderRemoval.h"
#include "PZLog.h"
#include "platform/IAiWebHost.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Past this many files of one name the folder is being flooded: the download is refused.
constexpr int kMaxNumberedNames = 1000;

// One entry directly in the folder: no path, and nothing that leads out of it.
bool isBareName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool isPrivateFolder(const struct stat &st)
{
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

} // namespace

bool AiWaitingFolder::ensure(QString *why) const
{
    if (DataPaths::ensurePrivateDir(m_path, why).isEmpty())
        return false;
    const Fd folder(open());
    if (folder.get() < 0 && why)
        *why = QStringLiteral("replaced while it was opened");
    return folder.get() >= 0;
}

int AiWaitingFolder::open() const
{
    // The folder checked by its path may have been swapped before the open: what was
    // opened is checked again.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st = {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !isPrivateFolder(st))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<QString> AiWaitingFolder::reserve(const QString &name) const
{
    if (!isBareName(name))
        return std::nullopt;
    const Fd folder(open());
    if (folder.get() < 0)
        return std::nullopt;
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString candidate = name;
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
        const int fd = ::openat(folder.get(), QFile::encodeName(candidate).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST)
            return std::nullopt;
        candidate = base + QStringLiteral(" (%1)").arg(n) + suffix;
    }
    return std::nullopt;
}

void AiWaitingFolder::remove(const QString &name) const
{
    const Fd folder(open());
    if (folder.get() < 0 || !isBareName(name))
        return;
    // unlinkat without AT_REMOVEDIR takes a link as itself and leaves a folder.
    for (const QString &entry : {name, name + QLatin1String(platform::IAiWebHost::kPartialSuffix)})
        ::unlinkat(folder.get(), QFile::encodeName(entry).constData(), 0);
}

int AiWaitingFolder::openForReading(const QString &name) const
{
    const Fd folder(open());
    if (folder.get() < 0 || !isBareName(name))
        return -1;
    // Non-blocking: a pipe put there would otherwise hold the open.
    const int fd =
        ::openat(folder.get(), QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat st = {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

void AiWaitingFolder::keepPrivate(const QString &name) const
{
    const Fd file(openForReading(name));
    if (file.get() >= 0)
        ::fchmod(file.get(), 0600);
}

int AiWaitingFolder::empty(const QString &path)
{
    struct stat st = {};
    if (path.isEmpty())
        return -1;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? 0 : -1;
    // Not ours to empty: a link (whatever it leads to) or someone else's folder.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        writeLog(QStringLiteral("%1 is not a folder of this user's: the AI downloads' leftovers are not looked for")
                     .arg(path));
        return -1;
    }
    const int removed = FolderRemoval::emptyFolder(path);
    if (removed > 0)
        writeLog(QStringLiteral("removed %1 unsaved AI download(s) left waiting by an earlier run").arg(removed));
    return removed;
}
