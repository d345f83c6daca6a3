// The AI page's helper held by the kernel to its folders, what the page's stores keep
// after the close, folders removed without following a link, and a download still
// running at the helper's end: on the real helper, with the data root outside the
// temporary folder it may write.
#include "AiWindowEngineWorld.h"
#include "FolderRemoval.h"
#include "platform/AiWebWire.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QSslKey>

#include <xcb/xcb.h>

namespace {

using platform::linuxbackend::RemoteAiWebHost;

class Edge3WebEngine : public Ast4WebEngine {
protected:
    Edge3WebEngine()
    {
        DataPaths::setDataRootOverride(root.path());
        hostMaker = [this](platform::AiWebHostOptions o, RemoteAiWebHost::Launch launch) {
            givenBound = o.storeBound;
            o.storeBound = 32 << 20; // the page writes three times as much
            launch.environment.insert("QTWEBENGINE_CHROMIUM_FLAGS",
                                      launch.environment.value("QTWEBENGINE_CHROMIUM_FLAGS") + chromiumFlags);
            for (auto it = helperEnvironment.cbegin(); it != helperEnvironment.cend(); ++it)
                launch.environment.insert(it.key(), it.value());
            return std::make_unique<RedirectedHost>(std::make_unique<RemoteAiWebHost>(o, launch), destination);
        };
    }

    QString profile() const { return root.filePath("WebEngine/ai"); }
    void closeWindow()
    {
        tool->webWindow()->window()->close();
        ASSERT_TRUE(helpersGone());
    }

    QTemporaryDir root{QCoreApplication::applicationDirPath() + "/edge3-XXXXXX"};
    QString destination;
    QString chromiumFlags;
    QMap<QString, QString> helperEnvironment;
    qint64 givenBound = 0;
};

qint64 treeSize(const QString &dir)
{
    qint64 size = 0;
    for (QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext();)
        size += QFileInfo(it.next()).size();
    return size;
}

TEST_F(Edge3WebEngine, APageFillingItsStoresUnaskedLeavesTheProfileUnderTheBoundAndItsLoginAfterTheClose)
{
    // What a helper killed before its end left.
    QDir().mkpath(profile() + "/File System/000");
    QFile left(profile() + "/File System/000/left");
    ASSERT_TRUE(left.open(QIODevice::WriteOnly) && left.write(QByteArray(40 << 20, 'l')) == 40 << 20);
    left.close();
    showPage();
    EXPECT_FALSE(left.exists());
    evaluate("document.cookie = 'login=1; max-age=3600'; localStorage.setItem('login', 'me');"
             "(async function () { var root = await navigator.storage.getDirectory();"
             " var w = await (await root.getFileHandle('big', {create: true})).createWritable();"
             " for (var i = 0; i < 96; ++i) await w.write(new Uint8Array(1 << 20)); await w.close();"
             " var db = await new Promise(function (ok) { var r = indexedDB.open('s');"
             "  r.onupgradeneeded = function () { r.result.createObjectStore('o'); }; r.onsuccess = function () { "
             "ok(r.result); }; });"
             " var t = db.transaction('o', 'readwrite'); t.objectStore('o').put('token', 'login');"
             " await new Promise(function (ok) { t.oncomplete = ok; }); window.wrote = 'yes';"
             "})().catch(function (e) { window.wrote = e.name; }); 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !evaluate("window.wrote || ''").toString().isEmpty(); }, 60000 * kSlower));
    ASSERT_EQ(evaluate("window.wrote").toString().toStdString(), "yes");
    ASSERT_GT(treeSize(profile()), 96 << 20);
    closeWindow();
    EXPECT_LT(treeSize(profile()), 32 << 20);
    // The largest store went; the login in the cookies, local storage and a small store stays.
    showPage();
    evaluate("indexedDB.open('s').onsuccess = function (e) { e.target.result.transaction('o')"
             ".objectStore('o').get('login').onsuccess = function (g) { window.token = g.target.result; }; }; 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("window.token || ''").toString() == "token"; }, 10000));
    EXPECT_EQ(evaluate("document.cookie + '|' + localStorage.getItem('login')").toString().toStdString(), "login=1|me");
    // Where no bound is named, a few hundred MB in all.
    EXPECT_EQ(givenBound, 256 << 20);
    EXPECT_EQ(platform::aiwebwire::optionsFromHello({}).storeBound, 256 << 20);
}

TEST_F(Edge3WebEngine, AFolderRemovedWholeThatIsALinkGoesAsALinkAndTheUsersFolderStays)
{
    // The old cache folder at an open, the website data wiped at the helper's end, the
    // profile folder cleared with the window closed.
    for (const QString &link : {profile() + "/Cache", profile() + "/Service Worker", profile()}) {
        SCOPED_TRACE(link.toStdString());
        QTemporaryDir users(QCoreApplication::applicationDirPath() + "/edge3-users-XXXXXX");
        QFile mine(users.filePath("mine.txt"));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly) && mine.write("the user's") == 10);
        QDir().mkpath(profile());
        FolderRemoval::removeTree(link);
        ASSERT_TRUE(QFile::link(users.path(), link));
        if (link != profile())
            showPage();
        if (!link.endsWith("Cache"))
            tool->clearAllWebsiteData();
        if (tool->webWindow())
            closeWindow();
        EXPECT_FALSE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(QFileInfo::exists(mine.fileName()));
    }
}

TEST_F(Edge3WebEngine, ADownloadStillRunningAtTheHelpersEndIsCancelledAndLeavesNothing)
{
    // A quarter of it now, the rest once the companion has told the helper to end; the
    // page waits for an answer that never comes, so the helper's end takes its time.
    routes = [](const HttpRequestRecord &r) -> std::optional<HttpScriptedReply> {
        if (r.path == "/block")
            return HttpScriptedReply::neverAnswer();
        if (r.path != "/f.docx")
            return std::nullopt;
        return HttpScriptedReply::rawThenHold("HTTP/1.1 200 OK\r\nContent-Length: 1048576\r\n"
                                              "Content-Disposition: attachment; filename=\"big.bin\"\r\n\r\n"
                                              + QByteArray(256 << 10, 'b'));
    };
    // Where the companion knows of no file: only the engine can remove it.
    const QString out = helperTemp.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    destination = out + "/running.bin";
    showPage();
    click("l");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !filesIn(out).isEmpty(); }, 30000 * kSlower));
    evaluate("setTimeout(function () { var x = new XMLHttpRequest(); x.open('GET', '/block', false); x.send(); }); 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().constLast().path == "/block"; }, 10000));
    tool->webWindow()->window()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tool->webWindow(); }, 10000));
    server.sendToHeld(QByteArray(768 << 10, 'b'));
    ASSERT_TRUE(helpersGone());
    EXPECT_EQ(filesIn(out), QStringList());
}

// The windows on the screen that no window manager places (the helper's menus).
int unmanagedWindows()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    int count = 0;
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree); ++i) {
        auto *a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_query_tree_children(tree)[i]), nullptr);
        count += a && a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
    }
    std::free(tree);
    xcb_disconnect(c);
    return count;
}

// The value of line `name` of process `pid`'s status ("" without one).
QString statusLine(qint64 pid, const char *name)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return QString::fromLatin1(line.mid(key.size()).trimmed());
    return {};
}

using Edge3HelperConfined = Edge3WebEngine;

TEST_F(Edge3HelperConfined, ThePageWorksAndTheEngineWritesNothingOutsideItsFolders)
{
    // A throwaway certificate, which the engine is told to take by its key's hash.
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-subj",
                              "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-days", "1", "-keyout",
                              saved.filePath("key.pem"), "-out", saved.filePath("cert.pem")});
    ASSERT_TRUE(openssl.waitForFinished(30000) && openssl.exitCode() == 0);
    const auto pem = [&](const char *name) {
        QFile f(saved.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QSslConfiguration tls;
    tls.setLocalCertificate(QSslCertificate(pem("cert.pem")));
    tls.setPrivateKey(QSslKey(pem("key.pem"), QSsl::Ec));
    LocalHttpServer https(tls);
    https.setHandler([](const HttpRequestRecord &) { return HttpScriptedReply::html(200, "<p id='tls'>tls</p>"); });
    chromiumFlags =
        " --ignore-certificate-errors-spki-list="
        + QCryptographicHash::hash(tls.localCertificate().publicKey().toDer(), QCryptographicHash::Sha256).toBase64();
    // A font of the user's that no system cache holds: fontconfig keeps what it found of
    // it in the user's cache, for the next open.
    QDirIterator systemFonts("/usr/share/fonts", {"*.ttf", "*.otf"}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(systemFonts.hasNext()) << "no font to copy";
    ASSERT_TRUE(QDir(root.path()).mkpath("fonts"));
    const QString font = systemFonts.next();
    ASSERT_TRUE(QFile::copy(font, root.filePath("fonts/") + QFileInfo(font).fileName()));
    QFile fonts(root.filePath("fonts.conf"));
    ASSERT_TRUE(fonts.open(QIODevice::WriteOnly));
    fonts.write("<fontconfig><cachedir prefix='xdg'>fontconfig</cachedir><include ignore_missing='yes'>"
                "/etc/fonts/fonts.conf</include><dir>"
                + QFile::encodeName(root.filePath("fonts")) + "</dir></fontconfig>");
    fonts.close();
    helperEnvironment = {{"FONTCONFIG_FILE", fonts.fileName()}, {"XDG_CACHE_HOME", root.filePath("cache")}};
    showPage();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !filesIn(root.filePath("cache/fontconfig")).isEmpty(); }, 10000 * kSlower));
    // Asked of any process that confines itself, which root needs not for Landlock: an
    // ordinary user's helper would run unconfined without it.
    EXPECT_EQ(statusLine(helperPid(*tool), "NoNewPrivs").toStdString(), "1");
    evaluate("document.cookie = 'login=1; max-age=3600'; localStorage.setItem('login', 'me');"
             "var r = indexedDB.open('s'); r.onupgradeneeded = function () { r.result.createObjectStore('o'); };"
             "r.onsuccess = function () { var t = r.result.transaction('o', 'readwrite');"
             " t.objectStore('o').put('token', 'login'); t.oncomplete = function () { window.stored = true; }; }; 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("!!window.stored").toBool(); }, 10000 * kSlower));

    // A clicked link's download waits in its folder and is saved.
    click("l");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.empty() || !files.asked.empty(); }, 30000 * kSlower));
    ASSERT_EQ(files.asked.size(), 1u) << qPrintable(alerts.shown.empty() ? QString() : alerts.shown[0].message);
    files.answer(saved.filePath("r.docx"));
    QFile copy(saved.filePath("r.docx"));
    EXPECT_TRUE(copy.open(QIODevice::ReadOnly) && copy.readAll() == kDocument);

    // Told to write beside the database, where it may not, the engine fails the download
    // (unconfined, it would be offered for saving) and leaves nothing there.
    const QStringList dataRoot = filesIn(root.path());
    destination = root.filePath("r.docx");
    click("l");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.empty() || files.asked.size() > 1; }, 30000 * kSlower));
    EXPECT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(filesIn(root.path()), dataRoot);
    destination.clear();

    // Its menu opens at the user's right click.
    const int before = unmanagedWindows();
    XTestDriver x;
    x.button(3, true);
    x.button(3, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return unmanagedWindows() > before; }, 10000));

    // A page over HTTPS loads.
    tool->webWindow()->aiWebView()->load(QUrl(https.baseUrl() + "/"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate("!!document.getElementById('tls')").toBool(); }, 30000));

    // The page's login is there at the next open.
    closeWindow();
    showPage();
    evaluate("indexedDB.open('s').onsuccess = function (e) { e.target.result.transaction('o')"
             ".objectStore('o').get('login').onsuccess = function (g) { window.token = g.target.result; }; }; 1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate("window.token || ''").toString() == "token"; }, 10000));
    EXPECT_EQ(evaluate("document.cookie + '|' + localStorage.getItem('login')").toString().toStdString(), "login=1|me");
}

} // namespace
