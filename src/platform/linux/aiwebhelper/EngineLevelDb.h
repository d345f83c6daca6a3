#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace platform::linuxbackend::pagestores {

// The engine's key-value databases (leveldb: its local storage, the record of its file
// systems), read and pruned only while no engine has them open. What they hold a page
// wrote: a database that cannot be opened, or fails a checksum anywhere, reads as false,
// and nothing in it is changed.

// Hands `each` every key and its value, in the database's order.
bool scanLevelDb(const QString &dir, const std::function<void(QByteArrayView key, QByteArrayView value)> &each);
// Deletes the keys `drop` picks and compacts the rest, so their disk is given back.
bool pruneLevelDb(const QString &dir, const std::function<bool(QByteArrayView key)> &drop);

} // namespace platform::linuxbackend::pagestores
