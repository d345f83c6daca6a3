#include "PageStores.h"

#include "EngineLevelDb.h"
#include "FolderRemoval.h"
#include "StoreSites.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::linuxbackend::pagestores {
namespace {

// The engine's folders for the stores the bound counts. "WebStorage" holds the quotas'
// record, "blob_storage" the blobs of a running engine, which the next one never reads.
constexpr const char *kCountedStores[] = {"IndexedDB",    "File System", "Service Worker", "Local Storage",
                                          "blob_storage", "databases",   "WebStorage"};
constexpr char kKeptSites[] = "Own Sites";
// Each pass measures the disk again: how much a site's local storage takes there is only
// estimated (its share of what the database holds), and the database compresses. The
// first clears other sites', the next the AI page's own where they alone are over.
constexpr int kPasses = 4;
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

bool isRealFolder(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// What is cleared together: removed whole (`paths`), and a site's keys in local storage.
struct Part {
    QString site; // "" for what is nobody's or several sites'
    qint64 bytes = 0;
    QStringList paths;
    bool localStorage = false;
};

// Whose the stores' entries are, for the sites the AI page's own are among. A store's own
// records (which site's files are in which folder, the WebSQL databases' list) are left
// with it: without them the engine would lose every site's data in it.
class Survey {
public:
    Survey(const QString &profile, const QStringList &kept) : m_profile(profile), m_kept(kept)
    {
        entriesBySite(QStringLiteral("IndexedDB"), &siteOfIndexedDbEntry);
        fileSystem();
        entriesBySite(QStringLiteral("databases"), &siteOfName);
        localStorage();
        // Named by a hash: after every other store has named its sites.
        serviceWorker();
        if (const QString blobs = path(QStringLiteral("blob_storage")); exists(blobs))
            m_nobodys.push_back({QString(), diskUse(blobs), {blobs}, false});
        if (!notSplit(QStringLiteral("WebStorage")))
            addShared(path(QStringLiteral("WebStorage")));
    }

    // What to clear, in turn, until the rest fits. The AI page's own stores come only once
    // nothing else is left: what the others take is partly estimated, so whether their
    // clearing was enough is measured, not trusted.
    std::vector<Part> plan(qint64 total, qint64 maxBytes) const
    {
        const auto largestFirst = [](std::vector<Part> parts) {
            std::stable_sort(parts.begin(), parts.end(),
                             [](const Part &a, const Part &b) { return a.bytes > b.bytes; });
            return parts;
        };
        std::vector<Part> order = largestFirst(m_nobodys);
        std::vector<Part> kept;
        // Without the AI page's own sites, any might be one: nothing is cleared by site.
        if (!m_kept.isEmpty()) {
            std::vector<Part> others;
            for (auto site = m_sites.cbegin(); site != m_sites.cend(); ++site) {
                if (m_kept.contains(site.key())) {
                    for (const Part &part : site.value())
                        kept.push_back(part);
                    continue;
                }
                Part whole{site.key(), 0, {}, false};
                for (const Part &part : site.value()) {
                    whole.bytes += part.bytes;
                    whole.paths += part.paths;
                    whole.localStorage = whole.localStorage || part.localStorage;
                }
                others.push_back(whole);
            }
            for (const auto &parts : {largestFirst(others), largestFirst(m_shared)})
                order.insert(order.end(), parts.begin(), parts.end());
        }
        if (order.empty())
            order = largestFirst(kept);
        std::vector<Part> chosen;
        for (const Part &part : order) {
            if (total <= maxBytes)
                break;
            chosen.push_back(part);
            total -= part.bytes;
        }
        return chosen;
    }

private:
    QString path(const QString &relative) const { return m_profile + QLatin1Char('/') + relative; }

    void add(const QString &site, const QString &store, qint64 bytes, const QString &path, bool localStorage = false)
    {
        Part &part = m_sites[site][store];
        part.site = site;
        part.bytes += bytes;
        if (!path.isEmpty())
            part.paths << path;
        part.localStorage = part.localStorage || localStorage;
    }
    void addShared(const QString &path) { m_shared.push_back({QString(), diskUse(path), {path}, false}); }
    // True where the store is not there, or is one part with everyone's data in it: a
    // link put in place of the engine's own folder is never followed.
    bool notSplit(const QString &store)
    {
        if (!exists(path(store)))
            return true;
        if (isRealFolder(path(store)))
            return false;
        addShared(path(store));
        return true;
    }

    // A store with an entry a site, named so that the name tells whose it is.
    void entriesBySite(const QString &store, QString (*siteOf)(QByteArrayView name))
    {
        if (notSplit(store))
            return;
        for (const QString &name : entriesOf(path(store))) {
            const QString entry = path(store + QLatin1Char('/') + name);
            if (const QString site = siteOf(QFile::encodeName(name)); !site.isEmpty())
                add(site, store, diskUse(entry), entry);
        }
    }

    void fileSystem()
    {
        const QString store = QStringLiteral("File System");
        if (notSplit(store))
            return;
        // Each site's files are in a numbered folder its record names: a folder no record
        // names is one the engine would never read again.
        QHash<QString, QString> siteOfFolder;
        if (exists(path(store + QStringLiteral("/Origins")))) {
            const bool read = scanLevelDb(path(store + QStringLiteral("/Origins")),
                                          [&siteOfFolder](QByteArrayView key, QByteArrayView value) {
                                              if (const auto named = fileSystemFolder(key, value))
                                                  siteOfFolder.insert(named->second, named->first);
                                          });
            if (!read) {
                addShared(path(store));
                return;
            }
        }
        for (const QString &name : entriesOf(path(store))) {
            const QString entry = path(store + QLatin1Char('/') + name);
            if (!isFileSystemFolder(QFile::encodeName(name)))
                continue;
            if (const QString site = siteOfFolder.value(name); !site.isEmpty())
                add(site, store, diskUse(entry), entry);
            else
                m_nobodys.push_back({QString(), diskUse(entry), {entry}, false});
        }
    }

    // One database for every site: each site's part of its disk is its part of what the
    // database holds. Keys of no site stay with the database.
    void localStorage()
    {
        const QString store = QStringLiteral("Local Storage");
        if (notSplit(store))
            return;
        const QString database = path(store + QStringLiteral("/leveldb"));
        if (!exists(database))
            return;
        QHash<QString, qint64> held;
        qint64 all = 0;
        const bool read = scanLevelDb(database, [&held, &all](QByteArrayView key, QByteArrayView value) {
            const qint64 bytes = key.size() + value.size();
            all += bytes;
            if (const QString site = siteOfLocalStorageKey(key); !site.isEmpty())
                held[site] += bytes;
        });
        if (!read) {
            addShared(path(store));
            return;
        }
        const double disk = double(diskUse(database));
        for (auto site = held.cbegin(); site != held.cend(); ++site)
            add(site.key(), store, qint64(disk * double(site.value()) / double(qMax<qint64>(all, 1))), QString(), true);
    }

    // Cache storage is split by site; the registrations and scripts of the service workers
    // are one database and one cache for every site, which only the engine could split.
    void serviceWorker()
    {
        const QString store = QStringLiteral("Service Worker");
        if (notSplit(store))
            return;
        Part registrations;
        for (const QString &name : entriesOf(path(store))) {
            const QString entry = path(store + QLatin1Char('/') + name);
            if (name == QLatin1String("CacheStorage") && isRealFolder(entry)) {
                cacheStorage(entry);
                continue;
            }
            registrations.bytes += diskUse(entry);
            registrations.paths << entry;
        }
        if (!registrations.paths.isEmpty())
            m_shared.push_back(registrations);
    }
    void cacheStorage(const QString &folder)
    {
        QHash<QString, QString> siteOfHash;
        for (const QString &site : m_kept)
            siteOfHash.insert(cacheStorageFolder(site), site);
        for (auto site = m_sites.cbegin(); site != m_sites.cend(); ++site)
            siteOfHash.insert(cacheStorageFolder(site.key()), site.key());
        for (const QString &name : entriesOf(folder)) {
            const QString entry = folder + QLatin1Char('/') + name;
            const bool hashed = name.size() == 40 && QByteArray::fromHex(name.toLatin1()).toHex() == name.toLatin1();
            if (!hashed)
                continue;
            // A site no other store names is a site of its own, and not the AI page's.
            const QString site = siteOfHash.value(name, QStringLiteral("#") + name);
            add(site, QStringLiteral("CacheStorage"), diskUse(entry), entry);
        }
    }

    QString m_profile;
    QStringList m_kept;
    QHash<QString, QHash<QString, Part>> m_sites;
    std::vector<Part> m_nobodys;
    std::vector<Part> m_shared;
};

qint64 storesUse(const QString &profile)
{
    qint64 total = 0;
    for (const char *store : kCountedStores)
        total += diskUse(profile + QLatin1Char('/') + QLatin1String(store));
    return total;
}

QByteArray readKeptRecord(const QString &profile)
{
    const int fd = ::open(QFile::encodeName(profile + QLatin1Char('/') + QLatin1String(kKeptSites)).constData(),
                          O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray record(kMaxKeptRecord, Qt::Uninitialized);
    const ssize_t got = ::read(fd, record.data(), size_t(record.size()));
    ::close(fd);
    record.truncate(qMax<qsizetype>(0, got));
    return record;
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

void keepSite(const QString &profile, const QUrl &url)
{
    const QString site = siteOfUrl(url);
    if (profile.isEmpty() || site.isEmpty())
        return;
    const QByteArray before = readKeptRecord(profile);
    const QByteArray after = keptSitesRecord(keptSitesFromRecord(before), site);
    if (after == before || !QDir().mkpath(profile))
        return;
    // Written beside and renamed over: a link in its place is replaced, not followed.
    QSaveFile record(profile + QLatin1Char('/') + QLatin1String(kKeptSites));
    if (record.open(QIODevice::WriteOnly) && record.write(after) == after.size())
        record.commit();
}

QStringList bound(const QString &profile, qint64 maxBytes)
{
    // A profile that is not a real folder is nobody's to clear.
    if (profile.isEmpty() || !isRealFolder(profile))
        return {};
    const QStringList kept = keptSitesFromRecord(readKeptRecord(profile));
    QStringList cleared;
    for (int pass = 0; pass < kPasses; ++pass) {
        if (storesUse(profile) <= maxBytes)
            break;
        const Survey survey(profile, kept);
        // Reading local storage writes out what its engine had only logged.
        const std::vector<Part> parts = survey.plan(storesUse(profile), maxBytes);
        if (parts.empty())
            break;
        QSet<QString> localStorage;
        for (const Part &part : parts) {
            for (const QString &path : part.paths) {
                FolderRemoval::removeTree(path);
                cleared << path;
            }
            if (part.localStorage)
                localStorage.insert(part.site);
        }
        if (localStorage.isEmpty())
            continue;
        const QString database = profile + QStringLiteral("/Local Storage/leveldb");
        pruneLevelDb(database,
                     [&localStorage](QByteArrayView key) { return localStorage.contains(siteOfLocalStorageKey(key)); });
        for (const QString &site : std::as_const(localStorage))
            cleared << database + QStringLiteral(": ") + site;
    }
    return cleared;
}

} // namespace platform::linuxbackend::pagestores
