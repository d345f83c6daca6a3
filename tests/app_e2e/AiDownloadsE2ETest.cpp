// The AI page's downloads around the real application: a run killed while they wait for
// their save dialog leaves them in the data root; the next start removes them and only
// them.
#include "ReceiverNode.h"

#include "LocalHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

namespace {

using namespace receiver_node;

// The receiver's key the profile below makes open the AI window.
constexpr int kAiKey = 0x46;

// The page starts three downloads once it has loaded, as a page's script may.
constexpr char kPage[] = "<html><body><p>downloads</p><script>['/dl/a', '/dl/b', '/dl/c'].forEach(function (s) {"
                         " var f = document.createElement('iframe'); f.src = s; document.body.appendChild(f); });"
                         "</script></body></html>";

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
            if (r.path.startsWith("/dl/"))
                return HttpScriptedReply::withContentType("application/octet-stream", kBody);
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
    // The page's downloads in the data root; complete: only those whose bytes are all in.
    QStringList waiting(bool complete = false) const
    {
        QStringList out;
        for (const QFileInfo &file : QDir(m_root.path()).entryInfoList({"a", "b", "c"}, QDir::Files))
            if (!complete || file.size() == qint64(sizeof kBody - 1))
                out << file.fileName();
        return out;
    }
    LocalHttpServer api;
};

TEST_F(Edge2AppAiDownloads, DownloadsAKilledRunLeftWaitingGoAtItsNextStart)
{
    const QString users = m_root.filePath("report.docx");
    {
        QFile file(users);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("mine") == 4);
    }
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
    const QString record = m_root.filePath("AiDownloadsWaiting.json");
    ASSERT_TRUE(pump([&] { return waiting(true).size() == 3 && QFile::exists(record); }, 60000))
        << waiting().join(' ').toStdString() << app.output().data();
    ASSERT_TRUE(app.signal(SIGKILL));
    EXPECT_EQ(app.waitForExit(), -1);
    ASSERT_EQ(waiting().size(), 3);

    AppProcess next(m_root.path());
    ASSERT_TRUE(next.start());
    ASSERT_TRUE(pump([&] { return next.output().contains("event loop running"); }, 20000)) << next.output().data();
    EXPECT_EQ(waiting(), QStringList());
    EXPECT_FALSE(QFile::exists(record));
    EXPECT_TRUE(QFile::exists(users));
    EXPECT_EQ(next.terminate(), 0) << next.output().data();
}

} // namespace
