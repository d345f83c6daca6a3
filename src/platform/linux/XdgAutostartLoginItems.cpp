/*
 * Keeps a login item as an XDG autostart desktop entry, where an entry in the user's autostart
 * folder overrides an entry of the same id in the system folders named by XDG_CONFIG_DIRS.
 * isEnabled asks the user's folder first, then each system folder in order, and the first file
 * that exists decides. setEnabled turns the item on by writing the user's entry. It turns it off
 * by removing that entry, or by writing a hidden one that masks a system entry of the same id, and
 * then reads the result back through isEnabled.
 */
#include "XdgAutostartLoginItems.h"

#include "DataPaths.h"
#include "PZLog.h"
#include "platform/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace platform::linuxbackend {

namespace {

// An autostart entry is a few lines; anything far larger is not one of ours.
constexpr qint64 kMaxEntrySize = 64 * 1024;

// The id becomes a file name.
bool isSafeId(const QString &id)
{
    // A leading dot rules out "..", "." and hidden files. Together with the character check below,
    // no '/' can reach the path.
    if (id.isEmpty() || id.startsWith(u'.'))
        return false;
    for (const QChar c : id)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'.' && c != u'-' && c != u'_')
            return false;
    return true;
}

QString entryFile(const QString &folder, const QString &id)
{
    return folder + u'/' + id + QStringLiteral(".desktop");
}

// nullopt when there is no file; a file that cannot be read or is not a well-formed
// entry starts nothing.
std::optional<bool> entryRuns(const QString &path, const QString &program)
{
    const QFileInfo info(path);
    // A dangling link does not exist but still counts as present. It then fails to open and reads
    // as off, so it shadows system entries instead of falling through to them.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qxLogOnce(
            QStringLiteral("autostart-read:") + path,
            QStringLiteral("autostart entry %1 cannot be read (%2); it counts as off").arg(path, file.errorString()));
        return false;
    }
    // One byte past the limit is read so an oversized file can be told apart from one exactly at
    // the limit: 65537 bytes read means too large.
    const QByteArray text = file.read(kMaxEntrySize + 1);
    const auto group = text.size() > kMaxEntrySize ? std::nullopt : desktopentry::parseDesktopEntry(text);
    if (!group) {
        qxLogOnce(QStringLiteral("autostart-bad:") + path,
                  QStringLiteral("autostart entry %1 is not a valid desktop entry; it counts as off").arg(path));
        return false;
    }
    return desktopentry::autostartRuns(*group, program);
}

} // namespace

XdgAutostartLoginItems::XdgAutostartLoginItems(QString displayName) : m_displayName(std::move(displayName)) {}

QString XdgAutostartLoginItems::userFolder()
{
    return DataPaths::autostartFolder();
}

QStringList XdgAutostartLoginItems::systemFolders()
{
    QStringList folders;
    // Relative entries are skipped. For example, "/etc/xdg:rel:/opt/x/" gives "/etc/xdg/autostart"
    // and "/opt/x/autostart", since cleanPath drops the trailing slash.
    for (const QString &dir : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            folders << QDir::cleanPath(dir) + QStringLiteral("/autostart");
    // An unset, empty or all-relative variable falls back to the standard default folder.
    if (folders.isEmpty())
        folders << QStringLiteral("/etc/xdg/autostart");
    return folders;
}

bool XdgAutostartLoginItems::isEnabled(const QString &id, const QString &program)
{
    if (!isSafeId(id))
        return false;
    // A user entry that exists decides even when it says off; the system folders are asked only
    // when it is absent (nullopt).
    if (const auto runs = entryRuns(entryFile(userFolder(), id), program))
        return *runs;
    for (const QString &folder : systemFolders())
        if (const auto runs = entryRuns(entryFile(folder, id), program))
            return *runs;
    return false;
}

bool XdgAutostartLoginItems::setEnabled(const QString &id, const QString &program, bool on)
{
    if (!isSafeId(id)) {
        qxWarning("autostart") << "login item id" << id << "cannot name a file; nothing changed";
        return false;
    }
    const QString path = entryFile(userFolder(), id);
    if (on) {
        // write's own result is not needed here: the closing isEnabled check reports the real
        // outcome.
        write(path, program, false);
    } else {
        bool systemEntry = false;
        // Only existence is checked, so a hidden user entry is written whenever any system folder
        // has an entry of this id.
        for (const QString &folder : systemFolders())
            systemEntry = systemEntry || QFileInfo::exists(entryFile(folder, id));
        // Removing ours would let the system's entry start the program again.
        if (systemEntry)
            write(path, program, true);
        else if (QFileInfo(path).exists() && !QFile::remove(path))
            qxWarning("autostart") << "cannot remove" << path;
    }
    // Whatever went wrong on the way, the answer is the state the desktop will see.
    return isEnabled(id, program) == on;
}

QString XdgAutostartLoginItems::entryText(const QString &program, bool hidden) const
{
    const QString exec = desktopentry::execValue(program);
    // An empty exec means the program path cannot be expressed. A hidden entry needs no Exec, so
    // it is still written without one.
    if (exec.isEmpty() && !hidden)
        return {};
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\n").arg(m_displayName);
    if (!exec.isEmpty())
        text += QStringLiteral("Exec=%1\n").arg(exec);
    text += hidden ? QStringLiteral("Hidden=true\n") : QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text;
}

bool XdgAutostartLoginItems::write(const QString &path, const QString &program, bool hidden)
{
    const QString text = entryText(program, hidden);
    if (text.isEmpty()) {
        qxWarning("autostart") << "the program path" << program << "cannot be written into an autostart entry";
        return false;
    }
    if (!QDir().mkpath(userFolder())) {
        qxWarning("autostart") << "cannot create the folder" << userFolder();
        return false;
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves the old entry intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        qxWarning("autostart") << "cannot write" << path << ":" << file.errorString();
        return false;
    }
    return true;
}

} // namespace platform::linuxbackend
