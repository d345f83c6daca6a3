// What the profile keeps of other sites' stores after the close: on the real helper, with
// frames of other origins ("o<N>.localhost", which the engine takes for this machine)
// filling one store after another, and the AI page's own login beside them.
#include "AiWindowEngineWorld.h"
#include "FolderRemoval.h"

#include <QDirIterator>

namespace {

using platform::linuxbackend::RemoteAiWebHost;

// Fills one store of its origin with `kib` KiB that do not compress, then tells its parent.
constexpr char kFill[] = R"html(<!DOCTYPE html><html><body><script>
var q = new URLSearchParams(location.search), kind = q.get('kind'), kib = +q.get('kib');
var seed = 1; for (var c of location.host) seed = Math.imul(seed, 31) + c.charCodeAt(0);
function bytes(n) { var a = new Uint8Array(n);
  for (var i = 0; i < n; ++i) { seed = (Math.imul(seed, 1103515245) + 12345) >>> 0; a[i] = 33 + (seed >>> 16) % 90; } return a; }
function text(n) { var out = [], b = bytes(n); for (var i = 0; i < n; i += 8192)
  out.push(String.fromCharCode.apply(null, b.subarray(i, i + 8192))); return out.join(''); }
var fills = {
  indexeddb: async function () { var db = await new Promise(function (ok, no) { var r = indexedDB.open('fill');
      r.onupgradeneeded = function () { r.result.createObjectStore('o'); }; r.onsuccess = function () { ok(r.result); };
      r.onerror = function () { no(r.error); }; });
    for (var i = 0; i < kib; i += 1024) { var t = db.transaction('o', 'readwrite'); t.objectStore('o').put(bytes(1 << 20), i);
      await new Promise(function (ok, no) { t.oncomplete = ok; t.onerror = function () { no(t.error); }; }); } },
  cache: async function () { var c = await caches.open('fill');
    for (var i = 0; i < kib; i += 1024) await c.put('/filled' + i, new Response(bytes(1 << 20))); },
  filesystem: async function () { var root = await navigator.storage.getDirectory();
    var w = await (await root.getFileHandle('fill', {create: true})).createWritable();
    for (var i = 0; i < kib; i += 1024) await w.write(bytes(1 << 20)); await w.close(); },
  localstorage: async function () { localStorage.setItem('fill', text(kib << 10)); },
  serviceworker: async function () { await navigator.serviceWorker.register('/sw.js?kib=' + kib);
    await navigator.serviceWorker.ready; },
};
fills[kind]().then(function () { parent.postMessage('done', '*'); },
                   function (e) { parent.postMessage(kind + ': ' + e.name + ' ' + e.message, '*'); });
</script></body></html>)html";

// The page's login, in its cookies, its local storage and its IndexedDB.
constexpr char kWriteLogin[] =
    "document.cookie = 'login=1; max-age=3600'; localStorage.setItem('login', 'me');"
    "window.wrote = ''; (async function () { var db = await new Promise(function (ok) { var r = indexedDB.open('s');"
    " r.onupgradeneeded = function () { r.result.createObjectStore('o'); }; r.onsuccess = function () { ok(r.result); "
    "};"
    " }); var t = db.transaction('o', 'readwrite'); t.objectStore('o').put('token', 'login');"
    " await new Promise(function (ok) { t.oncomplete = ok; }); window.wrote = 'yes';"
    "})().catch(function (e) { window.wrote = e.name; }); 1";
constexpr char kReadLogin[] =
    "window.login = ''; indexedDB.open('s').onsuccess = function (e) { var d = e.target.result; try {"
    " d.transaction('o').objectStore('o').get('login').onsuccess = function (g) {"
    "  window.login = document.cookie + '|' + localStorage.getItem('login') + '|' + g.target.result; };"
    " } catch (x) { window.login = x.name; } }; 1";

class Edge4PageStores : public Ast4WebEngine {
protected:
    Edge4PageStores()
    {
        DataPaths::setDataRootOverride(root.path());
        routes = [](const HttpRequestRecord &r) -> std::optional<HttpScriptedReply> {
            if (r.path == "/fill.html")
                return HttpScriptedReply::withContentType("text/html", kFill);
            if (r.path == "/moved") {
                HttpScriptedReply moved = HttpScriptedReply::html(302, "");
                moved.headers.append({"Location", "http://ai.localhost:" + r.header("Host").split(':').value(1) + "/"});
                return moved;
            }
            if (r.path != "/sw.js")
                return std::nullopt;
            // A service worker's script of that many KiB, which no compression shrinks.
            QByteArray script = "self.addEventListener('fetch', function () {});\n";
            quint32 seed = 1;
            for (qint64 line = 0, lines = r.queryValue("kib").toLongLong() << 4; line < lines; ++line) {
                QByteArray text(63, '\n');
                for (int i = 0; i < 60; ++i)
                    text[i + 2] = char('a' + (seed = seed * 1103515245 + 12345) % 26);
                text[0] = text[1] = '/';
                script += text + '\n';
            }
            return HttpScriptedReply::withContentType("text/javascript", script);
        };
        hostMaker = [this](platform::AiWebHostOptions o, RemoteAiWebHost::Launch launch) {
            o.storeBound = kBound;
            return std::make_unique<RemoteAiWebHost>(o, launch);
        };
    }

    QString profile() const { return root.filePath("WebEngine/ai"); }
    // A frame of each host in turn fills one kind of store of its origin, and says so.
    void fill(const char *kind, int kib, const QStringList &hosts)
    {
        evaluate(QString("window.filled = []; var hosts = ['%1'];"
                         "window.onmessage = function (e) { window.filled.push(e.data); next(); };"
                         "var f = document.createElement('iframe'); document.body.appendChild(f);"
                         "function next() { if (window.filled.length < hosts.length) f.src = 'http://' +"
                         " hosts[window.filled.length] + ':%2/fill.html?kind=%3&kib=%4'; } next(); 1")
                     .arg(hosts.join("', '"))
                     .arg(server.port())
                     .arg(kind)
                     .arg(kib)
                     .toLatin1()
                     .constData());
        ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("window.filled.length").toInt() == hosts.size(); },
                                    120000 * kSlower));
        EXPECT_EQ(evaluate("window.filled.filter(function (s) { return s != 'done'; }).join()").toString(), "");
    }
    void closeWindow()
    {
        tool->webWindow()->window()->close();
        ASSERT_TRUE(helpersGone());
    }
    // The page's cookie, local storage item and IndexedDB record, read at the next open.
    void expectTheLoginAtTheNextOpen()
    {
        showPage();
        evaluate(kReadLogin);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !evaluate("window.login").toString().isEmpty(); }, 10000 * kSlower));
        EXPECT_EQ(evaluate("window.login").toString().toStdString(), "login=1|me|token");
    }

    static constexpr qint64 kBound = 3 << 20;
    QTemporaryDir root{QCoreApplication::applicationDirPath() + "/edge4-XXXXXX"};
};

// What the pages keep in the profile's folders, every store of the engine's: the files
// beside them are the engine's own (its cookies, history, visited links).
qint64 storesSize(const QString &profile)
{
    qint64 size = 0;
    for (QDirIterator it(profile, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo file(it.next());
        if (file.path() != profile)
            size += file.size();
    }
    return size;
}

TEST_F(Edge4PageStores, AnotherSitesBulkInAnyStoreGoesAtTheCloseAndThePagesLoginStays)
{
    for (const char *kind : {"indexeddb", "cache", "serviceworker", "filesystem", "localstorage"}) {
        SCOPED_TRACE(kind);
        FolderRemoval::removeTree(profile());
        showPage();
        evaluate(kWriteLogin);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !evaluate("window.wrote").toString().isEmpty(); }, 10000 * kSlower));
        fill(kind, 4096, {"o1.localhost"});
        // On the disk before the close (local storage is written a few seconds later).
        ASSERT_TRUE(QTest::qWaitFor([&] { return storesSize(profile()) > kBound; }, 30000 * kSlower));
        closeWindow();
        EXPECT_LE(storesSize(profile()), kBound);
        expectTheLoginAtTheNextOpen();
        closeWindow();
    }
}

TEST_F(Edge4PageStores, AHundredSitesLocalStorageGoesAtTheCloseAndThePagesOwnStays)
{
    // The page's own site is where the server sends the page's address.
    state->setWebURL(server.baseUrl() + "/moved");
    showPage();
    ASSERT_EQ(evaluate("location.host").toString(), QString("ai.localhost:%1").arg(server.port()));
    evaluate(kWriteLogin);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !evaluate("window.wrote").toString().isEmpty(); }, 10000 * kSlower));
    // The largest site, and under the bound.
    fill("indexeddb", 2048, {"ai.localhost"});
    QStringList others;
    for (int n = 1; n <= 100; ++n)
        others << QString("o%1.localhost").arg(n);
    fill("localstorage", 256, others);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storesSize(profile()) > 8 * kBound; }, 30000 * kSlower));
    closeWindow();
    EXPECT_LE(storesSize(profile()), kBound);
    expectTheLoginAtTheNextOpen();
}

} // namespace
