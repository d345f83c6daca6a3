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
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The application's own files: its data (the database, the logs, the web profile), its
// preferences and its caches. A page's file is never saved among them.
aiweb::ResolvedFolders applicationFolders()
{
    return aiweb::ResolvedFolders(
        {DataPaths::dataRoot(), QFileInfo(DataPaths::preferenceFile()).absolutePath(), DataPaths::cacheRoot()});
}

} // namespace

AiDownloadFlow::AiDownloadFlow(Deps deps) : m_deps(std::move(deps)) {}

AiDownloadFlow::~AiDownloadFlow()
{
    // Nothing else would ever remove them: what the user did not save goes with the
    // window, wherever it waited, running or not.
    QStringList unsaved = m_kept;
    for (const auto &[id, running] : m_running)
        unsaved << running.path << running.path + QLatin1String(platform::IAiWebHost::kPartialSuffix);
    for (const Running &waiting : m_waiting)
        unsaved << waiting.path;
    if (m_saving)
        unsaved << m_saving->path;
    for (const QString &path : std::as_const(unsaved))
        QFile::remove(path);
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
    // A page that starts downloads faster than anyone saves them fills no disk and
    // opens no pile of dialogs.
    if (m_running.size() + m_waiting.size() >= kMaxPending) {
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

QString AiDownloadFlow::saveFolder() const
{
    const aiweb::ResolvedFolders own = applicationFolders();
    const auto usable = [&own](const QString &dir) {
        return !dir.isEmpty() && QFileInfo(dir).isDir() && !aiweb::isInsideAny(dir, own);
    };
    if (m_deps.store) {
        const QString last = m_deps.store->stringValue(QString::fromLatin1(kSaveFolderKey));
        if (usable(last))
            return last;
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
        QFile::remove(it->second.path);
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
            QFile::remove(waiting.path);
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
        QFile::remove(source);
        return;
    }
    const QString target = *chosen;
    // Over the database, the preferences or a log, a page's file would break the
    // application: the user is told and asked again.
    if (aiweb::isInsideAny(target, applicationFolders())) {
        writeLog(QStringLiteral("download not saved among the application's own files: %1").arg(target));
        tip(localizedText(QStringLiteral("不能保存到应用自己的文件夹，请选择其他位置")), QStringLiteral("error_icon"));
        m_waiting.push_front(done);
        return;
    }
    if (m_deps.store)
        m_deps.store->setValue(QString::fromLatin1(kSaveFolderKey), QFileInfo(target).absolutePath());
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath()) {
        const auto [text, image] = aiweb::saveTip(mimeType, true, {});
        tip(text, image);
        return;
    }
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
    if (error.isEmpty())
        QFile::remove(source);
    else
        m_kept << source;
}
