#pragma once

#include "aiweb/AiDownloadRules.h"
#include "aiweb/AiMessageHandler.h"
#include "aiweb/AiWaitingFolder.h"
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

// The AI page's downloads from start to the user's file: where each waits (a folder
// of the user's alone, 0700, which holds nothing else of the application's; each in a
// file of its own made for it, 0600, kept when the engine starts it again by itself),
// the progress tips, and once it is complete the save dialog, one at a time: the others
// wait their turn, and past a few files a new download is refused. A dialog opens only
// while the page's window is the active one, so one the user did not ask for takes no
// keys typed into another program: it waits until the user comes back. The dialog
// starts in the folder the user last saved to, else the user's Downloads folder, never
// among the application's own files, and a file chosen there is refused: the dialog
// asks again, on the page's window brought forward, as the user is saving. The chosen
// file is replaced only by a complete copy, made with the mode any file the user saves
// gets. A file the flow made and the user did not save goes: on a cancelled dialog, and
// with the flow (the window closing) whether it ran, waited or failed to copy; what a
// killed run left goes at the next start (AiWaitingFolder::empty). The dialog belongs to
// the window the page is in and closes with it, unanswered. Main thread.
class AiDownloadFlow {
public:
    struct Deps {
        IPopupTips *tips = nullptr;
        FilePicker *files = nullptr;
        AlertPresenter *alerts = nullptr;
        QString folder; // where downloads wait for their save dialog (AiWaitingFolder)
        std::function<QString()> timeStamp{};
        QWidget *dialogParent = nullptr; // the page's window ("": the main window)
        KeyValueStore *store = nullptr;  // remembers the folder last saved to (nullptr: nothing kept)
        QString downloadsDir{};          // "": the desktop's Downloads folder
        const Clock *clock = nullptr;    // the log's rate; nullptr: the system's
        // Shared with the page's other lines (nullptr: one of its own).
        std::shared_ptr<aiweb::PageLogBudget> logBudget{};
        // Whether a save dialog may take the keyboard now: the page's window is the
        // active one (nullptr: always). Until it may, finished downloads wait, and
        // windowActivated() opens the first.
        std::function<bool()> mayAsk{};
        // Brings the page's window forward and asks to make it the active one, for the
        // dialog asked again after a refused target (nullptr: nothing).
        std::function<void()> bringForward{};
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
    // The page's window has become the active one: a download waiting for its dialog gets it.
    void windowActivated();

private:
    void tip(const QString &text, const QString &image);
    void log(const QString &kind, const QString &line);
    // The folders no page's file is saved in: every one the application writes.
    aiweb::ResolvedFolders ownFolders() const;
    // Where the save dialog starts.
    QString saveFolder();
    void saveNext();
    void saved(const std::optional<QString> &chosen);
    // The copy of the waiting file `file` at `target`, replacing it in one step; "" or why not.
    QString copyTo(const QString &file, const QString &target) const;
    // A file made for a download goes (with what the engine wrote beside it).
    void remove(const QString &file);

    struct Running {
        QString mimeType;
        QString name; // offered in the dialog
        QString file; // the bare name of the file made for it in the folder
    };
    Deps m_deps;
    AiWaitingFolder m_folder;
    std::map<quint32, Running> m_running;
    std::deque<Running> m_waiting;   // finished, for the save dialog
    std::optional<Running> m_saving; // the one whose dialog is open
    QStringList m_files;             // every file made and not yet gone (saved or removed), bare names
    bool m_refusing = false;         // said once until a download is taken again
    bool m_alertOpen = false;        // a failure's alert: one at a time
    aiweb::ScriptMessageLog m_log{m_deps.logBudget ? m_deps.logBudget : std::make_shared<aiweb::PageLogBudget>()};
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
