#include "PageStores.h"

#include "FolderRemoval.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::linuxbackend::pagestores {
namespace {

// The engine's folders for them; "WebStorage" holds the stores' buckets and their quotas.
constexpr const char *kLargeStores[] = {"IndexedDB",    "File System", "Service Worker",
                                        "blob_storage", "databases",   "WebStorage"};

constexpr int kMaxDepth = 128;

// Takes `fd` over.
qint64 folderUse(int fd, int depth)
{
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    qint64 total = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (!std::strcmp(name, ".") || !std::strcmp(name, ".."))
            continue;
        struct stat st = {};
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        total += qint64(st.st_blocks) * 512;
        if (!S_ISDIR(st.st_mode) || depth >= kMaxDepth)
            continue;
        const int child = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0)
            total += folderUse(child, depth + 1);
    }
    ::closedir(dir);
    return total;
}

} // namespace

qint64 diskUse(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (path.isEmpty() || ::lstat(name.constData(), &st) != 0)
        return 0;
    qint64 total = qint64(st.st_blocks) * 512;
    if (S_ISDIR(st.st_mode)) {
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0)
            total += folderUse(fd, 0);
    }
    return total;
}

QStringList bound(const QString &profile, qint64 maxBytes)
{
    if (profile.isEmpty())
        return {};
    std::vector<std::pair<qint64, QString>> stores;
    qint64 total = 0;
    for (const char *store : kLargeStores) {
        const QString path = profile + QLatin1Char('/') + QLatin1String(store);
        const qint64 use = diskUse(path);
        total += use;
        if (use > 0)
            stores.emplace_back(use, path);
    }
    std::sort(stores.begin(), stores.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList cleared;
    for (const auto &[use, path] : stores) {
        if (total <= maxBytes)
            break;
        FolderRemoval::removeTree(path);
        total -= use;
        cleared << path;
    }
    return cleared;
}

} // namespace platform::linuxbackend::pagestores
