// The AI page's downloads around the real application: a run killed while they wait for
// their save dialog leaves them where downloads wait, apart from the application's
// files, whatever the page named them; the next start removes them and only them.
#include "ReceiverNode.h"

#include "CommandDatabase.h"
#include "LocalHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

namespace {

using namespace receiver_node;

// The receiver's key the profile below makes open the AI window.
constexpr int kAiKey = 0x46;

// The page starts three downloads once it has loaded, as a page's script may: two named
// as the database's journal and the record earlier versions kept of waiting downloads.
constexpr char kPage[] = "<html><body><p>downloads</p><script>['/dl/journal', '/dl/record', '/dl/c'].forEach("
                         "function (s) { var f = document.createElement('iframe'); f.src = s;"
                         " document.body.appendChild(f); });</script></body></html>";

constexpr char kBody[] = "page's";

// The programmable key's one choice, single press.
QJsonObject profileKey(const char *key, const char *cmd)
{
    const QJsonObject option{{"id", QString::fromLatin1(key) + "-1"}, {"name", cmd}, {"cmd", cmd}, {"first", "1"}};
    const QJsonObject press{
        {"id", QString::fromLatin1(key) + "-sk"}, {"operation", "sk"}, {"childs", QJsonArray{option}}};
    return {{"id", key}, {"key", key}, {"name", key}, {"childs", QJsonArray{press}}};
}

class Edge2AppAiDownloads : public AppReceiverE2E {
protected:
    Edge2AppAiDownloads()
    {
        api.setHandler([this](const HttpRequestRecord &r) {
            if (r.path.endsWith("/getModelInfo")) {
                const QJsonObject web{{"name", "WebUrl"}, {"code", api.baseUrl() + "/ai/index.html"}};
                const QJsonObject data{{"sno", "E2E-SNO"},
                                       {"appkey", "E2E-KEY"},
                                       {"functions", QJsonArray{web}},
                                       {"keyInfos", QJsonArray{profileKey("M_key", "Action_OM_AI")}}};
                return HttpScriptedReply::json(
                    QJsonDocument(QJsonObject{{"rc", 0}, {"msg", "ok"}, {"data", data}}).toJson());
            }
            if (r.path.endsWith("/ai/index.html"))
                return HttpScriptedReply::withContentType("text/html", kPage);
            if (r.path.startsWith("/dl/")) {
                HttpScriptedReply reply = HttpScriptedReply::withContentType("application/octet-stream", kBody);
                if (const auto name = names.find(r.path); name != names.end()) {
                    reply.body = name->second.second;
                    reply.headers.append({"Content-Disposition", "attachment; filename=\"" + name->second.first + '"'});
                }
                return reply;
            }
            return HttpScriptedReply::html(404, "<p>not here</p>");
        });
    }

    // Runs this process's event loop (the server answers in it) until `done`.
    static bool pump(const std::function<bool()> &done, int timeoutMs)
    {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
        timeoutMs *= 4;
#endif
        return QTest::qWaitFor(done, timeoutMs);
    }
    // The page's downloads whose bytes are all in where downloads wait.
    QStringList waiting() const
    {
        QStringList out;
        using File = std::pair<QByteArray, QByteArray>;
        for (const auto &[name, bytes] : {names.at("/dl/journal"), names.at("/dl/record"), File{"c", kBody}})
            if (QFileInfo(m_root.filePath("Caches/AiDownloads/" + QString::fromUtf8(name))).size() == bytes.size())
                out << QString::fromUtf8(name);
        return out;
    }
    LocalHttpServer api;
    const QString database = m_root.filePath("QXSqliteDataBase.sqlite");
    const std::map<QByteArray, std::pair<QByteArray, QByteArray>> names{
        {"/dl/journal", {"QXSqliteDataBase.sqlite-journal", commanddb::takeoverJournal(1)}},
        {"/dl/record", {"AiDownloadsWaiting.json", "[\"" + QFile::encodeName(database) + "\"]"}}};
};

TEST_F(Edge2AppAiDownloads, DownloadsAKilledRunLeftWaitingGoAtItsNextStart)
{
    const QString users = m_root.filePath("report.docx");
    QTemporaryDir home;
    const auto write = [](const QString &path, const QByteArray &bytes = "mine") {
        QFile file(path);
        return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write(bytes) > 0;
    };
    ASSERT_TRUE(write(users) && write(home.filePath("Documents/thesis2.odt")) && write(home.filePath("Documents/sub/a"))
                && commanddb::make(database, 300));
    QProcessEnvironment env;
    env.insert("QX_API_BASE", api.baseUrl());
    AppProcess app(m_root.path(), env);
    app.unsetEnv(QStringLiteral("QT_QPA_PLATFORM")); // the page's window is an X window
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(pump([&] { return app.output().contains("event loop running"); }, 20000)) << app.output().data();

    // The mouse connects and its profile arrives.
    const int fd = addReceiver();
    ASSERT_GE(fd, 0);
    umockdev_testbed_uevent(m_bed, kHidraw, "add");
    DeviceSide device(fd);
    ASSERT_TRUE(device.waitForReport(report64("0da54d04694c"), 10000)) << app.output().data();
    ASSERT_TRUE(device.answer(report64("0d5a4d690000")));
    ASSERT_TRUE(device.waitForReport(report64("0da54d04614c"), 10000));
    const QByteArray info = QByteArray::fromHex("0d5a4d6100") + QByteArray("QXE2E0001").leftJustified(30, '\0')
                            + QByteArray::fromHex("ab22513101000102054d") + QByteArray("V1.2.3");
    ASSERT_TRUE(device.answer(info.leftJustified(64, '\0')));
    // The main window it opens for the mouse asks for the profile again, and its arrival
    // orders the AI window out: the user presses after both.
    ASSERT_TRUE(pump(
        [&] { return app.count("open the main window") >= 2 && app.count("handleModelInfoWithInfoData") >= 2; }, 15000))
        << app.output().data();
    // Its AI key: the window, its page, the page's three downloads, the first in its save
    // dialog and the others waiting for their turn.
    QByteArray key = QByteArray::fromHex("0d5a4d") + char(kAiKey);
    ASSERT_TRUE(device.answer(key.leftJustified(63, '\0') + QByteArray::fromHex("4c")));
    ASSERT_TRUE(pump([&] { return waiting().size() == 3; }, 60000))
        << waiting().join(' ').toStdString() << app.output().data();
    ASSERT_TRUE(app.signal(SIGKILL));
    EXPECT_EQ(app.waitForExit(), -1);
    EXPECT_EQ(QDir(m_root.path()).entryList({"AiDownloads*", "*-journal"}), QStringList());

    // Left in the waiting folder, a link to a folder of the user's; left beside the
    // database by an earlier version, its record of waiting downloads, naming the
    // database and, through a link, the user's file.
    const QString record = m_root.filePath("AiDownloadsWaiting.json");
    ASSERT_TRUE(QFile::link(home.filePath("Documents/sub"), m_root.filePath("Caches/AiDownloads/docs"))
                && QFile::link(home.filePath("Documents/sub"), m_root.filePath("sub"))
                && write(record, "[\"" + QFile::encodeName(database) + "\", \""
                                     + QFile::encodeName(m_root.filePath("sub/../thesis2.odt")) + "\"]"));
    AppProcess next(m_root.path());
    ASSERT_TRUE(next.start());
    ASSERT_TRUE(pump([&] { return next.output().contains("event loop running"); }, 20000)) << next.output().data();
    EXPECT_EQ(
        QDir(m_root.filePath("Caches/AiDownloads")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
        QStringList());
    EXPECT_FALSE(QFile::exists(record));
    for (const QString &path : {users, home.filePath("Documents/thesis2.odt"), home.filePath("Documents/sub/a")})
        EXPECT_TRUE(QFile::exists(path)) << qPrintable(path);
    EXPECT_EQ(next.terminate(), 0) << next.output().data();
    // Any statement on the database would play a journal beside it back.
    EXPECT_EQ(commanddb::rows(database), 300);
}

} // namespace
