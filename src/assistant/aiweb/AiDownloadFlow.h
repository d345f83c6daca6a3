#pragma once

#include "aiweb/AiDownloadRules.h"
#include "aiweb/AiMessageHandler.h"
#include "platform/IAiWebHost.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class AlertPresenter;
class Clock;
class FilePicker;
class IPopupTips;
class KeyValueStore;
class QWidget;

// The AI page's downloads from start to the user's file: where each goes while it
// runs (a link's download to a folder of the user's alone, 0700, its file 0600; any
// other in the data root; each in a file of its own made for it, never over a file
// there, and kept when the engine starts it again by itself), the progress tips, and
// once it is complete the save dialog, one at a time: the others wait their turn, and
// past a few files a new download is refused. The dialog starts in the folder the user
// last saved to, else the user's Downloads folder, never among the application's own
// files, and a file chosen there is refused (the dialog asks again). The chosen file is
// replaced only by a complete copy. A file the flow made and the user did not save goes:
// on a cancelled dialog, and with the flow (the window closing) whether it ran, waited
// or failed to copy. Their names are kept in a record while they exist, so those a
// killed application left go at its next start (removeLeftovers). The dialog belongs to
// the window the page is in and closes with it, unanswered. Main thread.
class AiDownloadFlow {
public:
    struct Deps {
        IPopupTips *tips = nullptr;
        FilePicker *files = nullptr;
        AlertPresenter *alerts = nullptr;
        QString documentsDir; // the data root
        QString tempDir;      // the links' folder
        std::function<QString()> timeStamp{};
        QWidget *dialogParent = nullptr; // the page's window ("": the main window)
        KeyValueStore *store = nullptr;  // remembers the folder last saved to (nullptr: nothing kept)
        QString downloadsDir{};          // "": the desktop's Downloads folder
        const Clock *clock = nullptr;    // the log's rate; nullptr: the system's
        QString recordFile{};            // the record of the files made ("": none kept)
        // Shared with the page's other lines (nullptr: one of its own).
        std::shared_ptr<aiweb::PageLogBudget> logBudget{};
    };

    // Files made for downloads (running, waiting for their save dialog, or whose copy
    // failed), at most.
    static constexpr size_t kMaxPending = 50;

    // The preference that holds the folder last saved to.
    static constexpr char kSaveFolderKey[] = "qxAISaveFolderKey";

    explicit AiDownloadFlow(Deps deps);
    ~AiDownloadFlow();
    AiDownloadFlow(const AiDownloadFlow &) = delete;
    AiDownloadFlow &operator=(const AiDownloadFlow &) = delete;

    QString destination(const platform::IAiWebHost::Download &download);
    void changed(const platform::IAiWebHost::DownloadUpdate &update);

    // Removes the files a record names that lie directly in one of `folders` (and what
    // the engine wrote beside them), then the record: what an application that ended
    // without its flow's end (killed, crashed) left. A record that is not this user's
    // alone is left unread. The number of files removed.
    static int removeLeftovers(const QString &recordFile, const QStringList &folders);

private:
    // The links' folder, made when missing; "" (logged, with why) when it is not the user's alone.
    QString linkFolder(QString *why) const;
    bool inLinkFolder(const QString &path) const;
    void tip(const QString &text, const QString &image);
    void log(const QString &kind, const QString &line);
    // The folders no page's file is saved in: every one the application writes.
    aiweb::ResolvedFolders ownFolders() const;
    // Where the save dialog starts.
    QString saveFolder();
    void saveNext();
    void saved(const std::optional<QString> &chosen);
    // A file made for a download, and one that goes (removed, with what the engine
    // wrote beside it); each rewrites the record.
    void made(const QString &path);
    void remove(const QString &path);
    void writeRecord() const;

    struct Running {
        QString mimeType;
        QString name;
        QString path; // where the download was told to go
    };
    Deps m_deps;
    std::map<quint32, Running> m_running;
    std::deque<Running> m_waiting;   // finished, for the save dialog
    std::optional<Running> m_saving; // the one whose dialog is open
    QStringList m_files;             // every file made and not yet gone (saved or removed)
    bool m_refusing = false;         // said once until a download is taken again
    bool m_alertOpen = false;        // a failure's alert: one at a time
    aiweb::ScriptMessageLog m_log{m_deps.logBudget ? m_deps.logBudget : std::make_shared<aiweb::PageLogBudget>()};
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
