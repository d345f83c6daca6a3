#pragma once

#include <QString>
#include <QtGlobal>

// What the helper asks of the kernel's Landlock, by the version the kernel reports. The
// values are the kernel's (its user-space ABI); the system's header may predate the
// versions used here, so they are spelled out.
namespace platform::linuxbackend::landlock {

// Rights on files and folders (bit numbers of the kernel's ABI).
inline constexpr quint64 kWriteFile = 1ULL << 1;
inline constexpr quint64 kRemoveDir = 1ULL << 4;
inline constexpr quint64 kRemoveFile = 1ULL << 5;
inline constexpr quint64 kMakeChar = 1ULL << 6;
inline constexpr quint64 kMakeDir = 1ULL << 7;
inline constexpr quint64 kMakeReg = 1ULL << 8;
inline constexpr quint64 kMakeSock = 1ULL << 9;
inline constexpr quint64 kMakeFifo = 1ULL << 10;
inline constexpr quint64 kMakeBlock = 1ULL << 11;
inline constexpr quint64 kMakeSym = 1ULL << 12;
inline constexpr quint64 kRefer = 1ULL << 13;    // version 2
inline constexpr quint64 kTruncate = 1ULL << 14; // version 3
inline constexpr quint64 kIoctlDev = 1ULL << 15; // version 5
// What a domain keeps to itself (version 6): its signals.
inline constexpr quint64 kScopeSignal = 1ULL << 1;

// landlock_create_ruleset()'s argument as the kernel reads it; fields a kernel does not
// know must stay zero.
struct RulesetAttr {
    quint64 handledAccessFs = 0;
    quint64 handledAccessNet = 0; // version 4; nothing of the network is held
    quint64 scoped = 0;           // version 6
};
// landlock_add_rule()'s argument for a path; packed as the kernel declares it.
struct __attribute__((packed)) PathBeneathAttr {
    quint64 allowedAccess = 0;
    qint32 parentFd = -1;
};
inline constexpr int kRulePathBeneath = 1;
inline constexpr unsigned kCreateRulesetVersion = 1U << 0;

// The rights for a kernel's `version` (0: no Landlock). Nothing is held where `handled`
// is 0: the first version refuses every move of a file between folders, which the engine
// makes of each download as it ends.
struct Rights {
    quint64 handled = 0; // refused wherever no rule grants them
    quint64 folders = 0; // granted beneath the writable folders
    quint64 files = 0;   // granted on the files written to, never made or removed
    quint64 devices = 0; // granted on the devices every program writes to (their ioctls too)
    quint64 scoped = 0;
    // What the log says the version holds, or why it holds nothing.
    QString held;
};
Rights rightsFor(int version);

} // namespace platform::linuxbackend::landlock
