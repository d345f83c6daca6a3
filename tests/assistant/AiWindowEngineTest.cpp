// The AI window holder on the real web engine: made on first show, gone after a close,
// link downloads saved where the user chooses, new windows only to the browser.
#include "AiWindowEngineWorld.h"
#include "FakeDesktop.h"
#include "FakeNeighbours.h"
#include "LocalHttpServer.h"
#include "MouseSettingViewController.h"
#include "PZLog.h"
#include "PageWorld.h"
#include "PrivateOpenbox.h"
#include "ProcessStat.h"
#include "RecordingAlertPresenter.h"
#include "ScopedEnv.h"
#include "ScopedUserInfoData.h"
#include "ScriptedFilePicker.h"
#include "X11Desk.h"
#include "XTestDriver.h"
#include "aiweb/QXAIWindowTool.h"
#include "controls/QXButton.h"
#include "platform/linux/RemoteAiWebHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebSocket>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST_F(Ast4WebEngine, EngineLivesFromTheFirstShowUntilTheClose)
{
    tool->hiddenWindow();
    tool->initSubViews();
    EXPECT_EQ(platform::linuxbackend::RemoteAiWebHost::liveHelpers(), 0);
    showPage();
    EXPECT_EQ(platform::linuxbackend::RemoteAiWebHost::liveHelpers(), 1);
    EXPECT_TRUE(shell.isShowAIWindow());
    tool->webWindow()->window()->close();
    EXPECT_FALSE(shell.isShowAIWindow());
    // The helper quits once told, its profile written out.
    EXPECT_TRUE(QTest::qWaitFor([] { return platform::linuxbackend::RemoteAiWebHost::liveHelpers() == 0; }, 10000));
}

TEST_F(Ast4WebEngine, ClickedLinkIsDownloadedAndSavedWhereTheUserChooses)
{
    showPage();
    click("l");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !files.asked.empty(); }, 30000));
    EXPECT_EQ(files.asked.back().request.suggestedName, "r.docx");
    EXPECT_EQ(tips.tips.back().first, QStringLiteral("已下载100%"));
    const QString target = saved.path() + "/mine.docx";
    files.answer(target);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(kDocument));
    EXPECT_TRUE(filesIn(QXAIWebWindowController::waitingDownloadFolder()).isEmpty());
    EXPECT_EQ(tips.tips.back(), std::make_pair(QStringLiteral("导出完成"), QStringLiteral("success_icon")));
}

TEST_F(Ast4WebEngine, NewWindowsOpenOnlyWebAddressesInTheBrowser)
{
    showPage();
    click("j");
    click("w");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !workspace.opened.empty(); }, 10000));
    // Not the user's.
    evaluate("window.open('https://z.example/'); 1");
    QTest::qWait(300);
    ASSERT_EQ(workspace.opened.size(), 1u);
    EXPECT_EQ(workspace.opened[0], QUrl("https://y.example/"));
}

// Where the AI window meets the rest of a user's day.
using DayWebEngine = Ast4WebEngine;

TEST_F(DayWebEngine, FirstHelperKeyPressAfterTheWindowOpensReachesThePage)
{
    // The window is made by the press itself.
    tool->requestChatGPT(QStringLiteral("aiImg"), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("window.calls && window.calls.length").toInt() == 1; }, 30000));
    tool->requestChatGPT(QStringLiteral("xml"), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("window.calls.length").toInt() == 2; }, 10000));
    EXPECT_EQ(evaluate("window.calls.join(',')").toString(), QStringLiteral("aiImg|,xml|"));
}

TEST_F(DayWebEngine, MainFrameFilesTheEngineCouldShowAreSavedAndThePageStays)
{
    showPage();
    struct Row {
        const char *navigate;
        const char *name;
    };
    for (const Row &row :
         {Row{"location.href = '/pic.png'", "pic.png"}, Row{"location.href = '/notes.md'", "notes.md"}}) {
        SCOPED_TRACE(row.name);
        const size_t asked = files.asked.size();
        evaluate(row.navigate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return files.asked.size() > asked; }, 30000));
        EXPECT_EQ(files.asked.back().request.suggestedName, QString::fromLatin1(row.name));
        files.answer(std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("!!document.getElementById('l')").toBool(); }, 10000));
    }
}

// The page's helper process: what a user sees when it or its renderer dies, and what
// of the profile outlives it.
using WebHelper = Ast4WebEngine;

// The parent of `pid` and its command line.
std::pair<qint64, QByteArray> processOf(qint64 pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    const QList<QByteArray> stat = statFields(pid);
    if (stat.isEmpty() || !cmdline.open(QIODevice::ReadOnly))
        return {0, {}};
    return {stat.value(1).toLongLong(), cmdline.readAll()};
}

// The page's renderer below the helper: started by the engine's zygote, it keeps the
// zygote's command line, so it is the zygote's child of that type.
qint64 rendererOf(qint64 helper)
{
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const qint64 pid = entry.toLongLong();
        const auto [parent, args] = processOf(pid);
        if (pid <= 0 || !(args.contains("--type=renderer") || args.contains("--type=zygote")))
            continue;
        bool below = false;
        for (qint64 p = parent; p > 1 && !below; p = processOf(p).first)
            below = p == helper;
        if (below && (args.contains("--type=renderer") || processOf(parent).second.contains("--type=zygote")))
            return pid;
    }
    return 0;
}

bool companionMapsTheEngine()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// The page is drawn without OpenGL: loading a driver was the larger part of every open.
bool mapsAGraphicsDriver(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return true;
    const QByteArray all = maps.readAll();
    return all.contains("libGLX_mesa") || all.contains("libEGL_mesa") || all.contains("_dri.so");
}

TEST_F(WebHelper, AHelperThatDiesOrHangsTakesTheWindowAwayAndTheNextOpenWorks)
{
    struct Row {
        const char *what;
        int signal;
        bool renderer;
    };
    for (const Row &row : {Row{"helper killed", SIGKILL, false}, Row{"renderer killed", SIGKILL, true},
                           Row{"helper stopped", SIGSTOP, false}}) {
        SCOPED_TRACE(row.what);
        showPage();
        const qint64 helper = helperPid(*tool);
        ASSERT_GT(helper, 0);
        const qint64 victim = row.renderer ? rendererOf(helper) : helper;
        ASSERT_GT(victim, 0);
        const size_t tipsBefore = tips.tips.size();
        ::kill(pid_t(victim), row.signal);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tool->webWindow() == nullptr; }, 20000));
        EXPECT_FALSE(shell.isShowAIWindow());
        ASSERT_EQ(tips.tips.size(), tipsBefore + 1);
        EXPECT_EQ(tips.tips.back(),
                  std::make_pair(QStringLiteral("AI页面意外退出，请重新打开"), QStringLiteral("error_icon")));
        EXPECT_TRUE(helpersGone());
    }
    showPage();
    EXPECT_FALSE(companionMapsTheEngine());
    EXPECT_FALSE(mapsAGraphicsDriver(helperPid(*tool)));
}

TEST_F(WebHelper, ALoginOutlivesTheWindowUntilTheWebsiteDataIsCleared)
{
    const auto reopen = [&] {
        tool->webWindow()->window()->close();
        ASSERT_TRUE(helpersGone());
        showPage();
    };
    showPage();
    evaluate("document.cookie = 'login=yes; max-age=3600'; localStorage.setItem('k', 'v'); 1");
    reopen();
    EXPECT_EQ(evaluate("document.cookie + '|' + localStorage.getItem('k')").toString(), QStringLiteral("login=yes|v"));
    tool->clearAllWebsiteData();
    reopen();
    EXPECT_EQ(evaluate("document.cookie + '|' + localStorage.getItem('k')").toString(), QStringLiteral("|null"));
    EXPECT_FALSE(companionMapsTheEngine());
}

// The device page's refresh while the AI window is closed, as it mostly is: the login the
// engine kept in its profile is gone at the next open, the rest of the data folder stays.
using FinWebProfile = Ast4WebEngine;

TEST_F(FinWebProfile, DevicePageRefreshWithTheWindowClosedForgetsTheLoginAndKeepsTheDataFolder)
{
    PageWorld world; // its data folder holds the engine's profile and the user's files
    world.aiWindow = tool.get();
    MouseSettingViewController page(world.context());
    showPage();
    evaluate("document.cookie = 'login=yes; max-age=3600'; localStorage.setItem('k', 'v'); 1");
    tool->webWindow()->window()->close();
    ASSERT_TRUE(helpersGone());
    const QString kept = DataPaths::dataRoot() + QStringLiteral("/report.docx");
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("mine") == 4);
    file.close();
    page.view();
    page.refreshBtn()->click();
    EXPECT_TRUE(QFile::exists(kept));
    showPage();
    EXPECT_EQ(evaluate("document.cookie + '|' + localStorage.getItem('k')").toString(), QStringLiteral("|null"));
    tool->webWindow()->window()->close();
    EXPECT_TRUE(helpersGone());
}

// What the page makes of the user's clicks and of its own script.
using FinWebEngine = Ast4WebEngine;

TEST_F(FinWebEngine, OnlyALinkTheUserClicksIsDownloadedTheScriptsNavigationIsShown)
{
    showPage();
    click("h");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !files.asked.empty(); }, 30000));
    EXPECT_EQ(files.asked.back().request.suggestedName, "other.html");
    files.answer(std::nullopt);
    EXPECT_EQ(evaluate("location.pathname").toString(), "/");
    evaluate("document.getElementById('h').click(); 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("location.pathname").toString() == "/other.html"; }, 30000));
    EXPECT_EQ(files.asked.size(), 1u);
}

// A chooser open when the page's helper or renderer dies.
using GuardWebEngine = Ast4WebEngine;

TEST_F(GuardWebEngine, AChooserOpenWhenTheHelperOrItsRendererDiesGoesWithTheWindow)
{
    for (const bool renderer : {false, true}) {
        SCOPED_TRACE(renderer ? "renderer killed" : "helper killed");
        showPage();
        const qint64 victim = renderer ? rendererOf(helperPid(*tool)) : helperPid(*tool);
        ASSERT_GT(victim, 0);
        // Killed from a timer once the chooser shows: a chooser with a loop of its own
        // would be running it then.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (qobject_cast<QFileDialog *>(QApplication::activeModalWidget()) && poll.isActive()) {
                poll.stop();
                ::kill(pid_t(victim), SIGKILL);
            }
        });
        poll.start(50);
        click("f");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !poll.isActive() && !tool->webWindow(); }, 30000 * kSlower));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(helpersGone());
    }
}

// What a hostile page can make of the helper: results and messages past the bound,
// windows it opens by itself, and the mark the helper puts on the user's link clicks.
using EdgeWebEngine = Ast4WebEngine;

TEST_F(EdgeWebEngine, AResultOrMessagePastTheBoundLeavesTheHelperRunning)
{
    showPage();
    // The page's next message still arrives: the companion answers it into the page.
    evaluate("window.answered = 0; window.onMicrophonePermissionChanged = function () { window.answered++; }; 1");
    int answered = 0;
    for (const char *script : {"'x'.repeat(1 << 21)", "window.webkit.messageHandlers.iOS.postMessage({action: "
                                                      "'copyToClipboard', text: 'x'.repeat(1 << 21)}); 1"}) {
        SCOPED_TRACE(script);
        EXPECT_LT(evaluate(script).toString().size(), 1 << 20);
        evaluate("window.webkit.messageHandlers.iOS.postMessage({action: 'checkMicrophonePermission'}); 1");
        ++answered;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !tool->webWindow() || evaluate("window.answered").toInt() == answered; }, 10000));
        ASSERT_TRUE(tool->webWindow());
    }
}

// The engine's setting stops a window the page's script opens by itself, before the
// helper hears of it: the page gets no window back.
TEST_F(EdgeWebEngine, AWindowThePageOpensByItselfIsNotTheUsers)
{
    showPage();
    EXPECT_TRUE(evaluate("window.open('https://x.example/openurl?openBrowser_https://z.example/') === null").toBool());
    // The user's click comes after it on the same way: once it is through, so is anything before.
    click("w");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !workspace.opened.empty(); }, 10000 * kSlower));
    EXPECT_EQ(workspace.opened, std::vector<QUrl>{QUrl("https://y.example/")})
        << qPrintable(workspace.opened.front().toString());
}

// A page that replaces window.prompt hears nothing of the user's click, which still
// becomes the link's download.
TEST_F(EdgeWebEngine, APageThatReplacesPromptNeitherHearsTheUsersClickNorStopsIt)
{
    showPage();
    evaluate("window.heard = []; window.prompt = function (m, v) { window.heard.push(m); return null; }; 1");
    click("h");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !files.asked.empty(); }, 15000));
    EXPECT_EQ(evaluate("window.heard.length").toInt(), 0);
}

// A click the page kept from navigating marks its link for a moment only: the page's
// own navigation there at once is taken for the click, one later is shown.
TEST_F(EdgeWebEngine, AClickThePageKeptFromNavigatingMarksItsLinkForAMomentOnly)
{
    showPage();
    // The page goes there itself, in its own time: no round trip of the test's in between.
    evaluate("window.later = 0; document.getElementById('h').addEventListener('click', function (e) { if "
             "(!e.isTrusted) return; e.preventDefault(); var link = this; setTimeout(function () { link.click(); }, "
             "window.later); }); 1");
    click("h");
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.asked.size() == 1; }, 15000 * kSlower));
    files.answer(std::nullopt);
    // Past the mark's two seconds.
    evaluate("window.later = 2500; 1");
    click("h");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return files.asked.size() > 1 || evaluate("location.pathname").toString() == "/other.html"; },
        15000 * kSlower));
    EXPECT_EQ(files.asked.size(), 1u);
}

// The scripts of the helper's page that run in a world of their own and call prompt,
// as the engine's debugger on `port` of this machine lists them.
QStringList promptingScriptsOfOwnWorlds(quint16 port)
{
    QNetworkAccessManager net;
    QNetworkReply *targets = net.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port))));
    if (!QTest::qWaitFor([&] { return targets->isFinished(); }, 10000))
        return {};
    QWebSocket debugger;
    for (const QJsonValue &t : QJsonDocument::fromJson(targets->readAll()).array())
        if (t["type"] == "page")
            debugger.open(QUrl(t["webSocketDebuggerUrl"].toString()));
    std::vector<QJsonObject> parsed;
    std::map<int, QJsonObject> answers;
    QObject::connect(&debugger, &QWebSocket::textMessageReceived, [&](const QString &text) {
        const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
        if (m["method"] == "Debugger.scriptParsed")
            parsed.push_back(m["params"].toObject());
        else if (m.contains("id"))
            answers[m["id"].toInt()] = m["result"].toObject();
    });
    const auto call = [&](const char *method, const QJsonObject &params) {
        const int id = int(answers.size() + 1);
        debugger.sendTextMessage(
            QString::fromUtf8(QJsonDocument(QJsonObject{{"id", id}, {"method", method}, {"params", params}}).toJson()));
        (void)QTest::qWaitFor([&] { return answers.count(id) != 0; }, 10000);
        return answers[id];
    };
    if (!QTest::qWaitFor([&] { return debugger.state() == QAbstractSocket::ConnectedState; }, 10000))
        return {};
    call("Debugger.enable", {});
    QStringList out;
    for (const QJsonObject &script : parsed) {
        const QString source =
            call("Debugger.getScriptSource", {{"scriptId", script["scriptId"]}})["scriptSource"].toString();
        if (!script["executionContextAuxData"]["isDefault"].toBool() && source.contains("prompt("))
            out << source;
    }
    return out;
}

// The helper marks the user's link clicks in a world of its own with a text no page
// can know: a new one with every helper.
TEST_F(EdgeWebEngine, TheLinkMarkIsTheHelpersOwnAndNewWithEachHelper)
{
    QStringList marks;
    for (int run = 0; run < 2; ++run) {
        QTcpServer free;
        ASSERT_TRUE(free.listen(QHostAddress::LocalHost));
        const quint16 port = free.serverPort();
        free.close();
        {
            const ScopedEnv debugging("QTWEBENGINE_REMOTE_DEBUGGING",
                                      QByteArray("127.0.0.1:") + QByteArray::number(port));
            showPage();
        }
        const QStringList found = promptingScriptsOfOwnWorlds(port);
        ASSERT_EQ(found.size(), 1);
        marks << found;
        tool->webWindow()->window()->close();
        ASSERT_TRUE(helpersGone());
    }
    EXPECT_TRUE(marks[0] != marks[1]) << "the same twice: " << qPrintable(marks[0]);
}

TEST_F(EdgeWebEngine, UnsavedDownloadsLeaveNothingBehindWhenTheWindowClosesOrTheHelperDies)
{
    const QString root = QXAIWebWindowController::waitingDownloadFolder();
    const auto frames = [&](const char *sources) {
        evaluate((QByteArray(sources)
                  + ".forEach(function (src) { var f = document.createElement('iframe');"
                    " f.src = src; document.body.appendChild(f); }); 1")
                     .constData());
    };
    // The engine writes a running one beside its file, renamed at its end.
    const auto running = [&](int n) {
        return QTest::qWaitFor([&] { return filesIn(root).filter(QRegularExpression("^big.*bin\\.")).size() == n; },
                               30000 * kSlower);
    };
    showPage();
    click("l"); // ten in all: a link's, cancelled; five of the page's and two still coming; another link's
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.asked.size() == 1; }, 30000 * kSlower));
    files.answer(std::nullopt);
    frames("['/dl/a', '/dl/b', '/dl/c', '/dl/d', '/dl/e', '/running', '/running']");
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.asked.size() == 2; }, 30000 * kSlower));
    click("l");
    files.answer(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.asked.size() == 3; }, 10000 * kSlower));
    files.answer(std::nullopt);
    ASSERT_TRUE(running(2) && QTest::qWaitFor([&] { return filesIn(root).contains("r.docx"); }, 30000));
    tool->webWindow()->window()->close();
    ASSERT_TRUE(helpersGone());
    QTest::qWait(500); // whatever the engine did last on its way out
    EXPECT_EQ(filesIn(root), QStringList());

    showPage();
    frames("['/dl/f', '/running']");
    ASSERT_TRUE(running(1));
    ::kill(pid_t(helperPid(*tool)), SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tool->webWindow(); }, 20000) && helpersGone());
    QTest::qWait(100); // the lost window goes once its host has returned
    EXPECT_EQ(filesIn(root), QStringList());
}

TEST_F(EdgeWebEngine, AlertsConfirmsAndPromptsTakeNoFocusAndAPageAskingToBeKeptIsLeft)
{
    PrivateOpenbox openbox;
    ASSERT_TRUE(openbox.ready());
    showPage();
    X11Desk desk;
    const unsigned long other = desk.showFocused({0, 0, 100, 60});
    XTestDriver x;
    ASSERT_TRUE(QTest::qWaitFor([&] { return other && x.inputFocus() == other; }, 5000));
    evaluate("window.rounds = 0; setTimeout(function () { var r = []; for (var i = 0; i < 20; ++i) { alert('a' + i);"
             " r.push(confirm('Yes?')); r.push(prompt('Password:', 'x')); } window.answers = r; }, 0);"
             "window.loop = setInterval(function () { alert('again'); prompt('Password:'); ++window.rounds; }, 20); 1");
    // A dialog that showed would hold the page's script until someone closed it.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return evaluate("!!window.answers && window.rounds >= 20").toBool(); }, 10000 * kSlower));
    EXPECT_EQ(x.inputFocus(), other);
    EXPECT_EQ(evaluate("clearInterval(window.loop); JSON.stringify(window.answers.slice(0, 4))").toString(),
              QStringLiteral("[false,null,false,null]"));
    evaluate("window.kept = 1; window.onbeforeunload = function (e) { e.preventDefault(); return 'stay'; }; 1");
    click("j"); // the user's click, after which a page may ask
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("navigator.userActivation.hasBeenActive").toBool(); }, 5000));
    tool->refresh();
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate("typeof window.kept").toString() == "undefined"; }, 10000));
}

TEST_F(EdgeWebEngine, LongAddressesKeepTheWindowAndTheDaysLog)
{
    showPage();
    const qint64 helper = helperPid(*tool);
    qint64 logged = 0;
    setWriteLogHandler([&](const QString &line) { logged += line.toUtf8().size(); });
    // Windows without a click, in a loop: the engine stops each before the helper hears
    // of it (the page gets none back), and the helper goes on answering.
    EXPECT_EQ(evaluate("(function () { var a = 'https://x.example/' + 'a'.repeat(60000), got = 0;"
                       " for (var n = 0; n < 500; ++n) if (window.open(a + n)) ++got; return got; })()")
                  .toInt(),
              0);
    EXPECT_EQ(evaluate("1").toInt(), 1);
    setWriteLogHandler(nullptr);
    EXPECT_LT(logged, 2000);
    // A page that keeps its state in a 70,000-character address; a click on a window of one.
    // The address is the new one from the moment the page is committed, before its body
    // is read: the button goes in once the page has loaded.
    evaluate("location.href = '/?' + 'q'.repeat(70000); 1");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return tool->webWindow()
                   && evaluate("location.search.length === 70001 && document.readyState === 'complete'").toBool();
        },
        30000 * kSlower));
    evaluate("var b = document.createElement('button'); b.id = 'long'; b.textContent = 'long';"
             "b.onclick = function () { window.open('https://y.example/?' + 'w'.repeat(70000)); window.longed = 1; };"
             "document.body.appendChild(b); 1");
    click("long");
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("window.longed === 1").toBool(); }, 10000 * kSlower));
    click("w");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !workspace.opened.empty(); }, 10000));
    EXPECT_EQ(workspace.opened, std::vector<QUrl>({QUrl("https://y.example/")}));
    EXPECT_EQ(helperPid(*tool), helper);
}

} // namespace
