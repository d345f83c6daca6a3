// The AI web window's page choice, fallback, messages and bar over a recording page host.
#include "CapturedMessages.h"
#include "FakeAiWebHost.h"
#include "FakeDesktop.h"
#include "FakeNeighbours.h"
#include "ManualScheduler.h"
#include "NotificationCenter.h"
#include "NotificationNames.h"
#include "PZLog.h"
#include "QXLanguageManager.h"
#include "ScopedEnv.h"
#include "ScopedUserInfoData.h"
#include "StaleTexts.h"
#include "TempDataRoot.h"
#include "aiweb/AiMessageHandler.h"
#include "aiweb/QXAIWebWindowController.h"
#include "controls/QXButton.h"
#include "services/LanguageHooks.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>

namespace {

// How long after a press the page may still act on it.
constexpr qint64 kActWindowMs = 5000;

class Ast3Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        hooks = installLanguageHooks({[this] { return language; }, {}, {}});
        state->setProductCode(QStringLiteral("100"));
        state->setSno(QStringLiteral("SN20240001"));
        state->setWebURL(QStringLiteral("https://w.example.com/p"));
        QXAIWebWindowController::Deps deps;
        deps.state = &state.state();
        deps.clipboard = &clipboard;
        deps.shell = &shell;
        deps.makeHost = [this](const platform::AiWebHostOptions &o) {
            options = o;
            auto host = std::make_unique<FakeAiWebHost>();
            page = host.get();
            return host;
        };
        deps.macAddress = [] { return QString(); };
        deps.notifications = &center;
        deps.workspace = &workspace;
        deps.clock = &scheduler.clock();
        controller = std::make_unique<QXAIWebWindowController>(deps);
    }
    void TearDown() override { installLanguageHooks(hooks); }

    ManualScheduler scheduler;
    ScopedUserInfoData state;
    NotificationCenter center;
    FakeClipboard clipboard;
    FakeAppShell shell;
    FakeWorkspace workspace;
    QString language = QStringLiteral("FR_FR");
    LanguageHooks hooks;
    platform::AiWebHostOptions options;
    FakeAiWebHost *page = nullptr;
    std::unique_ptr<QXAIWebWindowController> controller;
};

TEST_F(Ast3Window, LoadsOnceUntilRefreshAndFallsBackToEnglishOnce)
{
    EXPECT_EQ(options.profileName, "ai");
    EXPECT_TRUE(options.userAgent.endsWith("Version/14.1 Safari/605.1.15"));
    EXPECT_EQ(options.messageHandlerNames, QStringList({"fileSelected", "iOS"}));

    controller->initSubViews();
    controller->initSubViews();
    ASSERT_EQ(page->loads.size(), 1u);
    // Scripts for the page wait through the English fallback and go with its failure.
    controller->callJSFuncion("a()");
    page->finish(platform::IAiWebHost::LoadStatus::Stopped);
    EXPECT_EQ(page->loads.size(), 1u);
    page->finish(platform::IAiWebHost::LoadStatus::Failed);
    ASSERT_EQ(page->loads.size(), 2u);
    EXPECT_TRUE(page->loads.back().toString().contains("language=EN_US&fallbackLanguage=EN_US"));
    page->finish(platform::IAiWebHost::LoadStatus::Failed);
    EXPECT_EQ(page->loads.size(), 2u);

    controller->refresh();
    EXPECT_EQ(page->loads.size(), 3u);
    EXPECT_FALSE(controller->aiWebDidFallbackToEnglish());
    controller->callJSFuncion("b()");
    page->finish(platform::IAiWebHost::LoadStatus::Succeeded);
    controller->callJSFuncion("c()");
    EXPECT_EQ(page->scripts, QStringList({"b()", "c()"}));

    state->setProductCode(QStringLiteral("328"));
    controller->refresh();
    EXPECT_EQ(page->loads.size(), 3u);
}

TEST_F(Ast3Window, MessagesActOnTheShellClipboardAndPage)
{
    controller->initSubViews();
    page->finish(platform::IAiWebHost::LoadStatus::Succeeded);
    page->userPresses();
    page->post("iOS", R"({"action":"goBack"})");
    EXPECT_EQ(shell.opened, 1);
    EXPECT_EQ(shell.selected, QList<int>({0}));
    clipboard.setText("mine");
    page->post("iOS", R"("copyToClipboard")");
    EXPECT_EQ(clipboard.text(), "mine");
    page->post("iOS", R"({"action":"copyToClipboard"})"); // no text: emptied all the same
    EXPECT_EQ(clipboard.clears, 1);
    EXPECT_EQ(clipboard.text(), "");
    page->userPresses(); // a page's copies: one a press
    page->post("iOS", R"({"action":"copyToClipboard","text":"x"})");
    EXPECT_EQ(clipboard.text(), "x");
    page->post("iOS", R"({"action":"checkMicrophonePermission"})");
    EXPECT_EQ(page->scripts, QStringList({"window.onMicrophonePermissionChanged(true);"}));
}

TEST_F(Ast3Window, HiddenBarSendsItsScripts)
{
    controller->initSubViews();
    EXPECT_TRUE(controller->bottomView()->isHidden());
    controller->slider()->setValue(37);
    emit controller->slider()->sliderReleased();
    EXPECT_EQ(controller->contextBtn()->property("imageName"), "2_switch_on_icon");
    controller->contextBtn()->click(); // on after the page choice: now off
    EXPECT_EQ(controller->contextBtn()->property("imageName"), "2_switch_off_icon");
    controller->contextBtn()->click();
    EXPECT_FALSE(controller->contextBtn()->image().isNull());
    QTest::keyClick(controller->questionTextField(), Qt::Key_Return);
    controller->clearBtnClicked();
    controller->questionTextField()->setText("");
    controller->sendBtnClicked();
    controller->requestChatGPTWithHelperID("aiImg", "t");
    EXPECT_TRUE(page->scripts.isEmpty());
    page->finish(platform::IAiWebHost::LoadStatus::Succeeded);
    EXPECT_EQ(page->scripts, QStringList({"fontSizeChange(37)", "switchChange(1)", "switchChange(2)", "clearBox()",
                                          "handlInputValue('',2)", "handlHelperInput('aiImg','t',2)"}));
    EXPECT_EQ(state->keyAction(), 18u);
}

class FinAiWindow : public Ast3Window {};

TEST_F(FinAiWindow, ALanguagePickedAfterTheWindowWasBuiltTitlesItAndReloadsThePage)
{
    controller->initSubViews();
    controller->bottomView()->show(); // hidden in the application, its texts follow all the same
    state.languages().setUiLanguageIndex(7);
    center.post(QString::fromLatin1(qx::notify::kUpdateTitleNotification));
    EXPECT_EQ(page->loads.size(), 2u);
    const QStringList texts = shownTexts(controller->window());
    EXPECT_TRUE(texts.contains("KI-Assistent")) << texts.join(" | ").toStdString();
    EXPECT_EQ(textsInAnotherLanguage(texts, 7), QStringList());
}

// A page that opens windows by itself, or a helper that says the user asked for each.
using GuardNewWindows = Ast3Window;

TEST_F(GuardNewWindows, OnlyTheUsersReachTheBrowserAtMostOneASecond)
{
    CapturedMessages messages;
    const auto ask = [&](bool gesture, int times) {
        for (int n = 0; n < times; ++n)
            page->callbacks.newWindowRequested(QUrl("https://y.example/"), gesture);
        return workspace.opened.size();
    };
    EXPECT_EQ(ask(false, 200), 0u);
    EXPECT_EQ(ask(true, 200), 1u);
    scheduler.advance(1000);
    EXPECT_EQ(ask(true, 1), 2u);
    // The refusals said with the page's other lines: the first, then the rest counted
    // in the next window's line.
    EXPECT_EQ(messages.with("new window refused").size(), 1);
    EXPECT_EQ(messages.with("(399 more unlogged)").size(), 1);
}

// Scripts for a product without a page are dropped, said once; a page posting in a
// loop is logged once a second for each name.
class GuardAiWindow : public Ast3Window {
protected:
    GuardAiWindow()
    {
        setWriteLogHandler([this](const QString &line) { logged << line; });
    }
    ~GuardAiWindow() override { setWriteLogHandler(nullptr); }
    QStringList logged;
};
using FinAiWindowLog = GuardAiWindow;

TEST_F(FinAiWindowLog, ScriptsForAProductWithoutAnAiPageAreNotKept)
{
    state->setProductCode(QStringLiteral("282"));
    controller->initSubViews();
    for (int i = 0; i < 100; ++i)
        controller->requestChatGPT(QStringLiteral("q"));
    EXPECT_EQ(logged, QStringList({"the product has no AI page: scripts for it are dropped"}));
    state->setProductCode(QStringLiteral("100"));
    controller->initSubViews();
    page->finish(platform::IAiWebHost::LoadStatus::Succeeded);
    EXPECT_EQ(page->scripts, QStringList());
}

TEST_F(GuardAiWindow, ScriptMessagesAreLoggedOnceASecondForEachName)
{
    for (int i = 0; i < 500; ++i) {
        page->post("iOS", R"({"action":"copyToClipboard","text":"x"})");
        page->post("fileSelected", "{}");
    }
    EXPECT_EQ(clipboard.clears, 0); // no press, no copy; their drops said once
    EXPECT_EQ(logged.size(), 3);
    scheduler.advance(1000);
    page->post("iOS", "{}");
    ASSERT_EQ(logged.size(), 4);
    EXPECT_TRUE(logged.back().endsWith(":iOS:{} (499 more unlogged)")) << qPrintable(logged.back());
}

// Scripts for a page still loading: the first 64 wait in order, the rest are dropped.
using EdgeAiWindow = Ast3Window;

TEST_F(EdgeAiWindow, AtMost64ScriptsWaitForThePage)
{
    controller->initSubViews();
    for (int n = 0; n < 100; ++n)
        controller->callJSFuncion(QStringLiteral("s(%1)").arg(n));
    page->finish(platform::IAiWebHost::LoadStatus::Succeeded);
    ASSERT_EQ(page->scripts.size(), 64);
    EXPECT_EQ(page->scripts.front(), "s(0)");
    EXPECT_EQ(page->scripts.back(), "s(63)");
}

// A download, a link's or not, waits in a folder of the user's own in the caches, never in
// the temporary folder every user shares nor beside the database.
TEST_F(EdgeAiWindow, ALinksDownloadWaitsInAFolderOfTheUsersByDefault)
{
    TempDataRoot root;
    QTemporaryDir runtime;
    for (const QString &folder : {runtime.path(), QString()}) {
        SCOPED_TRACE(folder.isEmpty() ? "no runtime folder" : "a runtime folder");
        const ScopedEnv runtimeDir("XDG_RUNTIME_DIR", folder.toLocal8Bit());
        FakeAiWebHost *host = nullptr;
        QXAIWebWindowController::Deps deps;
        deps.state = &state.state();
        deps.makeHost = [&](const platform::AiWebHostOptions &) {
            auto made = std::make_unique<FakeAiWebHost>();
            host = made.get();
            return made;
        };
        QXAIWebWindowController window(deps);
        for (const bool fromLink : {true, false}) {
            const QString path = host->callbacks.downloadDestination(
                {quint32(1 + fromLink), QUrl("https://x.example/f"), "", "p.png", fromLink});
            EXPECT_EQ(QFileInfo(path).path().toStdString(), (DataPaths::cacheRoot() + "/AiDownloads").toStdString());
        }
    }
}

// A page at it in a loop: what reaches the day's log, and how often its messages act.
using EdgeAiPage = GuardAiWindow;

TEST_F(EdgeAiPage, WhatThePageChoosesReachesTheLogCutAndSeldom)
{
    using Status = platform::IAiWebHost::LoadStatus;
    const QUrl huge(QStringLiteral("https://x.example/") + QString(60000, 'a'));
    platform::IAiWebHost::Callbacks &c = page->callbacks;
    for (int n = 0; n < 600; ++n) {
        c.newWindowRequested(huge, n == 0);
        c.loadingChanged(Status::Succeeded, huge, 0, {});
        c.loadingChanged(Status::Stopped, huge, 0, {});
        c.loadingChanged(Status::Failed, huge, -3, huge.toString());
        c.mainFrameShown(huge, "image/png");
        c.downloadDestination({quint32(n), huge, "image/png", huge.toString(), false});
        c.downloadChanged({quint32(n), platform::IAiWebHost::DownloadUpdate::State::Failed, 0, -1, {}, "e"});
        scheduler.advance(10);
    }
    for (const QString &line : std::as_const(logged))
        EXPECT_LT(line.size(), 1300) << qPrintable(line.left(200));
    EXPECT_LT(logged.size(), 40) << qPrintable(logged.join('\n').left(3000));
    EXPECT_EQ(workspace.opened.size(), 1u);
}

TEST_F(EdgeAiPage, GoBackAndCopyActOnlyJustAfterAPressOnceForEach)
{
    const auto loop = [&](int times) {
        for (int n = 0; n < times; ++n, scheduler.advance(100)) {
            page->post("iOS", R"({"action":"goBack"})");
            page->post("iOS", QStringLiteral(R"({"action":"copyToClipboard","text":"%1"})").arg(n));
            page->post("iOS", R"({"action":"copyToClipboard"})"); // empties it
        }
    };
    loop(600);
    EXPECT_EQ(shell.opened + clipboard.clears, 0);
    page->userPresses(); // two in a row stand for one, whose copy and emptying share it
    page->userPresses();
    loop(100);
    EXPECT_EQ(shell.opened, 1);
    EXPECT_EQ(clipboard.text(), "0");
    for (const qint64 after : {kActWindowMs + 1, kActWindowMs}) { // too late, then just in time
        page->userPresses();
        scheduler.advance(after);
        loop(1);
    }
    EXPECT_EQ(shell.opened, 2);
    EXPECT_EQ(clipboard.clears, 2);
    EXPECT_LT(logged.filter("dropped: not just after the user's").size(), 30); // of some 2,000
}

// A page at it for ten minutes while the user presses in it once a second, its messages
// and new windows and the refusals of what they set off: each kind of line at most six
// times in the first minute and once a minute after it, and what they set off acts once
// a second.
using Edge2AiPage = GuardAiWindow;

TEST_F(Edge2AiPage, TenMinutesOfAPageAtItLogEachKindAboutOnceAMinuteAfterTheFirst)
{
    controller->initSubViews();
    page->finish(platform::IAiWebHost::LoadStatus::Succeeded);
    logged.clear();
    const QStringList kinds{"goBack dropped", "copyToClipboard dropped", "new window", ":iOS:"};
    std::map<QString, int> firstMinute, later;
    constexpr qint64 kMinute = 60 * 1000;
    for (qint64 ms = 0; ms < 10 * kMinute; ms += 100) {
        const qsizetype before = logged.size();
        if (ms % 1000 == 0)
            page->userPresses();
        page->post("iOS", R"({"action":"goBack"})");
        page->post("iOS", R"({"action":"copyToClipboard","text":"x"})");
        page->post("iOS", R"({"action":"copyToClipboard"})"); // empties the clipboard
        page->callbacks.newWindowRequested(QUrl("https://y.example/"), true);
        page->callbacks.newWindowRequested(QUrl("https://z.example/"), false);
        for (const QString &line : logged.mid(before)) {
            const auto kind = std::find_if(kinds.cbegin(), kinds.cend(), [&](const QString &k) {
                return line.contains(k) || (k == "new window" && line.contains("createWebViewWithConfiguration"));
            });
            ASSERT_NE(kind, kinds.cend()) << qPrintable(line);
            ++(ms < kMinute ? firstMinute : later)[*kind];
        }
        scheduler.advance(100);
    }
    for (const QString &kind : kinds) {
        SCOPED_TRACE(qPrintable(kind));
        EXPECT_GE(firstMinute[kind], 1);
        EXPECT_LE(firstMinute[kind], 6);
        EXPECT_LE(later[kind], 9);
    }
    EXPECT_EQ(shell.opened, 600);
    EXPECT_EQ(clipboard.clears, 600);
    EXPECT_EQ(workspace.opened.size(), 600u);
}

TEST(EdgeAiLog, APageAtItAllDayGetsALineAMinuteOfEachKind)
{
    aiweb::ScriptMessageLog log;
    int lines = 0;
    for (qint64 ms = 0; ms < 24 * 3600 * 1000LL; ms += 100)
        lines += log.line("iOS", "x", ms).has_value();
    EXPECT_GT(lines, 1400);
    EXPECT_LT(lines, 1500);
    // Quiet for a wait: once a second again.
    const qint64 quiet = 24 * 3600 * 1000LL + 61 * 1000;
    EXPECT_TRUE(log.line("iOS", "x", quiet) && log.line("iOS", "x", quiet + 60000));
    EXPECT_FALSE(log.line("iOS", "x", quiet + 60999));
    EXPECT_TRUE(log.line("iOS", "x", quiet + 61000));
}

// All the page's lines together, downloads' included, stay within the hour's bytes
// whatever their pace.
class Edge3AiPage : public GuardAiWindow {
protected:
    Edge3AiPage()
    {
        DataPaths::setDataRootOverride(root.path());
        setWriteLogHandler([this](const QString &line) {
            written.emplace_back(scheduler.clock().monotonicMs(), line.toUtf8().size() + 20); // with its time stamp
            logged << line;
        });
    }
    void TearDown() override
    {
        controller.reset(); // its downloads' files go before their folder
        DataPaths::setDataRootOverride({});
        GuardAiWindow::TearDown();
    }
    // In memory where there is one: a day of downloads made and failed each second
    // takes a disk's file system minutes.
    QTemporaryDir root{QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/qx-XXXXXX")
                                                                 : QDir::tempPath() + QStringLiteral("/qx-XXXXXX")};
    std::vector<std::pair<qint64, qint64>> written; // when, bytes in the day's file
};

TEST_F(Edge3AiPage, ADozenKindsAtAnyPaceStayWithin64KiBAnHour)
{
    using Status = platform::IAiWebHost::LoadStatus;
    constexpr qint64 kHour = 3600 * 1000;
    const QString text(600, QChar(0x4e2d)); // as much as a line carries, three UTF-8 bytes a letter
    const QUrl url("https://x.example/" + text);
    platform::IAiWebHost::Callbacks &c = page->callbacks;
    quint32 id = 0;
    for (const qint64 pace : {1050, 1500}) {
        scheduler.advance(kHour);
        written.clear();
        logged.clear();
        // The messages' names, the refused copy and return, loads, new windows, shown files, downloads.
        for (qint64 ms = 0; ms < 24 * kHour; ms += pace, scheduler.advance(pace)) {
            for (const char *name : {"iOS", "fileSelected", "blobHandler"})
                page->post(name, R"({"action":"copyToClipboard","text":")" + text + "\"}");
            page->post("iOS", R"({"action":"goBack"})");
            for (const Status status : {Status::Succeeded, Status::Stopped, Status::Failed})
                c.loadingChanged(status, url, -3, text);
            c.newWindowRequested(url, false);
            c.mainFrameShown(url, "image/png");
            c.downloadDestination({++id, url, "application/zip", text, false});
            c.downloadChanged({id, platform::IAiWebHost::DownloadUpdate::State::Failed, 0, -1, {}, text});
        }
        qint64 hour = 0, worst = 0, day = 0;
        for (size_t end = 0, begin = 0; end < written.size(); ++end) {
            hour += written[end].second;
            day += written[end].second;
            for (; written[begin].first <= written[end].first - kHour; ++begin)
                hour -= written[begin].second;
            worst = qMax(worst, hour);
        }
        EXPECT_LE(worst, 64 * 1024) << pace;
        EXPECT_LE(day, 24 * 64 * 1024) << pace;
        // The first line let through after some were left out follows one saying how many.
        EXPECT_GE(logged.filter(QRegularExpression("past 64 KiB an hour: [1-9][0-9]* left out$")).size(), 24);
        std::cout << pace << " ms: " << worst << " bytes in the worst hour, " << day << " in the day\n";
    }
}

} // namespace
