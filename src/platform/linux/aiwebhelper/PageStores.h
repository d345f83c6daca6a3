#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform::linuxbackend {

// What the pages keep in the profile beyond their cookies. The engine lets each site take
// most of the disk for its large stores (IndexedDB, its private file system, cache
// storage, service workers, blobs) and up to about 10 MB of local storage, which any
// number of sites in frames of a page may fill without a click.
namespace pagestores {

// The disk the tree at `path` takes (its blocks), a link counted as itself and never
// followed: a store linked to a folder of the user's is not measured by that folder.
qint64 diskUse(const QString &path);

// Notes the site of an address the companion has the page load as the AI page's own, in
// `profile`, where it outlasts a helper killed before its end. The bound keeps these.
void keepSite(const QString &profile, const QUrl &url);

// The stores of `profile` (the large ones and local storage) held to `maxBytes` in all,
// only while no engine has them open (before it starts, after it has let go): the
// stores' leftovers no engine would find again go first, then every other site's data
// whole, the largest site first, then what holds several sites' data at once and cannot
// be split (service workers' registrations and scripts), and the AI page's own sites'
// stores last, the largest first, only while they alone are over the bound. Nothing is
// cleared by site while the AI page's sites are not known; cookies are never touched.
// Whatever is removed is removed without following a link in it. What was cleared.
QStringList bound(const QString &profile, qint64 maxBytes);

} // namespace pagestores
} // namespace platform::linuxbackend
