#pragma once

#include "platform/IAiWebHost.h"

#include <QString>
#include <QStringList>

namespace platform::linuxbackend {

// Where the helper and every process it starts may write, held by the kernel (Landlock):
// a page that finds a way to make the engine write somewhere (a save picker, a download
// named like a file of ours, a folder reached through a link) finds every other folder
// of the user's closed, the data root and the home folder among them. Reading stays
// open: uploads, fonts and certificates are read wherever they are.
struct WritableSet {
    QStringList folders; // with all beneath them
    QStringList files;   // written to, never made or removed (a folder's files)
    QStringList devices; // as files, their ioctls allowed too
};

// The profile, the companion's download folders, the folder of the link's socket, the
// temporary folders and fontconfig's cache, the last made when missing so that it can
// be named.
WritableSet helperWritableSet(const AiWebHostOptions &options, const QString &socketPath);

// Confines this thread and all it starts from now on to writing in `set`, as far as the
// kernel's Landlock can: call it before any other thread exists. What the log should
// say: the version found and what it holds, or why nothing is held (no Landlock in the
// kernel, or one too old to let a download move between folders). A path of `set` that
// is a link is refused (left unwritable), never followed.
QString confineWrites(const WritableSet &set);

} // namespace platform::linuxbackend
