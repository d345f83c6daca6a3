#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

namespace platform::linuxbackend::pagestores {

// Whose the entries of the engine's stores are, read from the names it gives them in the
// profile: a site is written as the engine names it there, "<scheme>_<host>_<port>" with
// the port 0 where it is the scheme's own ("https_example.com_0", "http_127.0.0.1_8080").
// The names come from files a page's engine wrote: each is checked whole, and anything
// that is not a site's name is "" (nobody's, as far as these tell).

// A site's name read from a folder name of the engine's.
QString siteOfName(QByteArrayView name);
// The site of an origin as the engine writes it ("http://127.0.0.1:8080", "https://a.b").
QString siteOfOrigin(QByteArrayView origin);
// The site of an address on the web (http, https); "" for any other.
QString siteOfUrl(const QUrl &url);

// IndexedDB keeps a site's databases in "<site>.indexeddb.leveldb" and its values too
// large for them in "<site>.indexeddb.blob".
QString siteOfIndexedDbEntry(QByteArrayView name);
// Local storage is one database for every site: "_<origin>\0<key>" holds a value,
// "META:<origin>" and "METAACCESS:<origin>" what the engine notes of the site's storage.
// "" for the database's own keys.
QString siteOfLocalStorageKey(QByteArrayView key);
// The file systems' record "ORIGIN:<site>" names the folder ("000", "001"...) of that
// site's files: the site and the folder, where both are what the engine writes.
std::optional<std::pair<QString, QString>> fileSystemFolder(QByteArrayView key, QByteArrayView value);
// A folder of the file systems' own: a number of three digits or more.
bool isFileSystemFolder(QByteArrayView name);
// Cache storage keeps a site's caches in a folder named by the hash of its name.
QString cacheStorageFolder(const QString &site);

// The sites of the pages the companion loads (the AI page's own), as recorded in the
// profile: the newest last, at most kMaxKeptSites, anything else in the record ignored.
constexpr int kMaxKeptSites = 8;
constexpr qsizetype kMaxKeptRecord = 4096;
QStringList keptSitesFromRecord(QByteArrayView record);
// The record with `site` the newest; the oldest go past the limit.
QByteArray keptSitesRecord(QStringList sites, const QString &site);

} // namespace platform::linuxbackend::pagestores
