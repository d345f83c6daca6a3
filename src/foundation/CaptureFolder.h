#pragma once

#include <QString>

// Where a capture goes, from the folder text the user stored. A file URL is its local
// path, and "~" or "~/..." the home folder, as a user types them. A folder that is gone
// (deleted, renamed, on a disk not plugged in) is made again when its parent is there
// and belongs to the user; otherwise the capture goes to `fallback` (the default folder,
// made when missing), and to the home folder should even that fail. Never a relative
// path: the save dialog would read it against whatever folder the process started in.
// The answer is an absolute folder path ending in "/".
QString captureFolder(const QString &stored, const QString &fallback);

// The captures' folder when the user chose none: "Screenshots" in the user's Documents
// folder (no trailing "/"), whatever the desktop calls it this time.
QString defaultCaptureFolder();
