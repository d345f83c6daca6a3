#pragma once

#include <QString>

// Removal that never follows a link. A folder the application removes or empties may
// have been replaced, by the user or by anything that writes there, with a link to a
// folder of the user's (a browser cache moved elsewhere, a page's file named like a
// folder of ours): whatever stands there, the files behind a link are never touched.
// Everything below the named path is reached through descriptors opened without
// following links (openat/unlinkat), never by a path the files give.
namespace FolderRemoval {

// Removes what stands at `path`: a link (or any other non-folder) as itself, a real
// folder with everything in it. True when nothing stands there afterwards.
bool removeTree(const QString &path);

// Empties the real folder at `path` and keeps it; a link or a non-folder there is left
// as it is. The number of entries removed directly in it, or -1 when `path` is not a
// real folder (missing, a link, a file) or cannot be opened.
int emptyFolder(const QString &path);

} // namespace FolderRemoval
