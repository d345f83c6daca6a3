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
#include <fcntl.h>
#include <unistd.h>

AiDownloadFlow::AiDownloadFlow(Deps deps) : m_deps(std::move(deps)), m_folder(m_deps.folder) {}

AiDownloadFlow::~AiDownloadFlow()
{
    // Nothing else would ever remove them: what the user did not save goes with the
    // window, running or not.
    for (const QString &file : std::as_const(m_files))
        m_folder.remove(file);
}

void AiDownloadFlow::remove(const QString &file)
{
    m_folder.remove(file);
    m_files.removeAll(file);
}

aiweb::ResolvedFolders AiDownloadFlow::ownFolders() const
{
    // Its data (the database, the logs, the web profile), its preferences, its caches,
    // the folder downloads wait in, the autostart folder (any entry there runs at the
    // next login) and its runtime entries (the web helper's link).
    QStringList folders{DataPaths::dataRoot(), QFileInfo(DataPaths::preferenceFile()).absolutePath(),
                        DataPaths::cacheRoot(), DataPaths::autostartFolder(), m_folder.path()};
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
        return m_folder.filePath(it->second.file);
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
    // The file waits there for the save dialog: in a folder anyone could enter, another
    // user could read it or swap it for one of theirs before it is copied.
    if (QString why; !m_folder.ensure(&why)) {
        writeLog(
            QStringLiteral("download refused: %1 is not a folder of this user's alone (%2)").arg(m_folder.path(), why));
        // The user who clicked a link hears that nothing comes of it.
        if (download.fromLink) {
            const auto [text, image] = aiweb::saveTip(download.mimeType, false, why);
            tip(text, image);
        }
        return {};
    }
    const auto file = m_folder.reserve(name);
    if (!file) {
        log(QStringLiteral("no file"),
            QStringLiteral("download: no file for %1 in %2").arg(aiweb::loggedText(name), m_folder.path()));
        return {};
    }
    m_running[download.id] = {download.mimeType, name, *file};
    m_files << *file;
    log(QStringLiteral("download"),
        QStringLiteral("download:%1 -> %2").arg(aiweb::loggedText(download.url), aiweb::loggedText(name)));
    return m_folder.filePath(*file);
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
        if (update.path != m_folder.filePath(done.file))
            log(QStringLiteral("reported"), QStringLiteral("download %1 reported at %2, kept at %3")
                                                .arg(update.id)
                                                .arg(aiweb::loggedText(update.path), m_folder.filePath(done.file)));
        m_folder.keepPrivate(done.file);
        m_waiting.push_back(done);
        saveNext();
        break;
    }
    case State::Failed:
        // The file made for it holds nothing of the user's.
        remove(it->second.file);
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

void AiDownloadFlow::windowActivated()
{
    saveNext();
}

void AiDownloadFlow::saveNext()
{
    if (!m_deps.files) {
        // No one to ask: nothing can be saved.
        for (const Running &waiting : std::exchange(m_waiting, {}))
            remove(waiting.file);
        return;
    }
    // A dialog the user did not ask for, opened over another program, would take the
    // keys typed there: it waits for the user to come to the page's window.
    if (m_saving || m_waiting.empty() || (m_deps.mayAsk && !m_deps.mayAsk()))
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
    // Cancelled: nothing else would ever remove it.
    if (!chosen || chosen->isEmpty()) {
        remove(done.file);
        return;
    }
    const QString target = *chosen;
    // Over the database, the preferences, a log or the autostart entry, a page's file
    // would break the application or run at the next login: the user is told and asked
    // again at once. The file waiting for this dialog is among them too. The user is
    // saving, but as the dialog (and its question whether to replace the file) closed,
    // the window manager may have given the focus to any other window, where the user
    // would not look for it: the page's window is brought forward, and the dialog opens
    // once it is the active one (at once when it still is).
    if (aiweb::isInsideAny(target, ownFolders())) {
        writeLog(QStringLiteral("download not saved among the application's own files: %1").arg(target));
        tip(localizedText(QStringLiteral("不能保存到应用自己的文件夹，请选择其他位置")), QStringLiteral("error_icon"));
        m_waiting.push_front(done);
        if (m_deps.bringForward && m_deps.mayAsk && !m_deps.mayAsk())
            m_deps.bringForward();
        return;
    }
    if (m_deps.store)
        m_deps.store->setValue(QString::fromLatin1(kSaveFolderKey), QFileInfo(target).absolutePath());
    const QString error = copyTo(done.file, target);
    const auto [text, image] = aiweb::saveTip(done.mimeType, error.isEmpty(), error);
    tip(text, image);
    // One whose copy failed stays until the window closes: the user may still want it.
    if (error.isEmpty())
        remove(done.file);
}

QString AiDownloadFlow::copyTo(const QString &file, const QString &target) const
{
    const auto failure = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    QFile in;
    const int source = m_folder.openForReading(file);
    if (source < 0 || !in.open(source, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QString why = failure();
        if (source >= 0)
            ::close(source);
        return why;
    }
    // Copied beside the target, then put in its place in one step: the user's file is
    // never gone before the copy is whole. Made as any file the user saves is made
    // (0666 less the umask), not with the waiting copy's owner-only mode.
    const QByteArray part =
        QFile::encodeName(target + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::Id128).left(8));
    const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return failure();
    QFile out;
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(part.constData());
        return out.errorString();
    }
    QString error;
    // As long as it was when the copy began: a file still growing would hold the copy.
    for (qint64 left = in.size(); error.isEmpty() && left > 0;) {
        const QByteArray chunk = in.read(qMin<qint64>(left, 1 << 20));
        if (chunk.isEmpty()) {
            error = in.errorString();
            break;
        }
        if (out.write(chunk) != chunk.size())
            error = out.errorString();
        left -= chunk.size();
    }
    if (error.isEmpty() && !out.flush())
        error = out.errorString();
    out.close();
    if (error.isEmpty() && std::rename(part.constData(), QFile::encodeName(target).constData()) != 0)
        error = failure();
    if (!error.isEmpty())
        ::unlink(part.constData());
    return error;
}
