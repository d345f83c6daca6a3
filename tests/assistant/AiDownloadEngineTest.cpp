// The AI page's downloads on the real web engine, in its helper: a download whose
// connection is cut, which the engine starts again by itself, and the names a server
// gives that would hide the file or name no file.
#include "FakeDesktop.h"
#include "FakeNeighbours.h"
#include "LocalHttpServer.h"
#include "RecordingAlertPresenter.h"
#include "ScopedUserInfoData.h"
#include "ScriptedFilePicker.h"
#include "aiweb/QXAIWindowTool.h"
#include "platform/linux/RemoteAiWebHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSlower = 3;
#else
constexpr int kSlower = 1;
#endif

constexpr char kPage[] = "<!DOCTYPE html><html><body><p id=\"p\">downloads</p></body></html>";
// 1 MiB announced, 64 KiB sent, then the connection is closed.
const QByteArray kCut = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                        "Content-Disposition: attachment; filename=\"cut.bin\"\r\nContent-Length: 1048576\r\n\r\n"
                        + QByteArray(64 * 1024, 'c');

HttpScriptedReply named(const QByteArray &disposition)
{
    HttpScriptedReply reply = HttpScriptedReply::withContentType("application/octet-stream", "served");
    reply.headers.append(qMakePair(QByteArray("Content-Disposition"), disposition));
    return reply;
}

// The files of a folder but the record of those waiting, which comes and goes with them.
QStringList filesIn(const QString &dir)
{
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.removeAll(QFileInfo(QXAIWebWindowController::downloadRecordFile()).fileName());
    return files;
}

class Edge2AiDownloadEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                    "--disable-background-networking --disable-component-update --no-first-run");
    }

    Edge2AiDownloadEngine()
    {
        server.setHandler([this](const HttpRequestRecord &r) {
            if (r.path.startsWith("/cut")) {
                ++cuts[r.path];
                return HttpScriptedReply::rawBytes(kCut);
            }
            if (r.path == "/hidden")
                return named("attachment; filename=\".bashrc\"");
            if (r.path == "/dots")
                return named("attachment; filename=\"...\"");
            return HttpScriptedReply::withContentType("text/html", kPage);
        });
        state->setProductCode(QStringLiteral("100"));
        state->setWebURL(server.baseUrl() + QStringLiteral("/"));
        QXAIWindowTool::Deps deps;
        deps.state = &state.state();
        deps.keys = &keys;
        deps.voice = &voice;
        deps.shell = [this] { return &shell; };
        deps.clipboard = &clipboard;
        deps.scheduler = &scheduler;
        deps.makeHost = &platform::linuxbackend::createRemoteAiWebHost;
        deps.tips = &tips;
        deps.files = &files;
        deps.alerts = &alerts;
        deps.workspace = &workspace;
        deps.downloadTempDir = links.path();
        tool = std::make_unique<QXAIWindowTool>(deps);
    }
    ~Edge2AiDownloadEngine() override
    {
        tool.reset();
        (void)QTest::qWaitFor([] { return platform::linuxbackend::RemoteAiWebHost::liveHelpers() == 0; }, 10000);
    }

    void showPage()
    {
        tool->showInWindow();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return evaluate("!!document.getElementById('p')").toBool(); }, 30000 * kSlower));
    }
    QVariant evaluate(const QString &script)
    {
        if (!tool->webWindow()) {
            ADD_FAILURE() << "the AI window has gone";
            return {};
        }
        QVariant result;
        bool done = false;
        tool->webWindow()->aiWebView()->evaluate(script, [&](const QVariant &v) {
            result = v;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000 * kSlower));
        return result;
    }
    // Downloads the page starts by itself, as a script does.
    void download(const QStringList &paths)
    {
        for (const QString &path : paths)
            evaluate(QStringLiteral("var f = document.createElement('iframe'); f.src = '%1';"
                                    " document.body.appendChild(f); 1")
                         .arg(path));
    }
    bool helpersGone()
    {
        return QTest::qWaitFor([] { return platform::linuxbackend::RemoteAiWebHost::liveHelpers() == 0; }, 15000);
    }

    ScopedUserInfoData state;
    LocalHttpServer server;
    std::map<QByteArray, int> cuts; // requests of each cut download
    CallLog log;
    VoiceKeyState keys;
    FakeVoiceKeyDispatcher voice{log};
    FakeAppShell shell;
    FakeClipboard clipboard;
    QtScheduler scheduler;
    FakePopupTips tips{log};
    ScriptedFilePicker files;
    RecordingAlertPresenter alerts;
    FakeWorkspace workspace;
    QTemporaryDir links; // where a link's download waits
    QTemporaryDir saved; // the user's folder
    std::unique_ptr<QXAIWindowTool> tool;
};

// The engine asks again for each attempt at a cut download: each goes on in the one file
// made for it, gone when the window closes.
TEST_F(Edge2AiDownloadEngine, ACutDownloadTheEngineStartsAgainKeepsOneFileAndLeavesNothing)
{
    const QString root = DataPaths::dataRoot();
    showPage();
    download({"/cut"});
    // The third request comes after the engine asked for a file for it again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cuts["/cut"] >= 3; }, 30000 * kSlower)) << cuts["/cut"] << " requests";
    EXPECT_EQ(filesIn(root), QStringList({"cut.bin"}));
    tool->webWindow()->window()->close();
    ASSERT_TRUE(helpersGone());
    EXPECT_EQ(filesIn(root), QStringList());
    EXPECT_FALSE(QFile::exists(QXAIWebWindowController::downloadRecordFile()));
}

// A hidden name is offered visible, one of dots alone under the address's name, and both
// downloads complete; the helper's own link folder takes no page's file.
TEST_F(Edge2AiDownloadEngine, NamesThatWouldHideOrNameNoFileAreOfferedPlainAndComplete)
{
    showPage();
    download({"/hidden"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.asked.size() == 1; }, 30000 * kSlower));
    EXPECT_EQ(files.asked.back().request.suggestedName, "_bashrc");
    files.answer(saved.filePath("_bashrc"));
    download({"/dots"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.asked.size() == 2; }, 30000 * kSlower));
    EXPECT_EQ(files.asked.back().request.suggestedName, "dots");

    QFile cmdline(
        QStringLiteral("/proc/%1/cmdline")
            .arg(static_cast<platform::linuxbackend::RemoteAiWebHost *>(tool->webWindow()->aiWebView())->helperPid()));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    const QString socket = QString::fromLocal8Bit(cmdline.readAll().split('\0').value(1));
    ASSERT_TRUE(QFileInfo(socket).isAbsolute()) << qPrintable(socket);
    files.answer(QFileInfo(socket).absolutePath() + "/dots");
    EXPECT_EQ(tips.tips.back().second, QStringLiteral("error_icon"));
    ASSERT_EQ(files.asked.size(), 3u); // asked again
    files.answer(saved.filePath("dots"));
    for (const char *name : {"_bashrc", "dots"}) {
        QFile file(saved.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(file.readAll(), "served") << name;
    }
}

} // namespace
