#include "FolderRemoval.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far deeper than any folder of ours; a deeper tree is left rather than risking the stack.
constexpr int kMaxDepth = 128;

bool removeEntry(int dirFd, const char *name, int depth);

// Removes everything inside the folder `fd` stands for; takes `fd` over.
bool emptyFd(int fd, int depth, int *removed = nullptr)
{
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool all = true;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if ((name[0] == '.' && name[1] == '\0') || (name[0] == '.' && name[1] == '.' && name[2] == '\0'))
            continue;
        if (removeEntry(::dirfd(dir), name, depth)) {
            if (removed)
                ++*removed;
        } else {
            all = false;
        }
    }
    ::closedir(dir);
    return all;
}

bool removeEntry(int dirFd, const char *name, int depth)
{
    struct stat st = {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT;
    if (depth >= kMaxDepth)
        return false;
    // Replaced by a link between the look and the open: O_NOFOLLOW refuses it, and the
    // link itself goes on the next pass of whoever removes it.
    const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool emptied = emptyFd(fd, depth + 1);
    return (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT) && emptied;
}

} // namespace

namespace FolderRemoval {

bool removeTree(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    return removeEntry(AT_FDCWD, name.constData(), 0);
}

int emptyFolder(const QString &path)
{
    if (path.isEmpty())
        return -1;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int removed = 0;
    emptyFd(fd, 0, &removed);
    return removed;
}

} // namespace FolderRemoval
