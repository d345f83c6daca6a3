// What a page makes the helper print, one engine on a profile at a time, and the
// helper's confinement seen from outside it: on the real helper, with a temporary
// folder of its own, so that the data root lies outside every folder it may write.
#include "AiWindowEngineWorld.h"
#include "PZLog.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QTemporaryFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

// This process's standard error, into a file while the object lives.
struct StderrToFile {
    StderrToFile() { (void)(file.open() && ::dup2(file.handle(), STDERR_FILENO) >= 0); }
    ~StderrToFile() { ::dup2(saved, STDERR_FILENO); }
    QTemporaryFile file;
    int saved = ::dup(STDERR_FILENO);
};

class Edge4Helper : public Ast4WebEngine {
protected:
    Edge4Helper()
    {
        hostMaker = [this](platform::AiWebHostOptions o, platform::linuxbackend::RemoteAiWebHost::Launch launch) {
            launch.environment.insert("TMPDIR", helperTemp.path());
            launch.environment.insert("HOME", home.path());
            if (!ruleLink.isEmpty())
                o.writableFolders = {ruleLink};
            return std::make_unique<platform::linuxbackend::RemoteAiWebHost>(o, launch);
        };
        setWriteLogHandler([this](const QString &line) { dayLog << line; });
    }
    ~Edge4Helper() override { setWriteLogHandler(nullptr); }

    void closeWindow()
    {
        tool->webWindow()->window()->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !tool->webWindow(); }, 10000));
    }
    QStringList helperLines() const { return dayLog.filter(QRegularExpression("^qx-aiweb: ")); }
    // A server over TLS with a certificate no one trusts.
    std::unique_ptr<LocalHttpServer> untrusted()
    {
        QProcess::execute("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                                      "-subj", "/CN=127.0.0.1", "-days", "1", "-keyout", saved.filePath("key.pem"),
                                      "-out", saved.filePath("cert.pem")});
        QFile key(saved.filePath("key.pem"));
        QSslConfiguration tls;
        tls.setLocalCertificate(QSslCertificate::fromPath(saved.filePath("cert.pem")).value(0));
        tls.setPrivateKey(QSslKey(key.open(QIODevice::ReadOnly) ? key.readAll() : QByteArray(), QSsl::Ec));
        return std::make_unique<LocalHttpServer>(tls);
    }

    QTemporaryDir helperTemp;
    QTemporaryDir home;
    QString ruleLink;
    QStringList dayLog;
};

using Edge4HelperOutput = Edge4Helper;

TEST_F(Edge4HelperOutput, APagesConsoleAndTheEnginesErrorsReachTheDayLogWithinItsBudgetAndNotTheOutput)
{
    auto err = std::make_unique<StderrToFile>();
    const auto https = untrusted();
    showPage();
    // 64 KiB a line on the console, and eight loops of requests to a server whose
    // certificate the engine refuses, for 10 s and then, once the engine's lines have all
    // but spent the day log's budget (a slower build makes fewer of them in 10 s), for
    // 200 requests more.
    const QByteArray loop = "window.until = Date.now() + 10000; var s = 'x'.repeat(65536); window.left = 8;"
                            "function more() { return Date.now() < window.until || !(window.after <= 0); }"
                            "(function f() { for (var i = 0; i < 16; ++i) console.error(s);"
                            " if (more()) setTimeout(f, 0); })();"
                            "function g() { fetch('"
                            + https->baseUrl().toUtf8()
                            + "/').catch(function () {}).finally(function () { --window.after;"
                              " if (more()) g(); else window.done = --window.left == 0; }); }"
                              "for (var k = 0; k < 8; ++k) g(); 1";
    evaluate(loop.constData());
    // Each entry of the day's log takes 20 bytes besides its text; what is left could not
    // take a line cut at 512.
    const auto spent = [&] { return helperLines().join(QString()).toUtf8().size() + 20 * helperLines().size(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return spent() > 32 * 1024 - 600; }, 60000 * kSlower)) << spent();
    evaluate("window.after = 200; 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("!!window.done").toBool(); }, 30000 * kSlower));
    closeWindow();
    ASSERT_TRUE(helpersGone());
    // The companion's own few lines only.
    EXPECT_LT(err->file.size(), 16 * 1024);
    err.reset();
    // The engine's lines within 32 KiB of the day's log (each entry is stamped with 20
    // bytes), and the last saying how much was left out.
    QStringList lines = helperLines();
    const auto said = QRegularExpression("^qx-aiweb: [1-9]\\d* bytes of its output left out").match(lines.takeLast());
    EXPECT_TRUE(said.hasMatch());
    EXPECT_LE(lines.join('-').toUtf8().size() + 19 * lines.size(), 32 * 1024);
    EXPECT_GT(lines.filter("handshake failed").size(), 10);
    EXPECT_EQ(lines.filter("xxxxxxxx"), QStringList()) << "the page's console";
}

using Edge4HelperProfile = Edge4Helper;

TEST_F(Edge4HelperProfile, AQuickReopenWaitsForTheEngineBeforeItAndTheLoginStaysWhole)
{
    showPage();
    evaluate("document.cookie = 'login=1; max-age=3600'; localStorage.setItem('login', 'me');"
             "var r = indexedDB.open('s'); r.onupgradeneeded = function () { r.result.createObjectStore('o'); };"
             "r.onsuccess = function () { var t = r.result.transaction('o', 'readwrite');"
             " t.objectStore('o').put('token', 'login'); t.oncomplete = function () { window.wrote = true; }; }; 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("!!window.wrote").toBool(); }, 10000 * kSlower));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The page's renderer busy as the window closes: the helper's end waits for it.
        tool->webWindow()->aiWebView()->runJavaScript("var t = Date.now() + 4000; while (Date.now() < t);");
        const qint64 before = helperPid(*tool);
        closeWindow();
        // The next helper starts only once the one before has ended.
        tool->showInWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return helperPid(*tool) != 0; }, 20000 * kSlower));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(before)));
        showPage();
        evaluate("window.login = null; indexedDB.open('s').onsuccess = function (e) { e.target.result.transaction('o')"
                 ".objectStore('o').get('login').onsuccess = function (g) { window.login = document.cookie + '|' +"
                 " localStorage.getItem('login') + '|' + g.target.result; }; }; 1");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !evaluate("window.login || ''").toString().isEmpty(); }, 10000));
        EXPECT_EQ(evaluate("window.login").toString().toStdString(), "login=1|me|token");
    }
}

TEST_F(Edge4HelperProfile, ClearingTheDataWithTheWindowClosedWaitsForTheEngineBeforeItAndLeavesNothing)
{
    showPage();
    evaluate("document.cookie = 'login=1; max-age=3600'; localStorage.setItem('login', 'me'); 1");
    // The page's renderer busy as the window closes: the helper's end waits for it.
    tool->webWindow()->aiWebView()->runJavaScript("var t = Date.now() + 4000; while (Date.now() < t);");
    const QString engine = QStringLiteral("/proc/%1").arg(helperPid(*tool));
    closeWindow();
    ASSERT_TRUE(QFileInfo::exists(engine));
    const QString profile = QXAIWebWindowController::webHostOptions().storagePath;
    tool->clearAllWebsiteData();
    bool removedUnderTheEngine = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const bool removed = !QFileInfo::exists(profile);
            removedUnderTheEngine = removedUnderTheEngine || (removed && QFileInfo::exists(engine));
            return removed;
        },
        20000 * kSlower));
    EXPECT_FALSE(removedUnderTheEngine);
    showPage();
    EXPECT_EQ(evaluate("document.cookie + '|' + localStorage.getItem('login')").toString(), QStringLiteral("|null"));
}

// What /proc says of a process: its `file`'s text.
QString procText(qint64 pid, const char *file)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

using Edge4HelperConfined = Edge4Helper;

// Run again under `script`, which starts it with a terminal as its controlling one and
// its output: the companion started from a terminal.
TEST_F(Edge4HelperConfined, TheHelperHasNoTerminalNoNewPrivilegesAndWritesNowhereThroughALinkOrToTheCertificates)
{
    if (!qEnvironmentVariableIsSet("QX_EDGE4_TERMINAL")) {
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        qputenv("QX_EDGE4_TERMINAL", "1");
        EXPECT_EQ(QProcess::execute("script", {"-qec",
                                               QStringLiteral("'%1' --gtest_filter=%2.%3")
                                                   .arg(QCoreApplication::applicationFilePath(),
                                                        test->test_suite_name(), test->name()),
                                               "/dev/null"}),
                  0);
        qunsetenv("QX_EDGE4_TERMINAL");
        return;
    }
    static QStringList said;
    static const QtMessageHandler shown =
        qInstallMessageHandler([](QtMsgType t, const QMessageLogContext &c, const QString &text) {
            said << text;
            shown(t, c, text);
        });
    // And a descriptor on it that a library left open for programs it starts.
    const int terminal = ::open("/dev/tty", O_RDWR);
    ASSERT_GE(terminal, 0);
    // The downloads' folder is named to the helper only by a link to it.
    const QString waiting = QXAIWebWindowController::waitingDownloadFolder();
    ASSERT_TRUE(QDir().mkpath(waiting)
                && QFile::setPermissions(waiting, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ruleLink = saved.filePath("waiting");
    ASSERT_TRUE(QFile::link(waiting, ruleLink));
    showPage();
    const qint64 pid = helperPid(*tool);
    const QString stat = procText(pid, "stat");
    EXPECT_EQ(stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(4), "0") << "its controlling terminal";
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryInfoList(QDir::System)) {
        const int opened = ::open(QFile::encodeName(fd.filePath()).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        EXPECT_FALSE(opened >= 0 && ::isatty(opened)) << fd.symLinkTarget().toStdString();
        if (opened >= 0)
            ::close(opened);
    }
    EXPECT_TRUE(procText(pid, "status").contains(QRegularExpression("NoNewPrivs:\\s+1")));
    // Written through the link, the download would be offered for saving.
    click("l");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.empty() || !files.asked.empty(); }, 30000));
    EXPECT_TRUE(files.asked.empty());
    EXPECT_EQ(filesIn(waiting), QStringList());
    // The engine reads the certificate store as it first checks a site's certificate, and
    // makes none; its default profile's folder, which it cannot make, is not said.
    const auto https = untrusted();
    evaluate(
        ("fetch('" + https->baseUrl().toUtf8() + "/').catch(function () { window.checked = true; }); 1").constData());
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("!!window.checked").toBool(); }, 10000 * kSlower));
    closeWindow();
    ASSERT_TRUE(helpersGone());
    EXPECT_FALSE(QFileInfo::exists(home.filePath(".pki/nssdb/cert9.db")));
    EXPECT_EQ(helperLines().filter("Cannot create directory"), QStringList());
    EXPECT_EQ(said.filter("the AI page's helper Landlock version").size(), 1);
    ::close(terminal);
}

} // namespace
