// Feeds arbitrary names, keys and records through the reading of whose the entries of the
// web engine's stores are (files a page's engine wrote). Input: a name or key, then after
// the first '\n' a value. Whatever comes in, a site that comes out is one the engine could
// have written, safe as one file name, and reads back as itself.
#include "StoreSites.h"

#include <QByteArray>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace platform::linuxbackend::pagestores;

void check(const QString &site)
{
    if (site.isEmpty())
        return;
    const QByteArray name = site.toLatin1();
    if (siteOfName(name) != site || name.contains('/') || name.contains('\0') || name.startsWith('.')
        || cacheStorageFolder(site).size() != 40)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype end = input.indexOf('\n');
    const QByteArray key = end < 0 ? input : input.left(end);
    const QByteArray value = end < 0 ? QByteArray() : input.mid(end + 1);

    const QString named = siteOfName(input);
    if (!named.isEmpty() && named.toLatin1() != input)
        std::abort();
    check(named);
    check(siteOfOrigin(input));
    check(siteOfIndexedDbEntry(input));
    check(siteOfLocalStorageKey(input));
    check(siteOfUrl(QUrl(QString::fromUtf8(input))));
    if (const auto folder = fileSystemFolder(key, value)) {
        check(folder->first);
        if (!isFileSystemFolder(folder->second.toLatin1()) || folder->second.contains(QLatin1Char('.')))
            std::abort();
    }
    const QStringList kept = keptSitesFromRecord(input);
    if (kept.size() > kMaxKeptSites)
        std::abort();
    for (const QString &site : kept)
        check(site);
    if (!kept.isEmpty() && keptSitesFromRecord(keptSitesRecord(kept, kept.last())) != kept)
        std::abort();
    return 0;
}
