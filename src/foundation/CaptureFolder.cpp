#include "CaptureFolder.h"

#include "DataPaths.h"
#include "PZLog.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

namespace {

QString asTyped(const QString &stored)
{
    QString path = stored.trimmed();
    if (path.startsWith(QLatin1String("file:")))
        path = QUrl(path).toLocalFile();
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    return path;
}

QString withSlash(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

bool isUsersFolder(const QFileInfo &folder)
{
    return folder.isDir() && folder.ownerId() == ::geteuid();
}

} // namespace

QString captureFolder(const QString &stored, const QString &fallback)
{
    const QString path = asTyped(stored);
    if (QDir::isAbsolutePath(path)) {
        const QFileInfo folder(QDir::cleanPath(path));
        if (folder.isDir())
            return withSlash(folder.absoluteFilePath());
        // Made again only inside a folder of the user's: never on a mount point's parent
        // (another disk's folder would be made on this one) nor in someone else's folder.
        if (!folder.exists() && isUsersFolder(QFileInfo(folder.absolutePath()))
            && QDir().mkdir(folder.absoluteFilePath())) {
            qxInfo("captures") << "the captures folder" << folder.absoluteFilePath() << "was gone and is made again";
            return withSlash(folder.absoluteFilePath());
        }
        if (!stored.isEmpty())
            qxWarning("captures") << "the captures folder" << stored
                                  << "is not there and cannot be made; captures go to" << fallback;
    } else if (!stored.isEmpty()) {
        qxWarning("captures") << "the captures folder" << stored << "is not a full path; captures go to" << fallback;
    }
    if (QDir().mkpath(fallback))
        return withSlash(QFileInfo(fallback).absoluteFilePath());
    qxLogOnce(QStringLiteral("screenshots folder"),
              QStringLiteral("cannot create the screenshots folder %1; captures go to the home folder").arg(fallback));
    return withSlash(QDir::homePath());
}

// Captures are the user's files, not the application's: the "Screenshots" folder in
// the user's own Documents folder, the one the desktop names (xdg-user-dirs), else the
// home folder's "Documents". A desktop naming the home folder itself names none (that
// is how xdg-user-dirs turns a folder off). With the data root moved (QX_DATA_DIR, the
// tests) the default goes with it, so nothing outside that root is written.
QString defaultCaptureFolder()
{
    if (DataPaths::dataRoot() != QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        return DataPaths::getFilePath(QStringLiteral("/Screenshots"));
    const QString home = QDir::homePath();
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || QDir(documents) == QDir(home))
        documents = QDir(home).filePath(QStringLiteral("Documents"));
    return QDir(documents).filePath(QStringLiteral("Screenshots"));
}
