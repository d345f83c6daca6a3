#pragma once

#include "Scheduler.h"
#include "aiweb/AiMessageHandler.h"
#include "aiweb/AiPageUrlBuilder.h"
#include "platform/IAiWebHost.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AiDownloadFlow;
class AlertPresenter;
class Clock;
class FilePicker;
class IAppShell;
class IPopupTips;
class KeyValueStore;
class NotificationCenter;
class QLabel;
class QLineEdit;
class QSlider;
class QWidget;
class QXButton;
class QXUserInfoData;

namespace platform {
class IClipboard;
class IWorkspace;
} // namespace platform

// The AI web window: the assistant page the connected product calls for, the scripts
// that hand it questions and helper input, and the script messages it posts back.
// The web engine behind it is made with this object and goes with it; the holder
// makes it when the AI window first opens. The bottom bar (font size, context switch,
// question field) is built but hidden, as the pages bring their own. Main thread.
class QXAIWebWindowController final {
public:
    using HostFactory = std::function<std::unique_ptr<platform::IAiWebHost>(const platform::AiWebHostOptions &)>;
    struct Deps {
        QXUserInfoData *state = nullptr;
        platform::IClipboard *clipboard = nullptr;
        IAppShell *shell = nullptr;
        NotificationCenter *notifications = nullptr; // a new interface language reloads the page
        HostFactory makeHost;                        // nullptr from it: a window without a page
        AiPageHosts hosts;
        std::function<QString()> macAddress; // empty: qx_getMacAddress
        const Clock *clock = nullptr;        // script messages' log and new windows' rate; nullptr: the system's
        // Downloads and outside links.
        IPopupTips *tips = nullptr;
        FilePicker *files = nullptr;
        AlertPresenter *alerts = nullptr;
        platform::IWorkspace *workspace = nullptr;
        QString deviceHost;             // the maker's web site host, whose "/device" pages open the main window
        KeyValueStore *store = nullptr; // the save dialog's last folder, kept across runs
        // The page's engine has gone (said once, after the log line and the tip): the
        // owner takes the window away; the next one starts afresh.
        std::function<void()> pageLost;
    };

    // The profile, user agent and message names every AI page is given.
    static platform::AiWebHostOptions webHostOptions();
    // Where the page's downloads, a clicked link's or not, wait for their save dialog: a
    // folder of their own, which holds nothing else of the application's.
    static QString waitingDownloadFolder();
    // The downloads a run that ended with its AI window open (killed, crashed) left
    // waiting go: the waiting folder is emptied. For the launch.
    static void removeLeftoverDownloads();

    explicit QXAIWebWindowController(Deps deps);
    ~QXAIWebWindowController();
    QXAIWebWindowController(const QXAIWebWindowController &) = delete;
    QXAIWebWindowController &operator=(const QXAIWebWindowController &) = delete;

    QWidget *window() const { return m_window.get(); }
    platform::IAiWebHost *aiWebView() const { return m_host.get(); }

    // Chooses and loads the page, once until refresh (nothing for products without AI pages).
    void initSubViews();
    void refresh();
    bool isCompleteLoad() const { return m_isCompleteLoad; }
    void setIsCompleteLoad(bool on) { m_isCompleteLoad = on; }
    bool aiWebDidFallbackToEnglish() const { return m_didFallbackToEnglish; }

    // Runs at once on a loaded page; before its first successful load, queued in order
    // until it has loaded (dropped if it fails), up to a bound. Dropped at once for a
    // product that has no AI page.
    void callJSFuncion(const QString &script);
    // Sends a question through the page's send function and empties the question field.
    void requestChatGPT(const QString &text);
    void requestChatGPTWithHelperID(const QString &helperId, const QString &text);

    // The bottom bar's actions.
    void sendBtnClicked();
    void sliderDidEndDragging();
    void contextBtnClicked();
    void clearBtnClicked();
    QSlider *slider() const { return m_slider; }
    QXButton *contextBtn() const { return m_contextBtn; }
    QLineEdit *questionTextField() const { return m_questionTextField; }
    QWidget *bottomView() const { return m_bottomView; }

private:
    void buildWindow();
    QWidget *buildBottomBar();
    void configTitle();
    AiPageInput pageInput() const;
    void loadingChanged(platform::IAiWebHost::LoadStatus status, const QUrl &url, int errorCode, const QString &error);
    // Whether an English load was started.
    bool reloadAIWebWithEnglishFallbackIfNeeded(const QUrl &failedUrl);
    void scriptMessage(const QString &name, const QString &json);
    void newWindowRequested(const QUrl &url, bool userGesture);
    const Clock &clock() const;
    // A line that carries what the page chose: its texts cut, at most one a second of
    // each kind and fewer while the page keeps at it, all of the page's lines within one
    // budget (ScriptMessageLog).
    void pageLog(const QString &kind, const QString &line);
    enum class PageAction { GoBack, Copy };
    // Whether a page's message may reach outside the page now: only just after the user's
    // own press in it, once for each press; a refusal is one of the page's lines.
    bool pageMayAct(PageAction action);
    // The user pressed a mouse button or a key in the page, as the page's host saw it.
    void userActed();

    // How long after the user's press a page may still use it. Long enough for a page
    // that answers a click after a round trip to its server, short enough that a press
    // does not stand for what a page does on its own minutes later.
    static constexpr qint64 kUserActMs = 5000;

    // A new window the page opens goes at most once a second; its refusals are the
    // page's lines (pageLog).
    class ActionGate {
    public:
        static constexpr qint64 kIntervalMs = 1000;
        bool isOpen(qint64 nowMs) const { return !m_acted || nowMs - m_actedMs >= kIntervalMs; }
        void pass(qint64 nowMs)
        {
            m_acted = true;
            m_actedMs = nowMs;
        }

    private:
        bool m_acted = false;
        qint64 m_actedMs = 0;
    };

    Deps m_deps;
    bool m_isCompleteLoad = false;
    bool m_didFallbackToEnglish = false;
    // Scripts wait for the page's first successful load: run against the blank page
    // that is there until then, they would find none of the page's functions.
    bool m_pageReady = false;
    static constexpr int kMaxPendingScripts = 64;
    QStringList m_pendingScripts;
    // New windows: only at the user's click, one a second at most.
    ActionGate m_newWindowGate;
    bool m_saidScriptsDropped = false;
    // One for every line of the page's, the downloads' included.
    std::shared_ptr<aiweb::PageLogBudget> m_logBudget = std::make_shared<aiweb::PageLogBudget>();
    aiweb::ScriptMessageLog m_messageLog{m_logBudget};
    aiweb::ScriptMessageLog m_pageLog{m_logBudget};
    // The user's last press in the page, and which of the page's actions it still allows:
    // one of each, so a page looping them acts once a press, never without one.
    std::optional<qint64> m_userActedMs;
    bool m_mayAct[2] = {false, false};
    std::unique_ptr<QWidget> m_window;
    // Made after the window and destroyed before it: the page's view sits in the window.
    std::unique_ptr<AiDownloadFlow> m_downloads;
    std::unique_ptr<platform::IAiWebHost> m_host;
    QWidget *m_bottomView = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_contextLabel = nullptr;
    QXButton *m_contextBtn = nullptr;
    QLineEdit *m_questionTextField = nullptr;
};
