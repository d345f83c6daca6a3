#pragma once

#include <QCborMap>
#include <QString>

#include <optional>

namespace platform::linuxbackend {

// The link to the companion and its first message, read before the toolkit or the engine
// has started a thread: the helper is confined by what the hello names, and a
// confinement holds only for the threads started after it.
struct CompanionHello {
    int socket = -1; // connected; the hello's bytes, and none after them, read off it
    QCborMap fields;
};

// nullopt (with why) when there is no companion at `socketPath` or its first message is
// not a hello within `timeoutMs`.
std::optional<CompanionHello> readCompanionHello(const QString &socketPath, int timeoutMs, QString *why);

} // namespace platform::linuxbackend
