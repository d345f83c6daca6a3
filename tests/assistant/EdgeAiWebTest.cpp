// The AI window against a hostile page, over recording fakes: where its files are saved
// and where never, what is left of downloads nobody saved, what the page writes to the
// day's log, and how often its messages act.
#include "FakeAiWebHost.h"
#include "FakeDesktop.h"
#include "FakeNeighbours.h"
#include "KeyValueStore.h"
#include "ManualScheduler.h"
#include "PZLog.h"
#include "RecordingAlertPresenter.h"
#include "ScopedUserInfoData.h"
#include "ScriptedFilePicker.h"
#include "TempDataRoot.h"
#include "aiweb/AiDownloadFlow.h"
#include "aiweb/AiDownloadRules.h"
#include "aiweb/AiMessageHandler.h"
#include "aiweb/QXAIWebWindowController.h"
#include "desktop/FilePicker.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using State = platform::IAiWebHost::DownloadUpdate::State;

// A file that cannot be opened reads as "<missing>", so a comparison with any expected content
// fails and the output shows the file was absent.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The ASSERT only returns from this helper: a failed open records a fatal failure, but the calling
// test goes on.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Only plain files are listed, so folders a test makes under a root, such as Log or Caches/PZLogs,
// never count as leftovers.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

class EdgeAiSave : public ::testing::Test {
protected:
    EdgeAiSave() { makeFlow(); }

    // The old flow is destroyed before the new one is built, so its cleanup of waiting files runs
    // first. The store outlives both, which is how a new flow sees the folder the last one
    // remembered.
    void makeFlow()
    {
        flow.reset();
        flow = std::make_unique<AiDownloadFlow>(AiDownloadFlow::Deps{&tips, &files, &alerts, root.path(), links.path(),
                                                                     [] { return QStringLiteral("17"); }, nullptr,
                                                                     &store, downloads.path(), nullptr});
    }
    // A download run to its end: its file where the flow put it.
    QString finish(quint32 id, const QString &name, bool fromLink, const QByteArray &bytes = "page's")
    {
        // Asks the flow where to put the download, writes the bytes there as the engine would,
        // then reports it Finished. That report makes the flow ask the picker, so every call adds
        // one request to files.asked.
        const QString path = flow->destination({id, QUrl("https://x.example/f"), "image/png", name, fromLink});
        write(path, bytes);
        flow->changed({id, State::Finished, 1, 1, path, {}});
        return path;
    }
    // The user presses Save on what the dialog proposes.
    QString acceptDefault()
    {
        // Uses the latest dialog request: the folder and name it proposed, joined, are what the
        // user accepts.
        const FilePicker::Request &r = files.asked.back().request;
        const QString target = r.directory + QLatin1Char('/') + r.suggestedName;
        files.answer(target);
        return target;
    }

    TempDataRoot root; // the test's QX_DATA_DIR
    QTemporaryDir links, downloads, elsewhere;
    CallLog log;
    FakePopupTips tips{log};
    ScriptedFilePicker files;
    RecordingAlertPresenter alerts;
    MemoryKeyValueStore store;
    std::unique_ptr<AiDownloadFlow> flow;
};

TEST_F(EdgeAiSave, ADefaultSaveLandsInDownloadsThenInTheFolderLastChosenAcrossRuns)
{
    // The first save has no remembered folder, so the dialog proposes Downloads. Nothing is left
    // in the data root afterwards.
    finish(1, "r.png", false, "one");
    EXPECT_EQ(acceptDefault(), downloads.filePath("r.png"));
    EXPECT_EQ(read(downloads.filePath("r.png")), "one");
    EXPECT_EQ(filesIn(root.path()), QStringList());

    // Choosing another folder is remembered in the store, and the next flow proposes it.
    finish(2, "s.png", true);
    files.answer(elsewhere.filePath("s.png"));
    makeFlow(); // the next run, the same preferences
    finish(3, "t.png", false);
    EXPECT_EQ(acceptDefault(), elsewhere.filePath("t.png"));

    // A folder kept that has gone, or that is the application's own: Downloads again.
    for (const QString &kept : {elsewhere.filePath("gone"), root.file("Log")}) {
        // Each pass plants a remembered folder: first one that does not exist, then one inside the
        // data root.
        store.setValue(AiDownloadFlow::kSaveFolderKey, kept);
        // Made on every pass, so the second folder exists and is turned away for being the
        // application's own, not for being missing.
        QDir().mkpath(root.file("Log"));
        finish(4, "u.png", false);
        EXPECT_EQ(files.asked.back().request.directory, downloads.path()) << qPrintable(kept);
        // Cancelling closes this dialog before the next pass.
        files.answer(std::nullopt);
    }
}

TEST_F(EdgeAiSave, TheDialogStartsInTheDesktopsDownloadsFolder)
{
    // The desktop names its Downloads folder in the user's settings.
    QTemporaryDir config;
    const QString named = elsewhere.filePath("Dl");
    QDir().mkpath(named);
    write(config.filePath("user-dirs.dirs"), "XDG_DOWNLOAD_DIR=\"" + named.toUtf8() + "\"\n");
    // The earlier value is kept so it can be put back for the tests that follow.
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // No Downloads path is given here, so the flow finds the folder through the desktop's
    // user-dirs.dirs under XDG_CONFIG_HOME.
    flow = std::make_unique<AiDownloadFlow>(
        AiDownloadFlow::Deps{&tips, &files, &alerts, root.path(), links.path(), {}, nullptr, &store, {}, nullptr});
    finish(1, "r.png", false);
    const QString proposed = files.asked.back().request.directory;
    // Restored before the check, so a failed expectation still leaves the environment as it was.
    qputenv("XDG_CONFIG_HOME", before);
    EXPECT_EQ(proposed, named);
}

TEST_F(EdgeAiSave, TheApplicationsDialogSavesWhereItProposes)
{
    // The dialog is only built from the recorded request, never shown; its preselected file must
    // be the proposed folder plus the suggested name.
    DialogFilePicker picker(nullptr);
    finish(1, "r.png", false);
    const std::unique_ptr<QFileDialog> dialog(picker.makeDialog(files.asked.back().request));
    EXPECT_EQ(dialog->selectedFiles(), QStringList({downloads.filePath("r.png")}));
}

TEST_F(EdgeAiSave, NothingIsSavedOverTheApplicationsOwnFiles)
{
    // The page names its file after the database; the user presses Save where the
    // dialog was made to point.
    const QString database = root.file("QXSqliteDataBase.sqlite");
    write(database, "the user's data");
    QDir().mkpath(root.file("Caches/PZLogs"));
    // A link into the data root, so a target reached through it must be refused like one inside
    // the root.
    QFile::link(root.path(), elsewhere.filePath("data"));
    const QString waiting = finish(1, "QXSqliteDataBase.sqlite", false);
    EXPECT_NE(waiting, database);
    EXPECT_EQ(files.asked.back().request.directory, downloads.path());
    for (const QString &target : {database, root.file("preferences.ini"), root.file("Caches/PZLogs/x.log"),
                                  elsewhere.filePath("data/QXSqliteDataBase.sqlite")}) {
        SCOPED_TRACE(qPrintable(target));
        const size_t asked = files.asked.size();
        // Each refusal shows the error tip and opens the dialog again on Downloads, not on the
        // refused folder.
        files.answer(target);
        EXPECT_EQ(tips.tips.back(), std::make_pair(QStringLiteral("不能保存到应用自己的文件夹，请选择其他位置"),
                                                   QStringLiteral("error_icon")));
        ASSERT_EQ(files.asked.size(), asked + 1); // asked again, where it proposed before
        EXPECT_EQ(files.asked.back().request.directory, downloads.path());
    }
    EXPECT_EQ(read(database), "the user's data");
    EXPECT_FALSE(QFile::exists(root.file("preferences.ini")));
    // No refused folder is remembered as the save folder.
    EXPECT_FALSE(store.contains(AiDownloadFlow::kSaveFolderKey));
    EXPECT_EQ(acceptDefault(), downloads.filePath("QXSqliteDataBase.sqlite"));
    EXPECT_EQ(read(downloads.filePath("QXSqliteDataBase.sqlite")), "page's");
    // Once copied to where the user chose, the file that waited for the dialog is removed.
    EXPECT_FALSE(QFile::exists(waiting));
}

TEST_F(EdgeAiSave, UnsavedDownloadsGoOnCancelAndWithTheWindowWhereverTheyWaited)
{
    for (const bool fromLink : {false, true}) {
        // Cancelling removes the waiting file whether the download came from a link or not.
        const QString path = finish(1, "c.png", fromLink);
        files.answer(std::nullopt);
        EXPECT_FALSE(QFile::exists(path)) << fromLink;
    }
    // Closed with one running, one whose copy failed, one in its dialog and one waiting.
    const QString running = flow->destination({2, QUrl("https://x.example/r"), "image/png", "r.png", true});
    const QString failed = finish(3, "f.png", false);
    // The copy fails because the folder does not exist, and the waiting file is kept.
    files.answer(elsewhere.filePath("no-such-folder/f.png"));
    EXPECT_EQ(read(failed), "page's"); // the user may try again while the window is open
    finish(4, "d.png", false);
    finish(5, "w.png", true);
    // Four requests for six finished downloads, so at least w.png is still waiting without a
    // dialog of its own when the flow goes.
    ASSERT_EQ(files.asked.size(), 4u);
    // Destroying the flow stands for closing the window: every waiting file must go, in both the
    // root and the links folder.
    flow.reset();
    EXPECT_EQ(filesIn(root.path()), QStringList());
    EXPECT_EQ(filesIn(links.path()), QStringList());
    EXPECT_FALSE(running.isEmpty());
}

TEST_F(EdgeAiSave, ALinkDownloadRefusedForItsFolderShowsTheFailureTip)
{
    ::chmod(QFile::encodeName(links.path()).constData(), 0755);
    // Refused for its folder, the link download gets no destination, an empty string, and exactly
    // one error tip.
    EXPECT_EQ(flow->destination({1, QUrl("https://x.example/f"), "image/png", "p.png", true}), QString());
    ASSERT_EQ(tips.tips.size(), 1u);
    EXPECT_TRUE(tips.tips[0].first.startsWith(QStringLiteral("导出失败，error="))) << qPrintable(tips.tips[0].first);
    EXPECT_EQ(tips.tips[0].second, QStringLiteral("error_icon"));
}

TEST_F(EdgeAiSave, DownloadsThatKeepFailingRaiseOneAlertAtATime)
{
    const auto fail = [&](quint32 id) {
        flow->destination({id, QUrl("https://x.example/f"), "image/png", "f.png", false});
        // Each failure carries a 70000-character error text.
        flow->changed({id, State::Failed, 0, -1, {}, QString(70000, 'e')});
    };
    for (quint32 id = 1; id <= 20; ++id)
        fail(id);
    // Twenty failures in a row raise one alert, and its message is cut to under 1000 characters.
    ASSERT_EQ(alerts.count(), 1);
    EXPECT_LT(alerts.shown[0].message.size(), 1000);
    // Only after the open alert is answered can the next failure raise another.
    alerts.answer(0);
    fail(21);
    EXPECT_EQ(alerts.count(), 2);
}

TEST(EdgeAiOwnFiles, APathIsInsideAFolderByItsRealPlace)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("own/sub"));
    QFile::link(dir.filePath("own"), dir.filePath("link"));
    // The empty entry among the folders must not count as containing every path.
    const QStringList own{dir.filePath("own"), QString()};
    const struct {
        QString path;
        bool inside;
    } rows[] = {
        {dir.filePath("own"), true},
        {dir.filePath("own/"), true},
        {dir.filePath("own/sub/new/x.db"), true},
        {dir.filePath("own/../own/x"), true},
        {dir.filePath("link/x"), true},
        {dir.filePath("owner/x"), false},
        {dir.filePath("x"), false},
        {QString(), false},
    };
    // By the rows: a link is resolved, ".." is collapsed, a name that merely starts with "own" is
    // outside, and an empty path is inside nothing.
    for (const auto &r : rows)
        EXPECT_EQ(aiweb::isInsideAny(r.path, own), r.inside) << qPrintable(r.path);
}

// The window over a recording host: what the page puts in the day's log, and what its
// messages do when it posts them in a loop.
class EdgeAiPage : public ::testing::Test {
protected:
    EdgeAiPage()
    {
        state->setProductCode(QStringLiteral("100"));
        state->setWebURL(QStringLiteral("https://w.example.com/p"));
        QXAIWebWindowController::Deps deps;
        deps.state = &state.state();
        deps.clipboard = &clipboard;
        deps.shell = &shell;
        // The controller owns the host; the fixture keeps a raw pointer to drive its callbacks.
        deps.makeHost = [this](const platform::AiWebHostOptions &) {
            auto host = std::make_unique<FakeAiWebHost>();
            page = host.get();
            return host;
        };
        deps.macAddress = [] { return QString(); };
        deps.workspace = &workspace;
        deps.clock = &scheduler.clock();
        deps.tips = &tips;
        deps.files = &files;
        deps.downloadTempDir = links.path();
        controller = std::make_unique<QXAIWebWindowController>(deps);
        controller->initSubViews();
        // The page reports its load as succeeded before the log handler is set, so setup writes
        // nothing to logged.
        page->finish(platform::IAiWebHost::LoadStatus::Succeeded);
        setWriteLogHandler([this](const QString &line) { logged << line; });
    }
    // The handler captures this, so it is cleared before the fixture goes away.
    ~EdgeAiPage() override { setWriteLogHandler(nullptr); }

    TempDataRoot root;
    QTemporaryDir links;
    ManualScheduler scheduler;
    ScopedUserInfoData state;
    FakeClipboard clipboard;
    FakeAppShell shell;
    FakeWorkspace workspace;
    CallLog log;
    FakePopupTips tips{log};
    ScriptedFilePicker files;
    FakeAiWebHost *page = nullptr;
    std::unique_ptr<QXAIWebWindowController> controller;
    QStringList logged;
};

TEST_F(EdgeAiPage, WhatThePageChoosesReachesTheLogCutAndNewWindowsOnceASecond)
{
    using Status = platform::IAiWebHost::LoadStatus;
    // A URL of about 60000 characters, so any line that copied it whole would break the 1300 limit
    // below.
    const QString huge = QStringLiteral("https://x.example/") + QString(60000, 'a');
    platform::IAiWebHost::Callbacks &page = this->page->callbacks;
    for (int second = 0; second < 3; ++second) {
        for (int n = 0; n < 200; ++n) {
            // Only the very first request passes true as its second argument.
            page.newWindowRequested(QUrl(huge + QString::number(n)), n == 0 && second == 0);
            page.loadingChanged(Status::Succeeded, QUrl(huge), 0, {});
            page.loadingChanged(Status::Stopped, QUrl(huge), 0, {});
            page.loadingChanged(Status::Failed, QUrl(huge), -3, huge);
            page.mainFrameShown(QUrl(huge), "image/png");
            // Ids differ in every second and every round (0–199, 1000–1199, 2000–2199), so no
            // download repeats an earlier one.
            const quint32 id = quint32(second * 1000 + n);
            page.downloadDestination({id, QUrl(huge), "image/png", "r.png", false});
            page.downloadChanged({id, State::Failed, 0, -1, huge, huge});
        }
        // Each round of 200 events falls in one second of the manual clock.
        scheduler.advance(1000);
    }
    qint64 bytes = 0;
    for (const QString &line : std::as_const(logged)) {
        EXPECT_LT(line.size(), 1300) << qPrintable(line.left(200));
        bytes += line.toUtf8().size();
    }
    // Three seconds of a page's loop, at most a few kinds of line a second each.
    EXPECT_LT(logged.size(), 60) << qPrintable(logged.join('\n').left(4000));
    EXPECT_LT(bytes, 40000);
    // Of 600 new-window requests, the workspace opens exactly one.
    EXPECT_EQ(workspace.opened.size(), 1u);
}

TEST(EdgeAiLog, APageAtItAllDayGetsALineAMinuteOfEachKind)
{
    aiweb::ScriptMessageLog log;
    int lines = 0;
    // 864000 lines offered, one every 100 ms over a day.
    for (qint64 ms = 0; ms < 24 * 3600 * 1000LL; ms += 100)
        lines += log.line("iOS", "x", ms).has_value();
    // A day has 1440 minutes, so one line a minute gives a count just above 1400.
    EXPECT_GT(lines, 1400);
    EXPECT_LT(lines, 1500);
    // Quiet for its last wait: once a second again.
    const qint64 quiet = 24 * 3600 * 1000LL + 61 * 1000;
    EXPECT_TRUE(log.line("iOS", "x", quiet));
    EXPECT_TRUE(log.line("iOS", "x", quiet + 60000));
    // After a quiet wait the limit is back to once a second: 60999 ms after quiet is only 999 ms
    // after the line before.
    EXPECT_FALSE(log.line("iOS", "x", quiet + 60999));
    EXPECT_TRUE(log.line("iOS", "x", quiet + 61000));
}

TEST_F(EdgeAiPage, GoBackAndCopyActAtMostOnceASecond)
{
    for (int n = 0; n < 100; ++n) {
        // A hundred of each in a row, with the manual clock standing still.
        page->post("iOS", R"({"action":"goBack"})");
        page->post("iOS", QStringLiteral(R"({"action":"copyToClipboard","text":"%1"})").arg(n));
    }
    EXPECT_EQ(shell.opened, 1);
    EXPECT_EQ(clipboard.text(), "0");
    // One dropped-line per run of each action, not one per dropped message.
    EXPECT_EQ(logged.filter("dropped: more than one a second").size(), 2); // one a run of each
    // 999 ms is still within the second, so even a copy without text is dropped and the clipboard
    // keeps "0".
    scheduler.advance(999);
    page->post("iOS", R"({"action":"copyToClipboard"})");
    EXPECT_EQ(clipboard.text(), "0");
    // At exactly 1000 ms both actions are allowed once more.
    scheduler.advance(1);
    page->post("iOS", R"({"action":"goBack"})");
    page->post("iOS", R"({"action":"copyToClipboard","text":"later"})");
    EXPECT_EQ(shell.opened, 2);
    EXPECT_EQ(clipboard.text(), "later");
}

} // namespace
