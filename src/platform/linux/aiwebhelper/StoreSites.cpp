#include "StoreSites.h"

#include <QCryptographicHash>

namespace platform::linuxbackend::pagestores {
namespace {

constexpr qsizetype kMaxName = 300;
constexpr qsizetype kMaxScheme = 32;
constexpr qsizetype kMaxHost = 255;

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isScheme(QByteArrayView s)
{
    if (s.isEmpty() || s.size() > kMaxScheme || !isLower(s.front()))
        return false;
    for (const char c : s)
        if (!isLower(c) && !isDigit(c) && c != '+' && c != '.' && c != '-')
            return false;
    return true;
}

// Host names as the engine writes them: lower case, international ones in their ASCII
// form, an IPv6 address in brackets with its colons written as '_'.
bool isHost(QByteArrayView h)
{
    if (h.isEmpty() || h.size() > kMaxHost)
        return false;
    if (h.front() == '[') {
        if (h.size() < 3 || h.back() != ']')
            return false;
        for (const char c : h.sliced(1, h.size() - 2))
            if (!isDigit(c) && !(c >= 'a' && c <= 'f') && c != '_' && c != '.')
                return false;
        return true;
    }
    for (const char c : h)
        if (!isLower(c) && !isDigit(c) && c != '.' && c != '-' && c != '_')
            return false;
    return true;
}

// A port as a number of 0 to 65535 without leading zeros; -1 for anything else.
int portOf(QByteArrayView p)
{
    // At most five digits keeps the sum from overflowing before the bound is checked: "99999" is
    // refused there. A lone "0" is allowed.
    if (p.isEmpty() || p.size() > 5 || (p.size() > 1 && p.front() == '0'))
        return -1;
    int port = 0;
    for (const char c : p) {
        if (!isDigit(c))
            return -1;
        port = port * 10 + (c - '0');
    }
    return port <= 65535 ? port : -1;
}

int defaultPort(QByteArrayView scheme)
{
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    return -1;
}

QString nameOf(QByteArrayView scheme, const QByteArray &host, int port)
{
    if (port == defaultPort(scheme))
        port = 0;
    // Built names go through the same check as names read from disk.
    return siteOfName(scheme.toByteArray() + '_' + host + '_' + QByteArray::number(port));
}

QByteArray escapedIpv6(QByteArrayView bracketed)
{
    QByteArray host = bracketed.toByteArray();
    host.replace(':', '_');
    return host;
}

} // namespace

QString siteOfName(QByteArrayView name)
{
    if (name.size() > kMaxName)
        return {};
    // The scheme ends at the first '_' and the port starts after the last, so a host whose IPv6
    // colons became '_' stays whole. A name with a single '_', such as "https_0", has no host and
    // is refused.
    const qsizetype schemeEnd = name.indexOf('_');
    const qsizetype portStart = name.lastIndexOf('_') + 1;
    if (schemeEnd < 0 || portStart <= schemeEnd + 1)
        return {};
    if (!isScheme(name.first(schemeEnd)) || portOf(name.sliced(portStart)) < 0
        || !isHost(name.sliced(schemeEnd + 1, portStart - schemeEnd - 2)))
        return {};
    return QString::fromLatin1(name);
}

QString siteOfOrigin(QByteArrayView origin)
{
    if (origin.size() > kMaxName)
        return {};
    // A missing or empty scheme is refused here. Its characters are checked later, by siteOfName.
    const qsizetype schemeEnd = origin.indexOf("://");
    if (schemeEnd <= 0)
        return {};
    const QByteArrayView scheme = origin.first(schemeEnd);
    const QByteArrayView rest = origin.sliced(schemeEnd + 3);
    qsizetype hostEnd = rest.size();
    if (rest.startsWith('[')) {
        hostEnd = rest.indexOf(']') + 1;
        if (hostEnd <= 0)
            return {};
    } else if (const qsizetype colon = rest.lastIndexOf(':'); colon >= 0) {
        hostEnd = colon;
    }
    const QByteArrayView afterHost = rest.sliced(hostEnd);
    int port = 0;
    if (!afterHost.isEmpty()) {
        if (!afterHost.startsWith(':'))
            return {};
        port = portOf(afterHost.sliced(1));
        if (port < 0)
            return {};
    }
    return nameOf(scheme, escapedIpv6(rest.first(hostEnd)), port);
}

QString siteOfUrl(const QUrl &url)
{
    const QByteArray scheme = url.scheme().toLatin1();
    if (scheme != "http" && scheme != "https")
        return {};
    QByteArray host = url.host(QUrl::FullyEncoded).toLower().toLatin1();
    // QUrl gives an IPv6 host without brackets. It is bracketed and its colons written as '_' to
    // match the engine's names. A URL with no port gives -1, which becomes 0.
    if (host.contains(':'))
        host = escapedIpv6(QByteArray('[' + host + ']'));
    return nameOf(scheme, host, qMax(0, url.port()));
}

QString siteOfIndexedDbEntry(QByteArrayView name)
{
    for (const QByteArrayView suffix : {QByteArrayView(".indexeddb.leveldb"), QByteArrayView(".indexeddb.blob")})
        if (name.endsWith(suffix))
            return siteOfName(name.chopped(suffix.size()));
    return {};
}

QString siteOfLocalStorageKey(QByteArrayView key)
{
    if (key.startsWith('_')) {
        const qsizetype end = key.indexOf('\0');
        return end < 0 ? QString() : siteOfOrigin(key.sliced(1, end - 1));
    }
    for (const QByteArrayView prefix : {QByteArrayView("META:"), QByteArrayView("METAACCESS:")})
        if (key.startsWith(prefix))
            return siteOfOrigin(key.sliced(prefix.size()));
    return {};
}

std::optional<std::pair<QString, QString>> fileSystemFolder(QByteArrayView key, QByteArrayView value)
{
    constexpr QByteArrayView prefix("ORIGIN:");
    // The value must be the numbered folder the site's files are in.
    if (!key.startsWith(prefix) || !isFileSystemFolder(value))
        return std::nullopt;
    const QString site = siteOfName(key.sliced(prefix.size()));
    if (site.isEmpty())
        return std::nullopt;
    return std::make_pair(site, QString::fromLatin1(value));
}

bool isFileSystemFolder(QByteArrayView name)
{
    if (name.size() < 3 || name.size() > 10)
        return false;
    for (const char c : name)
        if (!isDigit(c))
            return false;
    return true;
}

QString cacheStorageFolder(const QString &site)
{
    // Forty lowercase hex digits, the form the cache storage survey looks for.
    return QString::fromLatin1(QCryptographicHash::hash(site.toLatin1(), QCryptographicHash::Sha1).toHex());
}

QStringList keptSitesFromRecord(QByteArrayView record)
{
    QStringList sites;
    // Only the first kMaxKeptRecord bytes are read. Lines that are not site names are dropped, a
    // repeated site keeps its first place, and only the last kMaxKeptSites sites remain.
    for (const QByteArray &line : record.first(qMin(record.size(), kMaxKeptRecord)).toByteArray().split('\n')) {
        const QString site = siteOfName(line);
        if (!site.isEmpty() && !sites.contains(site))
            sites << site;
    }
    return sites.mid(qMax(0, sites.size() - kMaxKeptSites));
}

QByteArray keptSitesRecord(QStringList sites, const QString &site)
{
    // Moving the site to the end makes it the newest, so the cap drops the oldest sites first.
    sites.removeAll(site);
    sites << site;
    QByteArray record;
    for (const QString &s : sites.mid(qMax(0, sites.size() - kMaxKeptSites)))
        record += s.toLatin1() + '\n';
    return record;
}

} // namespace platform::linuxbackend::pagestores
