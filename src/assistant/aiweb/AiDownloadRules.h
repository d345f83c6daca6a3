#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

// The AI page's downloads and outside links: which answers are files, what a file is
// called, the tips along the way, and which new-window addresses leave for the
// browser. Pure.
namespace aiweb {

// Answers of these types are saved, not shown.
bool isDownloadMimeType(const QString &mimeType);

// The name a finished download is offered under: the suggested name unless it is
// empty or "Unknown"; else by type, with the time stamp (Office files, PNG); else the
// address's last path segment. Always one plain file name ("download" when nothing
// gives one), its direction marks (U+202A-U+202E, U+2066-U+2069, U+200E, U+200F,
// U+061C) each made "_".
QString downloadFileName(const QString &suggestedName, const QString &mimeType, const QUrl &url,
                         const QString &timeStamp);

// Folders with their links resolved as far as each exists (empty ones left out):
// resolved once for all the paths one check compares with them.
class ResolvedFolders {
public:
    explicit ResolvedFolders(const QStringList &folders);
    const QStringList &paths() const { return m_paths; }

private:
    QStringList m_paths;
};

// Whether `path` (a file or folder, which need not exist) is one of `folders` or lies
// inside one, links resolved as far as the path exists.
bool isInsideAny(const QString &path, const ResolvedFolders &folders);

// The application's entries in the user's runtime folder ($XDG_RUNTIME_DIR, else the
// temporary folder): those named "quorvex-…", such as the web helper's link folders
// (made anew for each helper).
QStringList runtimeEntries();

// "已下载25.00%" for a known size; nothing while the size is unknown.
std::optional<QString> progressTip(qint64 received, qint64 total);
// The tip text and image after a save: the Excel texts differ.
std::pair<QString, QString> saveTip(const QString &mimeType, bool ok, const QString &error);

// What a page's new-window request leads to.
struct OutsideLink {
    enum class Kind { Nothing, DevicePage, Browser };
    Kind kind = Kind::Nothing;
    QUrl url; // Browser: the address to open
};
// deviceHost: the maker's web site host ("www.maker.example"); its "/device" pages
// bring the main window forward. Only http and https ever reach the browser, the
// target of an "openurl…openBrowser_<address>" link included.
OutsideLink outsideLink(const QUrl &requested, const QString &deviceHost);

} // namespace aiweb
