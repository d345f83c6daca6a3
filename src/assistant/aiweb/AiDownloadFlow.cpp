#include "aiweb/AiDownloadFlow.h"

#include "DataPaths.h"
#include "KeyValueStore.h"
#include "PZLog.h"
#include "Scheduler.h"
#include "aiweb/AiDownloadRules.h"
#include "desktop/FilePicker.h"
#include "services/AlertPresenter.h"
#include "services/IPopupTips.h"
#include "services/LanguageHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A record far larger than 50 paths is not one of ours.
constexpr qint64 kMaxRecordBytes = 1 << 20;

// Replaced in one step, readable and writable by its owner only: the names in it are
// removed at the next start, so no one else may put any there.
bool writePrivateFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray next = target + ".new";
    ::unlink(next.constData());
    const int fd = ::open(next.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    if (!written || std::rename(next.constData(), target.constData()) != 0) {
        ::unlink(next.constData());
        return false;
    }
    return true;
}

// A regular file (not a link) directly in one of the folders.
bool isLeftover(const QString &path, const QStringList &folders)
{
    struct stat st = {};
    if (!QDir::isAbsolutePath(path) || ::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const QString folder = QFileInfo(QDir::cleanPath(path)).absolutePath();
    return std::any_of(folders.cbegin(), folders.cend(),
                       [&](const QString &f) { return !f.isEmpty() && QDir::cleanPath(f) == folder; });
}

} // namespace

AiDownloadFlow::AiDownloadFlow(Deps deps) : m_deps(std::move(deps)) {}

AiDownloadFlow::~AiDownloadFlow()
{
    // Nothing else would ever remove them: what the user did not save goes with the
    // window, wherever it waited, running or not.
    for (const QString &path : std::as_const(m_files)) {
        QFile::remove(path);
        QFile::remove(path + QLatin1String(platform::IAiWebHost::kPartialSuffix));
    }
    if (!m_deps.recordFile.isEmpty())
        QFile::remove(m_deps.recordFile);
}

int AiDownloadFlow::removeLeftovers(const QString &recordFile, const QStringList &folders)
{
    const QByteArray name = QFile::encodeName(recordFile);
    struct stat st = {};
    if (recordFile.isEmpty() || ::lstat(name.constData(), &st) != 0)
        return 0;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 0077) != 0 || st.st_size > kMaxRecordBytes) {
        writeLog(QStringLiteral("AI downloads' record %1 is not this user's alone: left unread").arg(recordFile));
        return 0;
    }
    QFile file(recordFile);
    const QJsonArray paths =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.read(kMaxRecordBytes)).array() : QJsonArray();
    int removed = 0;
    for (const QJsonValue &value : paths) {
        const QString path = value.toString();
        const QString partial = path + QLatin1String(platform::IAiWebHost::kPartialSuffix);
        if (isLeftover(partial, folders))
            QFile::remove(partial);
        if (isLeftover(path, folders) && QFile::remove(path))
            ++removed;
    }
    QFile::remove(recordFile);
    writeLog(QStringLiteral("removed %1 unsaved AI download(s) left waiting by an earlier run").arg(removed));
    return removed;
}

void AiDownloadFlow::made(const QString &path)
{
    m_files << path;
    writeRecord();
}

void AiDownloadFlow::remove(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QLatin1String(platform::IAiWebHost::kPartialSuffix));
    m_files.removeAll(path);
    writeRecord();
}

void AiDownloadFlow::writeRecord() const
{
    if (m_deps.recordFile.isEmpty())
        return;
    if (m_files.isEmpty()) {
        QFile::remove(m_deps.recordFile);
        return;
    }
    if (!writePrivateFile(m_deps.recordFile, QJsonDocument(QJsonArray::fromStringList(m_files)).toJson()))
        qxLogOnce(QStringLiteral("aiweb-record"),
                  QStringLiteral("cannot write %1: a killed run's AI downloads would stay").arg(m_deps.recordFile));
}

aiweb::ResolvedFolders AiDownloadFlow::ownFolders() const
{
    // Its data (the database, the logs, the web profile), its preferences, its caches,
    // the folders downloads wait in, the autostart folder (any entry there runs at the
    // next login) and its runtime entries (the web helper's link).
    QStringList folders{DataPaths::dataRoot(),  QFileInfo(DataPaths::preferenceFile()).absolutePath(),
                        DataPaths::cacheRoot(), DataPaths::autostartFolder(),
                        m_deps.documentsDir,    m_deps.tempDir};
    folders << aiweb::runtimeEntries();
    return aiweb::ResolvedFolders(folders);
}

void AiDownloadFlow::log(const QString &kind, const QString &line)
{
    m_log.write(kind, line, aiweb::ScriptMessageLog::clockOrSystem(m_deps.clock).monotonicMs());
}

void AiDownloadFlow::tip(const QString &text, const QString &image)
{
    if (m_deps.tips)
        m_deps.tips->showTipMessage(text, image);
}

QString AiDownloadFlow::destination(const platform::IAiWebHost::Download &download)
{
    // The engine starts a download whose connection was cut again by itself, asking
    // anew under the same id: it goes on in the file made for it, not in one more.
    if (const auto it = m_running.find(download.id); it != m_running.end())
        return it->second.path;
    // A page that starts downloads faster than anyone saves them fills no disk and
    // opens no pile of dialogs.
    if (size_t(m_files.size()) >= kMaxPending) {
        if (!std::exchange(m_refusing, true))
            writeLog(QStringLiteral("download refused: %1 already wait to be saved").arg(kMaxPending));
        return {};
    }
    m_refusing = false;
    const QString name = aiweb::downloadFileName(download.suggestedName, download.mimeType, download.url,
                                                 m_deps.timeStamp ? m_deps.timeStamp() : QString());
    QString why;
    const QString dir = download.fromLink ? linkFolder(&why) : m_deps.documentsDir;
    if (dir.isEmpty()) {
        // The user clicked the link: they hear that nothing comes of it.
        const auto [text, image] = aiweb::saveTip(download.mimeType, false, why);
        tip(text, image);
        return {};
    }
    if (!QDir().mkpath(dir)) {
        writeLog(QStringLiteral("download: cannot make %1").arg(dir));
        return {};
    }
    const auto path = aiweb::reserveUnusedPath(dir, name);
    if (!path) {
        log(QStringLiteral("no file"),
            QStringLiteral("download: no file for %1 in %2").arg(aiweb::loggedText(name), dir));
        return {};
    }
    m_running[download.id] = {download.mimeType, name, *path};
    made(*path);
    log(QStringLiteral("download"),
        QStringLiteral("download:%1 -> %2").arg(aiweb::loggedText(download.url), aiweb::loggedText(name)));
    return *path;
}

QString AiDownloadFlow::linkFolder(QString *why) const
{
    // The file waits there for the save dialog: in a folder anyone could enter, another
    // user could read it or swap it for one of theirs before it is copied.
    const QString dir = DataPaths::ensurePrivateDir(m_deps.tempDir, why);
    if (dir.isEmpty())
        writeLog(
            QStringLiteral("download refused: %1 is not a folder of this user's alone (%2)").arg(m_deps.tempDir, *why));
    return dir;
}

QString AiDownloadFlow::saveFolder()
{
    const aiweb::ResolvedFolders own = ownFolders();
    const auto usable = [&own](const QString &dir) {
        return !dir.isEmpty() && QFileInfo(dir).isDir() && !aiweb::isInsideAny(dir, own);
    };
    if (m_deps.store) {
        const QString key = QString::fromLatin1(kSaveFolderKey);
        const QString last = m_deps.store->stringValue(key);
        if (usable(last))
            return last;
        // Kept from before a folder was among the application's own: not offered again.
        if (!last.isEmpty() && aiweb::isInsideAny(last, own))
            m_deps.store->remove(key);
    }
    const QString downloads = m_deps.downloadsDir.isEmpty()
                                  ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                                  : m_deps.downloadsDir;
    if (usable(downloads))
        return downloads;
    return usable(QDir::homePath()) ? QDir::homePath() : QString();
}

bool AiDownloadFlow::inLinkFolder(const QString &path) const
{
    return QFileInfo(path).absolutePath() == QFileInfo(m_deps.tempDir).absoluteFilePath();
}

void AiDownloadFlow::changed(const platform::IAiWebHost::DownloadUpdate &update)
{
    using State = platform::IAiWebHost::DownloadUpdate::State;
    const auto it = m_running.find(update.id);
    if (it == m_running.end())
        return;
    switch (update.state) {
    case State::Progress:
        if (const auto text = aiweb::progressTip(update.received, update.total))
            tip(*text, QStringLiteral("download"));
        break;
    case State::Finished: {
        const Running done = it->second;
        m_running.erase(it);
        tip(localizedText(QStringLiteral("已下载%1%")).arg(100), QStringLiteral("download"));
        // The file is the one this flow named: the engine's report of where it went is
        // not believed, as saving moves the file it names.
        if (update.path != done.path)
            log(QStringLiteral("reported"), QStringLiteral("download %1 reported at %2, kept at %3")
                                                .arg(update.id)
                                                .arg(aiweb::loggedText(update.path), done.path));
        if (inLinkFolder(done.path))
            QFile::setPermissions(done.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_waiting.push_back(done);
        saveNext();
        break;
    }
    case State::Failed:
        // The file made for it holds nothing of the user's.
        remove(it->second.path);
        m_running.erase(it);
        log(QStringLiteral("failed"), QStringLiteral("download failed: %1").arg(aiweb::loggedText(update.error)));
        // A page whose downloads keep failing raises one alert, not a pile of them.
        if (m_deps.alerts && !m_alertOpen) {
            m_alertOpen = true;
            m_deps.alerts->showAlert(
                localizedText(QStringLiteral("下载出错")) + QLatin1Char('\n') + aiweb::loggedText(update.error),
                {localizedText(QStringLiteral("确定"))}, [this, alive = std::weak_ptr<int>(m_alive)](int) {
                    if (!alive.expired())
                        m_alertOpen = false;
                });
        }
        break;
    }
}

void AiDownloadFlow::saveNext()
{
    if (!m_deps.files) {
        // No one to ask: nothing can be saved.
        for (const Running &waiting : std::exchange(m_waiting, {}))
            remove(waiting.path);
        return;
    }
    if (m_saving || m_waiting.empty())
        return;
    m_saving = m_waiting.front();
    m_waiting.pop_front();
    FilePicker::Request request;
    request.mode = FilePicker::Mode::SaveFile;
    request.suggestedName = m_saving->name;
    request.directory = saveFolder();
    request.parent = m_deps.dialogParent;
    m_deps.files->pick(request, [this, alive = std::weak_ptr<int>(m_alive)](const std::optional<QString> &chosen) {
        if (alive.expired())
            return;
        saved(chosen);
        saveNext();
    });
}

void AiDownloadFlow::saved(const std::optional<QString> &chosen)
{
    const Running done = *std::exchange(m_saving, std::nullopt);
    const QString &source = done.path;
    const QString &mimeType = done.mimeType;
    // Cancelled: nothing else would ever remove it.
    if (!chosen || chosen->isEmpty()) {
        remove(source);
        return;
    }
    const QString target = *chosen;
    // Over the database, the preferences, a log or the autostart entry, a page's file
    // would break the application or run at the next login: the user is told and asked
    // again. The file waiting for this dialog is among them too.
    if (aiweb::isInsideAny(target, ownFolders())) {
        writeLog(QStringLiteral("download not saved among the application's own files: %1").arg(target));
        tip(localizedText(QStringLiteral("不能保存到应用自己的文件夹，请选择其他位置")), QStringLiteral("error_icon"));
        m_waiting.push_front(done);
        return;
    }
    if (m_deps.store)
        m_deps.store->setValue(QString::fromLatin1(kSaveFolderKey), QFileInfo(target).absolutePath());
    // Copy beside the target, then replace it in one step: the user's file is
    // never gone before the copy is whole.
    const QString part = target + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    QFile in(source);
    QString error;
    if (!in.copy(part))
        error = in.errorString();
    else if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
        error = QString::fromLocal8Bit(std::strerror(errno));
    if (!error.isEmpty())
        QFile::remove(part);
    const auto [text, image] = aiweb::saveTip(mimeType, error.isEmpty(), error);
    tip(text, image);
    // One whose copy failed stays until the window closes: the user may still want it.
    if (error.isEmpty())
        remove(source);
}
