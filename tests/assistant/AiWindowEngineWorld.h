#pragma once

// The AI window holder on the real web engine, as the application builds it, against
// pages served locally: the world of the suites that run the helper qx-aiweb.
#include "FakeDesktop.h"
#include "FakeNeighbours.h"
#include "LocalHttpServer.h"
#include "RecordingAlertPresenter.h"
#include "ScopedUserInfoData.h"
#include "ScriptedFilePicker.h"
#include "XTestDriver.h"
#include "aiweb/QXAIWindowTool.h"
#include "platform/linux/RemoteAiWebHost.h"
#include "platform/linux/X11WindowOwner.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

// A sanitized companion talking to a sanitized helper answers several times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int kSlower = 3;
#else
inline constexpr int kSlower = 1;
#endif

// Records the helper input it is handed.
inline constexpr char kPage[] = R"html(<!DOCTYPE html><html><head><script>window.calls = [];
function handlHelperInput(id, t, n) { window.calls.push(id + '|' + t); }</script></head>
<body><a id="l" href="/f.docx">report</a> <a id="h" href="/other.html">other</a>
<button id="j" onclick="window.open('javascript:alert(1)')">j</button>
<button id="w" onclick="window.open('https://x.example/openurl?openBrowser_https://y.example/')">w</button>
<input id="f" type="file"></body></html>)html";

class Ast4WebEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                    "--disable-background-networking --disable-component-update --no-first-run");
    }

    Ast4WebEngine()
    {
        server.setHandler([this](const HttpRequestRecord &r) {
            if (routes)
                if (auto reply = routes(r))
                    return *reply;
            if (r.path == "/f.docx") {
                HttpScriptedReply reply = HttpScriptedReply::withContentType("application/vnd.ms-word", kDocument);
                reply.headers.append(
                    qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"r.docx\"")));
                return reply;
            }
            // Files the engine could show by itself.
            if (r.path == "/pic.png")
                return HttpScriptedReply::withContentType("image/png", QByteArray::fromBase64(kPng));
            if (r.path == "/notes.md")
                return HttpScriptedReply::withContentType("text/markdown", "# notes");
            // Files a page's script downloads, some still coming (100 MiB announced).
            if (r.path.startsWith("/dl/"))
                return HttpScriptedReply::withContentType("application/octet-stream", "page's");
            if (r.path == "/running")
                return HttpScriptedReply::rawThenHold("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                                      "Content-Disposition: attachment; filename=\"big.bin\"\r\n"
                                                      "Content-Length: 104857600\r\n\r\n"
                                                      + QByteArray(256 * 1024, 'b'));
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
        // Pings often, so a helper that stops answering is found within a test's time.
        deps.makeHost = [this](const platform::AiWebHostOptions &o) -> std::unique_ptr<platform::IAiWebHost> {
            platform::linuxbackend::RemoteAiWebHost::Launch launch;
            launch.pingIntervalMs = 1000;
            launch.answerTimeoutMs = 5000;
            // The helper may write in its temporary folder whatever else its rules say: one
            // of its own keeps the data root, and the folder downloads wait in, outside it,
            // as the application's lie outside the temporary folder (wherever the test's
            // own temporary folder and build tree are).
            launch.environment.insert(QStringLiteral("TMPDIR"), helperTemp.path());
            if (hostMaker)
                return hostMaker(o, launch);
            return std::make_unique<platform::linuxbackend::RemoteAiWebHost>(o, launch);
        };
        deps.whenProfileFree = &platform::linuxbackend::RemoteAiWebHost::whenProfileFree;
        deps.tips = &tips;
        deps.files = &files;
        deps.alerts = &alerts;
        deps.workspace = &workspace;
        tool = std::make_unique<QXAIWindowTool>(deps);
    }
    ~Ast4WebEngine() override
    {
        tool.reset();
        // Each test starts without a helper of the one before.
        (void)QTest::qWaitFor([] { return platform::linuxbackend::RemoteAiWebHost::liveHelpers() == 0; }, 10000);
    }

    // Shows the window and waits for its page.
    void showPage()
    {
        tool->showInWindow();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return evaluate("!!document.getElementById('l')").toBool(); }, 30000 * kSlower));
    }
    QVariant evaluate(const char *script)
    {
        if (!tool->webWindow()) {
            ADD_FAILURE() << "the AI window has gone";
            return {};
        }
        // Outlives a wait that gave up: the host answers every script at its end.
        auto answer = std::make_shared<std::optional<QVariant>>();
        tool->webWindow()->aiWebView()->evaluate(QString::fromLatin1(script),
                                                 [answer](const QVariant &v) { *answer = v; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer->has_value(); }, 10000 * kSlower));
        return answer->value_or(QVariant());
    }

    // Clicks an element of the page as the user does: through the X server, where the
    // element is on the screen (a script's click is not the user's). A page answers
    // scripts before a click can reach it, which a loaded machine shows: the engine drops
    // input to a new document until it has first painted its content (it keeps the page
    // before on screen meanwhile), and the helper's window may not be mapped and placed
    // in the AI window yet (or be made anew by its toolkit). The button goes down only
    // once the page has painted and the X server has its window under the pointer.
    void click(const char *id)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return evaluate("performance.getEntriesByName('first-contentful-paint').length > 0").toBool(); },
            10000 * kSlower))
            << "the page never painted";
        const QVariantList at = evaluate((QByteArray("(function (r) { return [r.left + r.width / 2, r.top + r.height / "
                                                     "2]; })(document.getElementById('")
                                          + id + "').getBoundingClientRect())")
                                             .constData())
                                    .toList();
        ASSERT_EQ(at.size(), 2);
        const QPoint point =
            tool->webWindow()->aiWebView()->view()->mapToGlobal(QPointF(at[0].toDouble(), at[1].toDouble())).toPoint();
        XTestDriver x;
        x.moveTo(point);
        ASSERT_TRUE(QTest::qWaitFor([&] { return helperWindowAt(point); }, 10000 * kSlower))
            << "the page's window is not under " << point.x() << "," << point.y();
        x.button(1, true);
        x.button(1, false);
    }
    // Whether the innermost window the X server has at `point` lies in the AI window and
    // is another process's: the helper's, taken in there (whatever host a suite wraps it in).
    bool helperWindowAt(QPoint point)
    {
        if (!tool->webWindow())
            return false;
        const auto aiWindow = xcb_window_t(tool->webWindow()->aiWebView()->view()->window()->winId());
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        bool inAiWindow = false;
        xcb_window_t innermost = XCB_WINDOW_NONE;
        // Down through the mapped windows that hold the point.
        for (xcb_window_t w = root; w;) {
            std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> r(
                xcb_translate_coordinates_reply(
                    c, xcb_translate_coordinates(c, root, w, int16_t(point.x()), int16_t(point.y())), nullptr),
                &free);
            w = r ? r->child : xcb_window_t(XCB_WINDOW_NONE);
            if (w) {
                innermost = w;
                inAiWindow = inAiWindow || w == aiWindow;
            }
        }
        const bool others =
            innermost && platform::linuxbackend::windowNotOwnedBy(c, innermost, QCoreApplication::applicationPid());
        xcb_disconnect(c);
        return inAiWindow && others;
    }

    static constexpr char kDocument[] = "PK\x03\x04 a served document";
    static constexpr char kPng[] =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
    // A suite's own helper, from the options and launch the world would give it.
    std::function<std::unique_ptr<platform::IAiWebHost>(platform::AiWebHostOptions,
                                                        platform::linuxbackend::RemoteAiWebHost::Launch)>
        hostMaker;
    // A suite's own addresses, answered before the shared ones.
    std::function<std::optional<HttpScriptedReply>(const HttpRequestRecord &)> routes;
    ScopedUserInfoData state;
    LocalHttpServer server;
    CallLog log;
    VoiceKeyState keys;
    FakeVoiceKeyDispatcher voice{log};
    FakeAppShell shell;
    FakeClipboard clipboard;
    QtScheduler scheduler; // the real engine runs on real time
    FakePopupTips tips{log};
    ScriptedFilePicker files;
    RecordingAlertPresenter alerts;
    FakeWorkspace workspace;
    QTemporaryDir saved;
    QTemporaryDir helperTemp; // outlives the helpers, which end before the world does
    std::unique_ptr<QXAIWindowTool> tool;
};

// The world's helper, told to write its downloads to `to` where it is set (the companion
// is asked all the same, and removes the file it made at the close).
class RedirectedHost final : public platform::IAiWebHost {
public:
    RedirectedHost(std::unique_ptr<platform::linuxbackend::RemoteAiWebHost> host, const QString &to)
        : m_host(std::move(host)), m_to(to)
    {
    }
    platform::linuxbackend::RemoteAiWebHost &host() { return *m_host; }
    QWidget *view() override { return m_host->view(); }
    void setCallbacks(Callbacks c) override
    {
        c.downloadDestination = [this, given = c.downloadDestination](const Download &d) {
            const QString answer = given(d);
            return m_to.isEmpty() ? answer : m_to;
        };
        m_host->setCallbacks(std::move(c));
    }
    void load(const QUrl &url) override { m_host->load(url); }
    QUrl url() const override { return m_host->url(); }
    void runJavaScript(const QString &script) override { m_host->runJavaScript(script); }
    void evaluate(const QString &script, std::function<void(const QVariant &)> result) override
    {
        m_host->evaluate(script, std::move(result));
    }
    void downloadInsteadOfShowing(const QUrl &url) override { m_host->downloadInsteadOfShowing(url); }
    bool isOffTheRecord() const override { return m_host->isOffTheRecord(); }
    void clearAllWebsiteData() override { m_host->clearAllWebsiteData(); }

private:
    std::unique_ptr<platform::linuxbackend::RemoteAiWebHost> m_host;
    const QString &m_to;
};

inline qint64 helperPid(QXAIWindowTool &tool)
{
    platform::IAiWebHost *host = tool.webWindow()->aiWebView();
    if (auto *redirected = dynamic_cast<RedirectedHost *>(host))
        return redirected->host().helperPid();
    return static_cast<platform::linuxbackend::RemoteAiWebHost *>(host)->helperPid();
}

inline bool helpersGone()
{
    return QTest::qWaitFor([] { return platform::linuxbackend::RemoteAiWebHost::liveHelpers() == 0; }, 15000);
}

inline QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}
