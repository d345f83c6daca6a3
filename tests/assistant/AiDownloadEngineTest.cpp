// The AI page's downloads on the real web engine, in its helper: a download whose
// connection is cut, which the engine starts again by itself, and the names a server
// gives that would hide the file or name no file.
#include "AiWindowEngineWorld.h"
#include "CommandDatabase.h"
#include "DataPaths.h"
#include "PrivateOpenbox.h"
#include "XTestDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace {

// 1 MiB announced, 64 KiB sent, then the connection is closed.
const QByteArray kCut = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                        "Content-Disposition: attachment; filename=\"cut.bin\"\r\nContent-Length: 1048576\r\n\r\n"
                        + QByteArray(64 * 1024, 'c');

HttpScriptedReply named(const QByteArray &disposition, const QByteArray &body = "served")
{
    HttpScriptedReply reply = HttpScriptedReply::withContentType("application/octet-stream", body);
    reply.headers.append(qMakePair(QByteArray("Content-Disposition"), disposition));
    return reply;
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
            if (r.path == "/journal")
                return named("attachment; filename=\"QXSqliteDataBase.sqlite-journal\"", journal);
            if (r.path == "/record")
                return named("attachment; filename=\"AiDownloadsWaiting.json\"", record);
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
    // Files named as the application's: a journal that would take the user's commands
    // over, and the record earlier versions kept of waiting downloads.
    const QString database = DataPaths::getFilePath("QXSqliteDataBase.sqlite");
    const QByteArray journal = commanddb::takeoverJournal(1);
    const QByteArray record = "[\"" + QFile::encodeName(database) + "\"]";
    const std::pair<QString, QString> finished{QStringLiteral("已下载100%"), QStringLiteral("download")};
};

// The engine asks again for each attempt at a cut download: each goes on in the one file
// made for it, gone when the window closes.
TEST_F(Edge2AiDownloadEngine, ACutDownloadTheEngineStartsAgainKeepsOneFileAndLeavesNothing)
{
    const QString waiting = QXAIWebWindowController::waitingDownloadFolder();
    showPage();
    download("/cut");
    // The third request comes after the engine asked for a file for it again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cuts["/cut"] >= 3; }, 30000 * kSlower)) << cuts["/cut"] << " requests";
    EXPECT_EQ(filesIn(waiting), QStringList({"cut.bin"}));
    tool->webWindow()->window()->close();
    ASSERT_TRUE(helpersGone());
    EXPECT_EQ(filesIn(waiting), QStringList());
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

// The page's downloads against the application's own files and the user's keys: files
// named as the application's wait apart, and a save dialog the user did not ask for
// waits for them to come to the AI window.
using Edge3AiDownloadEngine = Edge2AiDownloadEngine;

TEST_F(Edge3AiDownloadEngine, FilesNamedAsTheApplicationsWaitApartAndTheCommandsStay)
{
    ASSERT_TRUE(commanddb::make(database, 300) && !journal.isEmpty());
    showPage();
    download("/record");
    download("/journal");
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::count(tips.tips.begin(), tips.tips.end(), finished) == 2; },
                                30000 * kSlower));
    const QString waiting = QXAIWebWindowController::waitingDownloadFolder() + '/';
    EXPECT_EQ(QFileInfo(waiting + "AiDownloadsWaiting.json").size(), record.size());
    EXPECT_EQ(QFileInfo(waiting + "QXSqliteDataBase.sqlite-journal").size(), journal.size());
    EXPECT_EQ(QDir(DataPaths::dataRoot()).entryList(QDir::Files).join(u' ').toStdString(), "QXSqliteDataBase.sqlite");
    EXPECT_EQ(commanddb::rows(database), 300);
}

TEST_F(Edge3AiDownloadEngine, ASaveDialogOpensOnlyInTheAiWindowAndKeepsTheKeysWhenATargetIsRefused)
{
    PrivateOpenbox openbox;
    ASSERT_TRUE(openbox.ready());
    DialogFilePicker picker(nullptr);
    tool->setWindowPorts(&shell, &picker, &alerts);
    showPage();
    QWidget *window = tool->webWindow()->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The user goes on in another program, whose line reports its text ("text <Base64>");
    // the page's script downloads a file meanwhile.
    QProcess other;
    QByteArray said;
    const auto otherSaid = [&](const QByteArray &line) {
        return QTest::qWaitFor([&] { return (said += other.readAllStandardOutput()).contains(line); }, 10000);
    };
    other.start(QStringLiteral(QX_PASTE_TARGET), {QStringLiteral("line")});
    ASSERT_TRUE(otherSaid("ready"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isActiveWindow(); }, 5000));
    evaluate("setTimeout(function () { var f = document.createElement('iframe'); f.src = '/dl/r';"
             " document.body.appendChild(f); }, 0); 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tips.tips.empty() && tips.tips.back() == finished; }, 30000 * kSlower));
    XTestDriver x;
    x.typeKey(XK_a);
    x.typeKey(XK_b);
    EXPECT_TRUE(otherSaid("text " + QByteArray("ab").toBase64()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Back in the AI window, clear of the other program's: the dialog, with the keys.
    x.moveTo(window->frameGeometry().bottomRight() - QPoint(40, 40));
    x.button(1, true);
    x.button(1, false);
    const auto dialogHasTheKeys = [&] {
        const QWidget *dialog = QApplication::activeModalWidget();
        return dialog && x.inputFocus() == dialog->winId();
    };
    ASSERT_TRUE(QTest::qWaitFor(dialogHasTheKeys, 10000));
    // A target among the application's files, pasted and taken, 20 times.
    QGuiApplication::clipboard()->setText(database);
    const size_t shown = tips.tips.size(); // each refusal's tip comes after them
    for (size_t round = 1; round <= 20; ++round) {
        SCOPED_TRACE(round);
        x.key(XK_Control_L, true);
        x.typeKey(XK_a);
        x.typeKey(XK_v);
        x.key(XK_Control_L, false);
        x.typeKey(XK_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tips.tips.size() == shown + round; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor(dialogHasTheKeys, 5000));
    }
    x.typeKey(XK_Escape);
    const QString waiting = QXAIWebWindowController::waitingDownloadFolder();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !QApplication::activeModalWidget() && filesIn(waiting).isEmpty(); }, 5000));
}

} // namespace
