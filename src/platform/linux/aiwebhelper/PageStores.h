#pragma once

#include <QString>
#include <QStringList>

namespace platform::linuxbackend {

// What a page keeps in its profile beyond its login. The engine lets a page take most of
// the disk for its large stores (IndexedDB, its private file system, cache storage,
// service workers, blobs), which a page can fill without a click; the login it keeps in
// its cookies and local storage (bounded per site by the engine) is left alone.
namespace pagestores {

// The disk the tree at `path` takes (its blocks), a link counted as itself and never
// followed: a store linked to a folder of the user's is not measured by that folder.
qint64 diskUse(const QString &path);

// The large stores of `profile` over `maxBytes` in all are cleared, largest first, until
// those left fit: each is removed without following a link in it. Only while the engine
// has none of them open (before it starts, after it has let go). The stores cleared.
QStringList bound(const QString &profile, qint64 maxBytes);

} // namespace pagestores
} // namespace platform::linuxbackend
