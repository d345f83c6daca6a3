// The AI web window on the real web engine, against pages served locally.
#include "CapturedMessages.h"
#include "FakeDesktop.h"
#include "FakeNeighbours.h"
#include "HRVLocalizedString.h"
#include "LocalHttpServer.h"
#include "ScopedUserInfoData.h"
#include "aiweb/QXAIWebWindowController.h"
#include "platform/linux/RemoteAiWebHost.h"
#include "services/LanguageHooks.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Records every call of the page functions the application uses; its first inline
// script posts a message before the page's channel can be up.
constexpr char kPage[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><script>
window.calls = [];
function handlInputValue(t, n) { window.calls.push(['handlInputValue', t, n]); }
function handlHelperInput(id, t, n) { window.calls.push(['handlHelperInput', id, t, n]); }
window.webkit.messageHandlers.iOS.postMessage({action: 'copyToClipboard', text: 'y'});
</script></head><body>page</body></html>)";

// Runs each test against a local HTTP server with product 100, serial SN20240001 and a French
// interface language; makeController wires the real remote helper host to a fake clipboard and a
// fake shell.
class Ast3WebEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The Chromium flags are set only when none are given, and before any test creates a view,
        // since the engine reads them when it starts.
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                    "--disable-background-networking --disable-component-update --no-first-run");
    }

    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        state->setProductCode(QStringLiteral("100"));
        state->setSno(QStringLiteral("SN20240001"));
        // The language hook reports the member language, so a test can change it; the hooks it
        // replaces are kept for TearDown.
        hooks = installLanguageHooks({[this] { return language; }, {}, {}});
    }
    void TearDown() override
    {
        // The controller goes first so that its helper process ends. The wait, up to 10 s, keeps
        // one test's helper from overlapping the next; its result is not checked.
        controller.reset();
        (void)QTest::qWaitFor([] { return platform::linuxbackend::RemoteAiWebHost::liveHelpers() == 0; }, 10000);
        installLanguageHooks(hooks);
    }

    void makeController()
    {
        QXAIWebWindowController::Deps deps;
        deps.state = &state.state();
        deps.clipboard = &clipboard;
        deps.shell = &shell;
        deps.makeHost = &platform::linuxbackend::createRemoteAiWebHost;
        // Points the chat page the builder picks for a French interface at the local server.
        deps.hosts.makerChatPage = server.baseUrl() + QStringLiteral("/page");
        deps.macAddress = [] { return QStringLiteral("AA:BB:CC:DD:EE:FF"); };
        controller = std::make_unique<QXAIWebWindowController>(deps);
        ASSERT_NE(controller->aiWebView(), nullptr);
    }

    // Runs a script in the page and spins the event loop until its callback fires, up to 10 s; on
    // a timeout it records a failure and returns an empty QVariant.
    QVariant evaluate(const QString &script)
    {
        QVariant result;
        bool done = false;
        controller->aiWebView()->evaluate(script, [&](const QVariant &v) {
            result = v;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return result;
    }

    // Counts the recorded requests for a path with a given language value, so a reload in another
    // language shows as a separate count.
    int requestsWith(const QByteArray &path, const QString &language) const
    {
        int n = 0;
        for (const HttpRequestRecord &r : server.requests())
            n += r.path == path && r.queryValue(QStringLiteral("language")) == language ? 1 : 0;
        return n;
    }

    ScopedUserInfoData state;
    FakeClipboard clipboard;
    FakeAppShell shell;
    LocalHttpServer server;
    QString language = QStringLiteral("FR_FR");
    LanguageHooks hooks;
    std::unique_ptr<QXAIWebWindowController> controller;
};

TEST_F(Ast3WebEngine, PageGetsExactTextsAndItsEarliestMessageArrives)
{
    server.setHandler([](const HttpRequestRecord &) {
        return HttpScriptedReply::withContentType("text/html; charset=utf-8", kPage);
    });
    state->setChatGPTURL(server.baseUrl() + QStringLiteral("/chat"));
    makeController();
    // The view keeps a stored profile rather than an off-the-record one.
    EXPECT_FALSE(controller->aiWebView()->isOffTheRecord());
    CapturedMessages messages;
    controller->initSubViews();
    // The inline script posts before the page's channel is up, yet its message must still be
    // captured, within 30 s.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !messages.with(R"(:iOS:{"action":"copyToClipboard","text":"y"})").isEmpty(); }, 30000));
    EXPECT_EQ(clipboard.text(), ""); // no click of the user's in the page

    // Quotes, a newline, a backslash, CR, U+2028, an emoji's surrogate pair, '</script>', a
    // control character and 100 KiB of text must all arrive in the page unchanged.
    const QString text = QStringLiteral("it's \"ok\"\n\\x\r") + QChar(0x2028) + QStringLiteral("😀</script>\x01")
                         + QString(100 * 1024, QLatin1Char('a'));
    controller->requestChatGPT(text);
    controller->requestChatGPTWithHelperID(QStringLiteral("aiImg"), QStringLiteral("a'b"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.calls.length")).toInt() == 2; }, 10000));
    EXPECT_EQ(evaluate(QStringLiteral("window.calls[0][1]")).toString(), text);
    // The second argument is 2, as sendScript gives for product 100.
    EXPECT_EQ(evaluate(QStringLiteral("window.calls[0][2]")).toInt(), 2);
    EXPECT_EQ(evaluate(QStringLiteral("window.calls[1].slice(1).join('|')")).toString(), QStringLiteral("aiImg|a'b|2"));
}

TEST_F(Ast3WebEngine, FailedPageReloadsOnceInEnglish)
{
    // Every request fails with 404, so the profile's web page fails first in French.
    server.setHandler([](const HttpRequestRecord &) { return HttpScriptedReply::html(404, "<p>gone</p>"); });
    state->setWebURL(server.baseUrl() + QStringLiteral("/p"));
    makeController();
    controller->initSubViews();
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsWith("/p", QStringLiteral("EN_US")) == 1; }, 30000));
    // Waits a further 1.5 s so that any second reload would be counted.
    QTest::qWait(1500);
    EXPECT_EQ(requestsWith("/p", QStringLiteral("FR_FR")), 1);
    EXPECT_EQ(requestsWith("/p", QStringLiteral("EN_US")), 1);
    EXPECT_TRUE(controller->aiWebDidFallbackToEnglish());
}

// The helper carries the application's own page, shown where no address is known.
using FinWebEnginePage = Ast3WebEngine;

TEST_F(FinWebEnginePage, TheHelperShowsTheApplicationsOwnPage)
{
    // Neither a chat address nor a web address is set, so the helper loads the application's own
    // page.
    makeController();
    controller->initSubViews();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return evaluate(QStringLiteral("document.title + '|' + !!document.querySelector('h1')")) == "AI助手|true";
        },
        30000));
}

// That page in the interface language; a text of the tables is shown as text, whatever
// it holds, and so is an address the page did not come from.
using LegibleAiPage = Ast3WebEngine;

TEST_F(LegibleAiPage, TheOwnPageReadsInTheInterfaceLanguageAndShowsMarkupAsText)
{
    const auto shown = [&] {
        return evaluate(
                   QStringLiteral("[document.documentElement.lang, document.documentElement.dir, document.title, "
                                  "document.getElementById('title').textContent, "
                                  "document.getElementById('note').textContent, document.images.length].join('|')"))
            .toString();
    };
    const QString note = QStringLiteral("连接鼠标后，AI助手会在这里打开");
    const auto expect = [&](const QString &page) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == page; }, 30000)) << shown().toStdString();
    };
    // Index 7 shows German and index 6 shows Arabic, right to left; refresh reloads the page in
    // the new language.
    state.languages().setUiLanguageIndex(7);
    makeController();
    controller->initSubViews();
    expect("de|ltr|KI-Assistent|KI-Assistent|" + HRVLocalizedString::localizedString(note, 7) + "|0");
    state.languages().setUiLanguageIndex(6);
    controller->refresh();
    expect("ar|rtl|مساعد الذكاء الاصطناعي|مساعد الذكاء الاصطناعي|" + HRVLocalizedString::localizedString(note, 6)
           + "|0");

    QTemporaryDir tables;
    QFile de(tables.filePath("de.json"));
    ASSERT_TRUE(de.open(QIODevice::WriteOnly));
    // Markup and an entity in the tables must appear as literal text: no image is created, and its
    // handler never changes the title.
    const QString hostile = QStringLiteral("<img src=x onerror=\"document.title='hit'\"> 1+1 &amp;");
    de.write(QJsonDocument(QJsonObject{{"AI助手", hostile}, {note, "</p><img src=y>"}}).toJson());
    de.close();
    HRVLocalizedString::setTableDirectory(tables.path());
    const auto shippedTables = qScopeGuard([] { HRVLocalizedString::setTableDirectory({}); });
    state.languages().setUiLanguageIndex(7);
    controller->refresh();
    expect("de|ltr|" + hostile + u'|' + hostile + "|</p><img src=y>|0");

    // A lang and a dir that carry escaped markup are not taken: the page shows zh-Hans, left to
    // right, with the tables' source texts.
    controller->aiWebView()->load(QUrl("qrc:/ai/chrome.html?lang=x%22%3E%3Cb%3E&dir=rtl%22"));
    expect("zh-Hans|ltr|AI助手|AI助手|" + note + "|0");
}

} // namespace
