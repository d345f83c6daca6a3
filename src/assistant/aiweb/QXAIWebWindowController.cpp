/*
 * Runs the AI assistant window: a web host view filling it, above a bottom bar (font slider,
 * context switch, question field, send and clear buttons) that is built hidden. The constructor
 * wires the host's callbacks to this controller and to an AiDownloadFlow whose downloads wait in a
 * private folder. Pages are chosen through choosePage and may reload once in English after a
 * failure. Scripts for the page are queued until the first successful load and then run in order.
 * Script messages are decoded by handleAiMessage and logged through per-kind back-off, and those
 * that touch the main window or the clipboard need a recent press in the page.
 */
#include "aiweb/QXAIWebWindowController.h"

#include "DataPaths.h"
#include "HRVLocalizedString.h"
#include "NotificationCenter.h"
#include "NotificationNames.h"
#include "PZLog.h"
#include "PZString.h"
#include "QXUserInfoData.h"
#include "Scheduler.h"
#include "aiweb/AiDownloadFlow.h"
#include "aiweb/AiDownloadRules.h"
#include "aiweb/AiMessageHandler.h"
#include "aiweb/AiScriptBuilder.h"
#include "aiweb/AiWaitingFolder.h"
#include "controls/QXButton.h"
#include "controls/QXSliderCell.h"
#include "controls/QXTextField.h"
#include "drawing/KitAppearance.h"
#include "platform/IClipboard.h"
#include "platform/IWorkspace.h"
#include "popup/VoiceArtwork.h"
#include "services/IAppShell.h"
#include "services/IPopupTips.h"
#include "services/LanguageHooks.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

// Outside any namespace: Q_INIT_RESOURCE names a global function.
static void initAiWebResources()
{
    // Registers the ai_web resources, so their qrc addresses resolve before any page is loaded.
    Q_INIT_RESOURCE(ai_web);
}

namespace {

// The user agent string handed to the host for every page request.
constexpr char kUserAgent[] = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like "
                              "Gecko) Version/14.1 Safari/605.1.15";

// Return in the question field is taken and sends nothing.
class ReturnSwallower : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true consumes the key press, so the field never acts on Return or the keypad's
    // Enter.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Calls back once the window it watches has become the active one and the activation
// is over: the page's view takes the keyboard as its window becomes active, and a dialog
// opened before that would lose it to the page.
class ActivationWatch : public QObject {
public:
    ActivationWatch(QObject *parent, std::function<void()> activated)
        : QObject(parent), m_activated(std::move(activated))
    {
    }

protected:
    // The callback is queued rather than called here, so it runs after the activation event has
    // been handled. Only activation of the watched parent counts.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate && watched == parent())
            QMetaObject::invokeMethod(this, m_activated, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_activated;
};

} // namespace

// Options for the host that makeHost builds: a profile of its own, stored under the data root, and
// the two message names registered for scriptMessage.
platform::AiWebHostOptions QXAIWebWindowController::webHostOptions()
{
    platform::AiWebHostOptions o;
    o.profileName = QStringLiteral("ai");
    o.storagePath = DataPaths::dataRoot() + QStringLiteral("/WebEngine/ai");
    o.userAgent = QString::fromLatin1(kUserAgent);
    // "downloadFile" stays unknown: it would fetch any address a page names.
    o.messageHandlerNames = {QStringLiteral("fileSelected"), QStringLiteral("iOS")};
    // The same interface language folder that AiResourceTexts::current reads.
    o.language = HRVLocalizedString::folderInUse();
    // The engine writes in the profile and these alone: a download is written where it
    // waits for its save dialog, and the companion copies it to the user's choice.
    o.writableFolders = {waitingDownloadFolder()};
    return o;
}

// The one path given to the download flow and to the host's writable folders, and emptied at start
// by removeLeftoverDownloads.
QString QXAIWebWindowController::waitingDownloadFolder()
{
    return DataPaths::cacheRoot() + QStringLiteral("/AiDownloads");
}

void QXAIWebWindowController::removeLeftoverDownloads()
{
    // The count is not used. A folder that is not ours is only logged by empty, and the old record
    // below is still looked at.
    AiWaitingFolder::empty(waitingDownloadFolder());
    // Earlier versions kept the names of their waiting downloads in a record beside the
    // database, which a page could write: such a record is never read, only removed,
    // and only when it is a file of ours (a link is left, not followed).
    const int root = ::open(QFile::encodeName(DataPaths::dataRoot()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0)
        return;
    struct stat st = {};
    const char record[] = "AiDownloadsWaiting.json";
    // AT_SYMLINK_NOFOLLOW stats a link as itself, so a link is not S_ISREG and stays where it is.
    if (::fstatat(root, record, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
        ::unlinkat(root, record, 0);
    ::close(root);
}

// The window and its bottom bar are built first, because the download flow takes the window as its
// dialog parent and the host's view is put into its layout.
QXAIWebWindowController::QXAIWebWindowController(Deps deps) : m_deps(std::move(deps))
{
    initAiWebResources();
    buildWindow();
    AiDownloadFlow::Deps downloads;
    downloads.tips = m_deps.tips;
    downloads.files = m_deps.files;
    downloads.alerts = m_deps.alerts;
    downloads.folder = waitingDownloadFolder();
    downloads.timeStamp = [] { return pz::getTimeStr(); };
    downloads.dialogParent = m_window.get();
    downloads.store = m_deps.store;
    downloads.clock = m_deps.clock;
    // The download flow is handed the controller's log budget.
    downloads.logBudget = m_logBudget;
    // The window is the active one while the user is in it, the page's view included.
    downloads.mayAsk = [window = m_window.get()] { return window->isActiveWindow(); };
    downloads.bringForward = [window = m_window.get()] {
        window->raise();
        window->activateWindow();
    };
    m_downloads = std::make_unique<AiDownloadFlow>(std::move(downloads));
    // The filter is parented to the window and is deleted with it. It calls the download flow only
    // while m_downloads is set.
    m_window->installEventFilter(new ActivationWatch(m_window.get(), [this] {
        if (m_downloads)
            m_downloads->windowActivated();
    }));
    // Without makeHost, or when it gives no host, the window has no page, and the m_host checks
    // skip every load and script.
    if (m_deps.makeHost)
        m_host = m_deps.makeHost(webHostOptions());
    if (m_host) {
        platform::IAiWebHost::Callbacks callbacks;
        callbacks.loadingChanged = [this](platform::IAiWebHost::LoadStatus status, const QUrl &url, int code,
                                          const QString &error) { loadingChanged(status, url, code, error); };
        // Only a MIME type that isDownloadMimeType accepts is turned into a download. Any other
        // shown frame is neither logged nor acted on.
        callbacks.mainFrameShown = [this](const QUrl &url, const QString &mimeType) {
            // A file the engine would show (an image, Markdown) is saved like any other.
            if (!aiweb::isDownloadMimeType(mimeType))
                return;
            pageLog(QStringLiteral("shown"), QStringLiteral("AI page answer %1 is saved, not shown: %2")
                                                 .arg(aiweb::loggedText(mimeType), aiweb::loggedText(url)));
            m_host->downloadInsteadOfShowing(url);
        };
        callbacks.scriptMessage = [this](const QString &name, const QString &json) { scriptMessage(name, json); };
        callbacks.userActed = [this] { userActed(); };
        // Both download callbacks use m_downloads, which is set above before the callbacks are
        // handed over.
        callbacks.downloadDestination = [this](const platform::IAiWebHost::Download &d) {
            return m_downloads->destination(d);
        };
        callbacks.downloadChanged = [this](const platform::IAiWebHost::DownloadUpdate &u) { m_downloads->changed(u); };
        callbacks.newWindowRequested = [this](const QUrl &url, bool userGesture) {
            newWindowRequested(url, userGesture);
        };
        // The reason goes to the log without back-off, the user gets an error tip, and pageLost
        // tells the owner.
        callbacks.lost = [this](const QString &why) {
            writeLog(why);
            if (m_deps.tips)
                m_deps.tips->showTipMessage(hrvAppLocalizedString(QStringLiteral("AI页面意外退出，请重新打开")),
                                            QStringLiteral("error_icon"));
            if (m_deps.pageLost)
                m_deps.pageLost();
        };
        m_host->setCallbacks(std::move(callbacks));
        // The layout made in buildWindow is a QVBoxLayout. The view goes in at index 0 with
        // stretch 1, above the bar, and takes all the spare height.
        auto *layout = static_cast<QVBoxLayout *>(m_window->layout());
        layout->insertWidget(0, m_host->view(), 1);
    }
    // A new interface language titles the window and reloads the page in it.
    if (m_deps.notifications)
        m_deps.notifications->addObserver(QString::fromLatin1(qx::notify::kUpdateTitleNotification), m_window.get(),
                                          [this](const QVariant &) {
                                              configTitle();
                                              refresh();
                                          });
}

QXAIWebWindowController::~QXAIWebWindowController()
{
    // The host goes first, while the window that holds its view still exists. Resetting the window
    // then deletes the bar and the filters.
    m_host.reset();
    m_window.reset();
}

void QXAIWebWindowController::buildWindow()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(1000, 720);
    auto *layout = new QVBoxLayout(m_window.get());
    // The page starts 1 pt below the top edge.
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(0);
    m_bottomView = buildBottomBar();
    layout->addWidget(m_bottomView);
    // The bar is built hidden, but its controls exist, because configTitle and initSubViews use
    // them.
    m_bottomView->hide();
    // configTitle sets the bar's label and field, so it must come after buildBottomBar.
    configTitle();
}

void QXAIWebWindowController::configTitle()
{
    m_window->setWindowTitle(hrvAppLocalizedString(QStringLiteral("AI助手")));
    m_contextLabel->setText(hrvAppLocalizedString(QStringLiteral("关联上下文")));
    m_questionTextField->setPlaceholderText(hrvAppLocalizedString(QStringLiteral("请输入内容")));
}

QWidget *QXAIWebWindowController::buildBottomBar()
{
    auto *bar = new QWidget;
    bar->setFixedHeight(60);
    qxFillBackground(bar, QColor(211, 211, 211));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 20, 0);
    m_slider = new QXSliderCell(Qt::Horizontal);
    // Font sizes run from 14 to 50, starting at 14. Only a release of the slider sends a size to
    // the page, not every step.
    m_slider->setRange(14, 50);
    m_slider->setValue(14);
    m_slider->setFixedSize(100, 30);
    QObject::connect(m_slider, &QSlider::sliderReleased, m_window.get(), [this] { sliderDidEndDragging(); });
    row->addWidget(m_slider);
    row->addSpacing(40);
    m_contextLabel = new QLabel;
    m_contextLabel->setFont(qxSystemFont(16));
    row->addWidget(m_contextLabel);
    row->addSpacing(10);
    m_contextBtn = new QXButton;
    m_contextBtn->setCheckable(true);
    m_contextBtn->setFixedSize(39, 29);
    QObject::connect(m_contextBtn, &QXButton::clicked, m_window.get(), [this] { contextBtnClicked(); });
    row->addWidget(m_contextBtn);
    row->addSpacing(20);
    m_questionTextField = new QXTextField;
    m_questionTextField->setFont(qxSystemFont(14));
    // The filter is parented to the field and is deleted with it.
    m_questionTextField->installEventFilter(new ReturnSwallower(m_questionTextField));
    row->addWidget(m_questionTextField, 1);
    row->addSpacing(20);
    auto *send = new QXButton;
    send->setFixedSize(40, 40);
    QObject::connect(send, &QXButton::clicked, m_window.get(), [this] { sendBtnClicked(); });
    row->addWidget(send);
    row->addSpacing(20);
    auto *clear = new QXButton;
    clear->setFixedSize(40, 40);
    QObject::connect(clear, &QXButton::clicked, m_window.get(), [this] { clearBtnClicked(); });
    row->addWidget(clear);
    return bar;
}

AiPageInput QXAIWebWindowController::pageInput() const
{
    // m_deps.state is dereferenced without a check, so it must be set.
    const QXUserInfoData &s = *m_deps.state;
    AiPageInput in;
    in.productCode = s.productCode();
    in.sno = s.sno();
    // Each call takes a fresh time stamp, so every load is signed with a new time.
    in.timeStamp = pz::getTimeStr();
    // A macAddress function in the deps takes the place of the system's address.
    in.mac = m_deps.macAddress ? m_deps.macAddress() : pz::qx_getMacAddress();
    in.uiLanguageCode = currentUILanguageCode();
    in.chatGPTURL = s.chatGPTURL();
    in.webURL = s.webURL();
    in.serviceGPTS = s.serviceGPTS();
    in.isConfigAI = s.isConfigAI();
    in.appKey = s.appKey();
    // A missing chip token reads as an empty one.
    in.chipToken = s.IFlytekChip_token().value_or(QString());
    in.resource = AiResourceTexts::current();
    return in;
}

void QXAIWebWindowController::initSubViews()
{
    // A disabled device loads nothing. Once a page is loaded, further calls do nothing until
    // refresh clears m_isCompleteLoad.
    if (m_deps.state->isDisableDevice() || m_isCompleteLoad)
        return;
    const AiPage page = aiweb::choosePage(pageInput(), m_deps.hosts);
    // Only maker and profile addresses are logged, in full and without back-off.
    if (page.kind == AiPage::Kind::Maker || page.kind == AiPage::Kind::ProfileWebPage)
        writeLog(QStringLiteral("加载AI：%1").arg(page.text));
    if (m_host) {
        // A new load makes the page not ready again, so scripts wait for it, and lets the
        // 'dropped' notice be written once more.
        m_pageReady = false;
        m_saidScriptsDropped = false;
        m_host->load(page.url());
    }
    m_questionTextField->setPlaceholderText(hrvAppLocalizedString(QStringLiteral("请输入内容")));
    voiceartwork::showSwitch(m_contextBtn, true);
    // Each load starts with one English fallback available.
    m_didFallbackToEnglish = false;
    m_isCompleteLoad = true;
}

void QXAIWebWindowController::refresh()
{
    // Both flags are cleared, so initSubViews loads again from fresh input.
    m_didFallbackToEnglish = false;
    m_isCompleteLoad = false;
    initSubViews();
}

void QXAIWebWindowController::loadingChanged(platform::IAiWebHost::LoadStatus status, const QUrl &url, int errorCode,
                                             const QString &error)
{
    using Status = platform::IAiWebHost::LoadStatus;
    switch (status) {
    case Status::Started:
        break;
    case Status::Succeeded:
        pageLog(QStringLiteral("finished"),
                QStringLiteral("webView:didFinishNavigation:%1").arg(aiweb::loggedText(url)));
        // Only the first success after a load runs the queue. The queue is taken out of the member
        // first and then run in the order it was filled.
        if (!m_pageReady) {
            m_pageReady = true;
            const QStringList pending = std::exchange(m_pendingScripts, {});
            for (const QString &script : pending)
                m_host->runJavaScript(script);
        }
        break;
    case Status::Stopped:
        // A cancelled load: nothing to fall back from.
        pageLog(QStringLiteral("stopped"),
                QStringLiteral("webView:didFailNavigation:withError:cancelled %1").arg(aiweb::loggedText(url)));
        break;
    // A failed load is logged under the kind 'failed', with its error code and the shortened error
    // text.
    case Status::Failed:
        pageLog(
            QStringLiteral("failed"),
            QStringLiteral("webView:didFailNavigation:withError:%1 %2").arg(errorCode).arg(aiweb::loggedText(error)));
        // The English page, when it comes, takes the waiting scripts.
        if (!reloadAIWebWithEnglishFallbackIfNeeded(url) && !m_pageReady && !m_pendingScripts.isEmpty()) {
            writeLog(QStringLiteral("AI page did not load: %1 script(s) for it dropped").arg(m_pendingScripts.size()));
            m_pendingScripts.clear();
        }
        break;
    }
}

bool QXAIWebWindowController::reloadAIWebWithEnglishFallbackIfNeeded(const QUrl &failedUrl)
{
    // At most one fallback per load, since initSubViews and refresh clear the flag.
    if (m_didFallbackToEnglish || !m_host)
        return false;
    // The failed address is compared in its encoded form, where 'language=<code>' appears as text.
    const QString english = aiweb::englishFallback(currentUILanguageCode(), QString::fromUtf8(failedUrl.toEncoded()));
    if (english.isEmpty())
        return false;
    m_didFallbackToEnglish = true;
    writeLog(QStringLiteral("AI页本语言加载失败，英文兜底：%1").arg(aiweb::loggedText(english)));
    // Parsed back from the same encoded form the fallback was built from.
    m_host->load(QUrl::fromEncoded(english.toUtf8()));
    return true;
}

void QXAIWebWindowController::scriptMessage(const QString &name, const QString &json)
{
    // Every message is logged under its own name through the back-off before it acts, and a None
    // action ends there.
    const AiMessageAction action = aiweb::handleAiMessage(name, json);
    m_messageLog.write(name, action.logLine, clock().monotonicMs());
    switch (action.kind) {
    case AiMessageAction::Kind::None:
        break;
    case AiMessageAction::Kind::GoBack:
        if (!pageMayAct(PageAction::GoBack))
            break;
        if (m_deps.shell) {
            m_deps.shell->openApp();
            m_deps.shell->manualSelectedItemWithIndex(0);
        }
        break;
    case AiMessageAction::Kind::CopyToClipboard:
        if (!pageMayAct(PageAction::Copy))
            break;
        if (m_deps.clipboard) {
            m_deps.clipboard->clear();
            m_deps.clipboard->setText(action.text);
        }
        break;
    case AiMessageAction::Kind::ClearClipboard:
        if (!pageMayAct(PageAction::Copy))
            break;
        if (m_deps.clipboard)
            m_deps.clipboard->clear();
        break;
    // The microphone answer needs no press. It only runs a script, and that script waits in the
    // queue like any other.
    case AiMessageAction::Kind::AnswerMicrophone:
        callJSFuncion(aiweb::microphonePermissionScript());
        break;
    }
}

const Clock &QXAIWebWindowController::clock() const
{
    return aiweb::ScriptMessageLog::clockOrSystem(m_deps.clock);
}

void QXAIWebWindowController::pageLog(const QString &kind, const QString &line)
{
    m_pageLog.write(kind, line, clock().monotonicMs());
}

bool QXAIWebWindowController::pageMayAct(PageAction action)
{
    // A page posting in a loop would keep the main window in front of everything, or
    // the clipboard from the user: as a browser lets a page write the clipboard only
    // from the user's act in it, each press in the page lets one of each through.
    const qint64 now = clock().monotonicMs();
    // One flag per PageAction, so one press allows one go-back and one clipboard action.
    bool &may = m_mayAct[int(action)];
    // A flag is used up only while the press is recent, that is, when now minus the press time is
    // at most kUserActMs. A second copy after one press fails here and is logged.
    if (may && m_userActedMs && now - *m_userActedMs <= kUserActMs) {
        may = false;
        return true;
    }
    // The refusal is logged under its own kind, such as 'copyToClipboard dropped', so refusals
    // back off apart from the message lines.
    const QString name = action == PageAction::GoBack ? QStringLiteral("goBack") : QStringLiteral("copyToClipboard");
    pageLog(name + QStringLiteral(" dropped"),
            QStringLiteral("AI page's %1 dropped: not just after the user's click or key in the page").arg(name));
    return false;
}

void QXAIWebWindowController::userActed()
{
    // The time is this side's own: the helper says only that the user pressed.
    m_userActedMs = clock().monotonicMs();
    // Each press allows every action once more.
    std::fill(std::begin(m_mayAct), std::end(m_mayAct), true);
}

void QXAIWebWindowController::newWindowRequested(const QUrl &url, bool userGesture)
{
    // outsideLink decides what the address opens. A link that opens nothing is only logged.
    const aiweb::OutsideLink link = aiweb::outsideLink(url, m_deps.deviceHost);
    if (link.kind == aiweb::OutsideLink::Kind::Nothing) {
        pageLog(QStringLiteral("newWindow"),
                QStringLiteral("webView:createWebViewWithConfiguration:forNavigationAction:%1 (opens nothing)")
                    .arg(aiweb::loggedText(url)));
        return;
    }
    // A page that opens windows on its own (or a helper that says the user asked for
    // every one) would launch the browser over and over.
    const qint64 now = clock().monotonicMs();
    // Said with the windows let through, as one kind: a page at it backs off them all.
    if (!userGesture || !m_newWindowGate.isOpen(now)) {
        pageLog(QStringLiteral("newWindow"),
                QStringLiteral("AI page's new window refused (%1): %2")
                    .arg(userGesture ? QStringLiteral("more than one a second") : QStringLiteral("not the user's"),
                         aiweb::loggedText(url)));
        return;
    }
    // Only a window let through is recorded with the gate.
    m_newWindowGate.pass(now);
    pageLog(
        QStringLiteral("newWindow"),
        QStringLiteral("webView:createWebViewWithConfiguration:forNavigationAction:%1").arg(aiweb::loggedText(url)));
    switch (link.kind) {
    case aiweb::OutsideLink::Kind::Nothing:
        break;
    case aiweb::OutsideLink::Kind::DevicePage:
        // The device page opens the main window's first tab even when no device is connected. The
        // tip only tells the user that the device is not connected.
        if (!m_deps.state->isConnect() && m_deps.tips)
            m_deps.tips->showTipMessage(hrvAppLocalizedString(QStringLiteral("设备未连接")),
                                        QStringLiteral("info_icon"));
        if (m_deps.shell) {
            m_deps.shell->openApp();
            m_deps.shell->manualSelectedItemWithIndex(0);
        }
        break;
    case aiweb::OutsideLink::Kind::Browser:
        // The browser is given link.url as outsideLink returned it.
        if (m_deps.workspace)
            m_deps.workspace->openUrl(link.url);
        break;
    }
}

// A script runs at once when the page is ready and is queued otherwise, up to kMaxPendingScripts.
// Past that, or when the product has no page, it is dropped, and the drop is logged once per load.
void QXAIWebWindowController::callJSFuncion(const QString &script)
{
    if (!m_host)
        return;
    if (!m_pageReady) {
        // A product without an AI page loads none: nothing would ever run them.
        const bool noPage = m_deps.state->isDisableDevice();
        if (noPage || m_pendingScripts.size() >= kMaxPendingScripts) {
            if (!std::exchange(m_saidScriptsDropped, true))
                writeLog(
                    noPage
                        ? QStringLiteral("the product has no AI page: scripts for it are dropped")
                        : QStringLiteral("AI page still loading: scripts past %1 are dropped").arg(kMaxPendingScripts));
            // With no page ever coming, the scripts already queued are dropped as well.
            if (noPage)
                m_pendingScripts.clear();
            return;
        }
        m_pendingScripts << script;
        return;
    }
    m_host->runJavaScript(script);
}

void QXAIWebWindowController::requestChatGPT(const QString &text)
{
    // The send script gets the product number, the text, the serial and a fresh time stamp. The
    // field is cleared whether the script runs now or waits.
    callJSFuncion(aiweb::sendScript(aiweb::productNumber(m_deps.state->productCode()), text, m_deps.state->sno(),
                                    pz::getTimeStr()));
    m_questionTextField->clear();
}

void QXAIWebWindowController::requestChatGPTWithHelperID(const QString &helperId, const QString &text)
{
    // Sets key action 18 in the state before the helper's input script is sent.
    m_deps.state->setKeyAction(18);
    callJSFuncion(aiweb::helperInputScript(helperId, text));
}

void QXAIWebWindowController::sendBtnClicked()
{
    requestChatGPT(m_questionTextField->text());
}

void QXAIWebWindowController::sliderDidEndDragging()
{
    callJSFuncion(aiweb::fontSizeScript(m_slider->value()));
}

void QXAIWebWindowController::contextBtnClicked()
{
    // The switch's look follows its new checked state, and the page is sent that same value.
    voiceartwork::showSwitch(m_contextBtn, m_contextBtn->isChecked());
    callJSFuncion(aiweb::switchScript(m_contextBtn->isChecked()));
}

void QXAIWebWindowController::clearBtnClicked()
{
    callJSFuncion(aiweb::clearBoxScript());
}
