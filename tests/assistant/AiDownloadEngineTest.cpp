// The AI page's downloads on the real web engine, in its helper: a download whose
// connection is cut, which the engine starts again by itself, and the names a server
// gives that would hide the file or name no file.
#include "AiWindowEngineWorld.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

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
QStringList filesWaiting(const QString &dir)
{
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.removeAll(QFileInfo(QXAIWebWindowController::downloadRecordFile()).fileName());
    return files;
}

class Edge2AiDownloadEngine : public Ast4WebEngine {
protected:
    Edge2AiDownloadEngine()
    {
        routes = [this](const HttpRequestRecord &r) -> std::optional<HttpScriptedReply> {
            if (r.path.startsWith("/cut")) {
                ++cuts[r.path];
                return HttpScriptedReply::rawBytes(kCut);
            }
            if (r.path == "/hidden")
                return named("attachment; filename=\".bashrc\"");
            if (r.path == "/dots")
                return named("attachment; filename=\"...\"");
            return std::nullopt;
        };
    }

    // Downloads the page starts by itself, as a script does.
    void download(const char *path)
    {
        evaluate(QStringLiteral("var f = document.createElement('iframe'); f.src = '%1';"
                                " document.body.appendChild(f); 1")
                     .arg(QLatin1String(path))
                     .toUtf8()
                     .constData());
    }

    std::map<QByteArray, int> cuts; // requests of each cut download
};

// The engine asks again for each attempt at a cut download: each goes on in the one file
// made for it, gone when the window closes.
TEST_F(Edge2AiDownloadEngine, ACutDownloadTheEngineStartsAgainKeepsOneFileAndLeavesNothing)
{
    const QString root = DataPaths::dataRoot();
    showPage();
    download("/cut");
    // The third request comes after the engine asked for a file for it again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cuts["/cut"] >= 3; }, 30000 * kSlower)) << cuts["/cut"] << " requests";
    EXPECT_EQ(filesWaiting(root), QStringList({"cut.bin"}));
    tool->webWindow()->window()->close();
    ASSERT_TRUE(helpersGone());
    EXPECT_EQ(filesWaiting(root), QStringList());
    EXPECT_FALSE(QFile::exists(QXAIWebWindowController::downloadRecordFile()));
}

// A hidden name is offered visible, one of dots alone under the address's name, and both
// downloads complete; the helper's own link folder takes no page's file.
TEST_F(Edge2AiDownloadEngine, NamesThatWouldHideOrNameNoFileAreOfferedPlainAndComplete)
{
    showPage();
    download("/hidden");
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.asked.size() == 1; }, 30000 * kSlower));
    EXPECT_EQ(files.asked.back().request.suggestedName, "_bashrc");
    files.answer(saved.filePath("_bashrc"));
    download("/dots");
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.asked.size() == 2; }, 30000 * kSlower));
    EXPECT_EQ(files.asked.back().request.suggestedName, "dots");

    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(helperPid(*tool)));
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
