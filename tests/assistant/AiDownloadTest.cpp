// The AI page's downloads and outside links: names, tips, the save flow and the
// addresses that may reach the browser.
#include "FakeNeighbours.h"
#include "KeyValueStore.h"
#include "PZLog.h"
#include "RecordingAlertPresenter.h"
#include "ScopedEnv.h"
#include "ScriptedFilePicker.h"
#include "TempDataRoot.h"
#include "aiweb/AiDownloadFlow.h"
#include "aiweb/AiDownloadRules.h"
#include "aiweb/AiWaitingFolder.h"
#include "aiweb/QXAIWebWindowController.h"
#include "desktop/FilePicker.h"
#include "drawing/NamedImage.h"
#include "popup/VoiceArtwork.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace aiweb;

namespace {

// Returns the file's bytes, or the marker "<missing>" when it can't be opened, so a comparison
// against expected content fails visibly instead of quietly matching an empty file.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE in a void helper returns only from this helper, not from the calling test; a failed
// open then shows up later as a "<missing>" read.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A download that ran to its end: its file where the flow put it.
QString finishIn(AiDownloadFlow &flow, quint32 id, const QString &suggested, bool fromLink, const QByteArray &bytes)
{
    // Asks the flow where download id goes, fills that path as the engine would, then reports
    // Progress with an unknown total (-1) and Finished with total equal to received, which brings
    // the flow to its save dialog; the Finished report names the same path destination gave.
    const QString path =
        flow.destination({id, QUrl("https://x.example/f"), "application/vnd.ms-word", suggested, fromLink});
    write(path, bytes);
    // A total of -1 means no percentage tip is shown for this report, which is why only the finish
    // tip appears before the dialog is answered.
    flow.changed({id, platform::IAiWebHost::DownloadUpdate::State::Progress, 3, -1, {}, {}});
    flow.changed({id, platform::IAiWebHost::DownloadUpdate::State::Finished, 3, 3, path, {}});
    return path;
}

} // namespace

// downloadFileName takes the suggested name, the mime type, the URL and a stamp used when no name
// can be taken; the rows trace which of these wins.
TEST(Ast4DownloadRules, TypesNamesAndTips)
{
    // The last type carries a "; charset" parameter and still counts, so the check looks only at
    // the type in front of the parameters.
    for (const char *type : {"application/vnd.oasis.opendocument.text", "attachment/file", "application/zip",
                             "image/png", "application/vnd.ms-excel; charset=binary"})
        EXPECT_TRUE(isDownloadMimeType(type)) << type;
    for (const char *type : {"application/pdf", "text/html", "image/gif"})
        EXPECT_FALSE(isDownloadMimeType(type)) << type;

    // Traced rows: "Unknown" and an empty name give the stamp plus the extension the mime type
    // fixes, a suggested name with its own extension is kept even when the type disagrees, path
    // parts are cut to the last one, an empty suggestion falls back to the URL's last segment, no
    // segment gives "download", and a 300-character suggestion is dropped for the URL's name.
    const QUrl notes("https://x.example/files/notes.md");
    const struct {
        QString suggested, mime;
        QUrl url;
        QString name;
    } rows[] = {
        {"Unknown", "attachment/file", notes, "1700000000.xlsx"},
        {"", "application/vnd.ms-word", notes, "1700000000.docx"},
        {"", "image/png", notes, "1700000000.png"},
        {"report.pdf", "image/png", notes, "report.pdf"},
        {"", "text/markdown", notes, "notes.md"},
        {"../../x", "", notes, "x"},
        {"a/b", "", notes, "b"},
        {"", "text/markdown", QUrl("https://x.example/dl?id=5"), "dl"},
        {"", "text/markdown", QUrl("https://x.example/"), "download"},
        {QString(300, 'n'), "text/markdown", notes, "notes.md"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(downloadFileName(r.suggested, r.mime, r.url, "1700000000"), r.name) << r.suggested.toStdString();

    // 512 of 2048 gives 25.00 with two decimals; an unknown (-1) or zero total gives an empty
    // result rather than a percentage.
    EXPECT_EQ(progressTip(512, 2048), QStringLiteral("已下载25.00%"));
    EXPECT_FALSE(progressTip(51200, -1));
    EXPECT_FALSE(progressTip(0, 0));
    // saveTip returns a text and an icon name; images take the export wording, other types the
    // download wording, and a failure appends "error=" and the message given.
    EXPECT_EQ(saveTip("application/vnd.ms-excel", true, {}).first, QStringLiteral("下载完成"));
    EXPECT_EQ(saveTip("image/png", true, {}),
              std::make_pair(QStringLiteral("导出完成"), QStringLiteral("success_icon")));
    EXPECT_EQ(saveTip("image/png", false, "disk full").first, QStringLiteral("导出失败，error=disk full"));
    EXPECT_EQ(saveTip("application/vnd.ms-excel", false, "e").first, QStringLiteral("下载失败，error=e"));
}

// outsideLink sorts a URL into Browser, DevicePage or Nothing against the host passed as its
// second argument.
TEST(Ast4NewWindow, OnlyWebAddressesReachTheBrowser)
{
    using K = OutsideLink::Kind;
    const struct {
        QString url;
        K kind;
        QString opened;
    } rows[] = {
        {"https://ai.example.com/openurl?to=openBrowser_https://docs.example.org/a?b=1", K::Browser,
         "https://docs.example.org/a?b=1"},
        {"https://ai.example.com/page", K::Browser, "https://ai.example.com/page"},
        {"HTTP://ai.example.com/page", K::Browser, "http://ai.example.com/page"},
        {"mailto:a@b", K::Nothing, ""},
        {"javascript:alert('http://x')", K::Nothing, ""},
        {"file:///etc/passwd", K::Nothing, ""},
        {"https://x.example/openurl?openBrowser_javascript:alert(1)", K::Nothing, ""},
        {"https://x.example/openurl?openBrowser_file:///etc/passwd", K::Nothing, ""},
        {"https://www.maker.example/device/1", K::DevicePage, ""},
        // Schemes with a host: the scheme alone refuses them.
        {"ftp://host/x", K::Nothing, ""},
        {"smb://host/s", K::Nothing, ""},
        {"https://x.example/openurl?openBrowser_ftp://host/x", K::Nothing, ""},
    };
    for (const auto &r : rows) {
        const OutsideLink link = outsideLink(QUrl(r.url), "www.maker.example");
        EXPECT_EQ(link.kind, r.kind) << r.url.toStdString();
        EXPECT_EQ(link.url.toString(), r.opened) << r.url.toStdString();
    }
}

// Members initialise in declaration order, so deps comes after temp, store and downloads, whose
// paths it reads, and the flow is built in the body once all of them exist.
class Ast4SaveFlow : public ::testing::Test {
protected:
    Ast4SaveFlow() { flow = std::make_unique<AiDownloadFlow>(deps); }

    // A download that ran to its end: its file where the flow put it.
    QString finish(quint32 id, const QString &suggested, bool fromLink, const QByteArray &bytes)
    {
        return finishIn(*flow, id, suggested, fromLink, bytes);
    }

    TempDataRoot root;
    QTemporaryDir temp;
    CallLog log;
    FakePopupTips tips{log};
    ScriptedFilePicker files;
    RecordingAlertPresenter alerts;
    MemoryKeyValueStore store;
    QTemporaryDir downloads; // the desktop's Downloads folder
    QTemporaryDir mine;      // a folder of the user's
    // The stamp function returning "17" is where fallback names such as "17.docx" come from;
    // temp.path() is the folder downloads wait in.
    AiDownloadFlow::Deps deps{&tips,   &files, &alerts,          temp.path(), [] { return QStringLiteral("17"); },
                              nullptr, &store, downloads.path(), nullptr};
    std::unique_ptr<AiDownloadFlow> flow;
};

// A file already named r.docx where downloads wait makes the flow pick "r (1).docx" and leave that
// file alone, while the dialog still proposes the plain name.
TEST_F(Ast4SaveFlow, SameNamedFileWhereItWaitsSurvivesAndTheCopyReplacesTheTarget)
{
    write(temp.path() + "/r.docx", "mine");
    const QString source = finish(1, "r.docx", false, "new");
    EXPECT_EQ(source, temp.path() + "/r (1).docx");
    EXPECT_EQ(read(temp.path() + "/r.docx"), "mine");
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked.back().request.suggestedName, "r.docx");
    // No percentage while the size was unknown; the finish tip.
    ASSERT_EQ(tips.tips.size(), 1u);
    EXPECT_EQ(tips.tips[0].first, QStringLiteral("已下载100%"));

    // Answering with an existing target replaces its contents, removes the waiting copy and shows
    // the success tip.
    const QString target = mine.path() + "/chosen.docx";
    write(target, "old");
    files.answer(target);
    EXPECT_EQ(read(target), "new");
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(tips.tips.back(), std::make_pair(QStringLiteral("导出完成"), QStringLiteral("success_icon")));
    // Only the chosen name is left in the folder, so replacing the target leaves no side file
    // behind it.
    EXPECT_EQ(QDir(mine.path()).entryList(QDir::Files), QStringList({"chosen.docx"}));
}

TEST_F(Ast4SaveFlow, CancelAndFailedCopyKeepTheDownloadAndTheUsersFile)
{
    // With an empty suggestion and a Word type the proposal is the stamp plus .docx, not the URL's
    // "f"; cancelling removes a link's download.
    const QString linked = finish(1, "", true, "abc");
    EXPECT_TRUE(linked.startsWith(temp.path()));
    EXPECT_EQ(files.asked.back().request.suggestedName, "17.docx");
    files.answer(std::nullopt);
    EXPECT_FALSE(QFile::exists(linked)); // a link's download goes with its cancelled dialog

    // A target in a folder that doesn't exist makes the copy fail: the download keeps its bytes
    // for another try and the tip carries the error icon.
    const QString source = finish(2, "r.docx", false, "abc");
    const QString blocked = mine.path() + "/no-such-folder/r.docx";
    files.answer(blocked);
    EXPECT_EQ(read(source), "abc");
    EXPECT_EQ(tips.tips.back().second, QStringLiteral("error_icon"));

    // Saving over the user's file when the copy fails (the download went away meanwhile).
    const QString gone = finish(3, "g.docx", false, "abc");
    const QString users = mine.path() + "/mine.docx";
    write(users, "mine");
    QFile::remove(gone);
    files.answer(users);
    EXPECT_EQ(read(users), "mine");
    EXPECT_EQ(tips.tips.back().second, QStringLiteral("error_icon"));

    // A Failed report with a message raises an alert whose text includes that message.
    flow->destination({4, QUrl("https://x.example/g"), "image/png", "", false});
    flow->changed({4, platform::IAiWebHost::DownloadUpdate::State::Failed, 0, -1, {}, "network gone"});
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_TRUE(alerts.shown[0].message.contains("network gone"));
}

// What the user sees of one download: every tip comes with its picture, not an empty card.
using FinDownloadTips = Ast4SaveFlow;

// registerVoiceArtwork makes the named images resolvable; three tips follow, progress at 25.00%,
// finish and save, and each image name must resolve to a picture.
TEST_F(FinDownloadTips, ProgressFinishAndSaveTipsShowAPicture)
{
    using State = platform::IAiWebHost::DownloadUpdate::State;
    registerVoiceArtwork();
    const QString path = flow->destination({9, QUrl("https://x.example/f"), "image/png", "p.png", false});
    write(path, "png");
    flow->changed({9, State::Progress, 512, 2048, {}, {}});
    flow->changed({9, State::Finished, 2048, 2048, path, {}});
    files.answer(mine.path() + "/p.png");
    ASSERT_EQ(tips.tips.size(), 3u);
    EXPECT_EQ(tips.tips[0].first, QStringLiteral("已下载25.00%"));
    for (const auto &[text, image] : tips.tips)
        EXPECT_FALSE(namedImage(image).isNull()) << qPrintable(text) << " " << qPrintable(image);
}

// The Finished report names the user's file instead of the path the flow gave; the flow saves from
// its own path, leaves the named file untouched and removes its own after the save.
TEST_F(Ast4SaveFlow, FinishedReportNamingAnotherFileSavesTheDownloadAndLeavesThatFile)
{
    const QString users = mine.path() + "/mine.txt";
    write(users, "mine");
    const QString path = flow->destination({5, QUrl("https://x.example/f"), "image/png", "p.png", false});
    write(path, "png");
    flow->changed({5, platform::IAiWebHost::DownloadUpdate::State::Finished, 3, 3, users, {}});
    const QString target = mine.path() + "/chosen.png";
    files.answer(target);
    EXPECT_EQ(read(target), "png");
    EXPECT_EQ(read(users), "mine");
    EXPECT_FALSE(QFile::exists(path));
}

// A page that starts many downloads of one name: each its own file, one save dialog at
// a time, a bound on those waiting, and a dialog that goes with the page's window.
using GuardSaveFlow = Ast4SaveFlow;

// Thirty downloads all named r.png, even ids from links, each get their own path; dialogs come one
// at a time in finish order, so the nth answer receives download n's bytes.
TEST_F(GuardSaveFlow, SameNamedDownloadsEachKeepTheirOwnFileAndAreSavedInTurn)
{
    QTemporaryDir chosen;
    std::vector<QString> paths;
    for (quint32 id = 1; id <= 30; ++id)
        paths.push_back(flow->destination({id, QUrl("https://x.example/f"), "image/png", "r.png", id % 2 == 0}));
    for (quint32 id = 1; id <= 30; ++id) {
        write(paths[id - 1], QByteArray::number(id));
        flow->changed({id, platform::IAiWebHost::DownloadUpdate::State::Finished, 1, 1, paths[id - 1], {}});
    }
    for (size_t n = 1; n <= 30; ++n) {
        ASSERT_EQ(files.asked.size(), n);
        files.answer(chosen.filePath(QString::number(n)));
        EXPECT_EQ(read(chosen.filePath(QString::number(n))), QByteArray::number(qulonglong(n)));
    }
    // Once all thirty are saved the pending count is back at zero: kMaxPending new link downloads
    // are accepted and the next gets an empty path.
    for (quint32 id = 100; id < 100 + AiDownloadFlow::kMaxPending; ++id)
        ASSERT_FALSE(flow->destination({id, QUrl("https://x.example/g"), "image/png", "g.png", true}).isEmpty());
    EXPECT_TRUE(flow->destination({999, QUrl("https://x.example/g"), "image/png", "g.png", true}).isEmpty());
}

// With a real dialog parented to the page's window, destroying the window takes the modal dialog
// with it and leaves no modal widget open.
TEST_F(GuardSaveFlow, TheSaveDialogGoesUnansweredWithThePagesWindow)
{
    auto window = std::make_unique<QWidget>();
    DialogFilePicker picker(nullptr);
    flow = std::make_unique<AiDownloadFlow>(AiDownloadFlow::Deps{
        .tips = &tips, .files = &picker, .alerts = &alerts, .folder = temp.path(), .dialogParent = window.get()});
    const QString path = flow->destination({1, QUrl("https://x.example/f"), "image/png", "p.png", false});
    flow->changed({1, platform::IAiWebHost::DownloadUpdate::State::Finished, 1, 1, path, {}});
    ASSERT_TRUE(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
    window.reset();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A link's download waits for its save dialog in a folder of the user's alone: made 0700,
// its file 0600; a folder open to others, a link to one or another user's is refused.
using GuardLinkFolder = Ast4SaveFlow;

// flowIn rebuilds the flow on a given waiting folder; the 0x7077 mask keeps Qt's owner, group and
// other bits and drops the user bits, which on Unix repeat the owner's.
TEST_F(GuardLinkFolder, LinkDownloadsWaitInAFolderOfTheUsersAlone)
{
    const auto flowIn = [&](const QString &dir) {
        flow = std::make_unique<AiDownloadFlow>(
            AiDownloadFlow::Deps{.tips = &tips, .files = &files, .alerts = &alerts, .folder = dir});
    };
    const QString links = temp.path() + "/links", others = temp.path() + "/others", link = temp.path() + "/link";
    flowIn(links);
    const QString linked = finish(1, "r.docx", true, "abc");
    EXPECT_EQ(QFileInfo(links).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(QFileInfo(linked).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    files.answer(std::nullopt);
    // Cancelling the link's dialog leaves the waiting folder empty.
    EXPECT_EQ(QDir(links).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

    ::chmod(QFile::encodeName(links).constData(), 0755);
    QFile::link(root.path(), link);
    QStringList refused{links, link}, logged;
    const QByteArray other = QFile::encodeName(others);
    // Handing a folder to uid 65534 needs root, so that case is added only when running as root.
    if (::geteuid() == 0 && ::mkdir(other.constData(), 0700) == 0 && ::chown(other.constData(), 65534, 65534) == 0)
        refused << others; // 0700 and someone else's
    // The handler captures logged by reference, so it is cleared at the end to keep later logging
    // from writing into a destroyed list; each refused folder must log exactly one "download
    // refused" line.
    setWriteLogHandler([&](const QString &line) { logged << line; });
    for (const QString &dir : refused) {
        flowIn(dir);
        EXPECT_EQ(flow->destination({2, QUrl("https://x.example/f"), "image/png", "p.png", true}), QString());
        EXPECT_EQ(logged.filter("download refused: " + dir + " is").size(), 1) << qPrintable(dir);
    }
    setWriteLogHandler(nullptr);
}

// A download that failed leaves nothing where it waited, in the links' folder or the data root.
using EdgeSaveFlow = Ast4SaveFlow;

// For the page's and a link's download alike, a Failed report removes the partial file; id 7 is
// reused on the second pass after its failure.
TEST_F(EdgeSaveFlow, AFailedDownloadLeavesNothingWhereItWaited)
{
    for (const bool fromLink : {false, true}) {
        SCOPED_TRACE(fromLink ? "a link's" : "the page's");
        const QString path = flow->destination({7, QUrl("https://x.example/f"), "image/png", "p.png", fromLink});
        write(path, "part");
        flow->changed({7, platform::IAiWebHost::DownloadUpdate::State::Failed, 4, 9, path, "network gone"});
        EXPECT_FALSE(QFile::exists(path));
    }
}

// The page's files against the application's own: where the save dialog starts, what it
// refuses, and what is left of the downloads nobody saved.
using EdgeAiSave = Ast4SaveFlow;

TEST_F(EdgeAiSave, ADefaultSaveLandsInDownloadsThenWhereTheUserLastSaved)
{
    QTemporaryDir elsewhere;
    // Answers the open dialog with exactly what it proposed, directory plus suggested name, and
    // returns that directory.
    const auto saveAsProposed = [&] {
        const FilePicker::Request r = files.asked.back().request;
        files.answer(r.directory + QLatin1Char('/') + r.suggestedName);
        return r.directory;
    };
    finish(1, "r.docx", false, "one");
    EXPECT_EQ(saveAsProposed(), downloads.path());
    EXPECT_EQ(read(downloads.filePath("r.docx")), "one");
    // A save into Downloads leaves no copy in the data root.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList());
    // Saving a link's download elsewhere stores that folder, and a new flow on the same store
    // proposes it next time.
    finish(2, "s.docx", true, "two");
    files.answer(elsewhere.filePath("s.docx"));
    flow = std::make_unique<AiDownloadFlow>(deps); // the next run
    finish(3, "t.docx", false, "three");
    EXPECT_EQ(saveAsProposed(), elsewhere.path());
    // A remembered folder that is the data root is not proposed again; the dialog falls back to
    // Downloads.
    store.setValue(AiDownloadFlow::kSaveFolderKey, root.path()); // the application's own: not again
    finish(4, "u.docx", false, "four");
    EXPECT_EQ(saveAsProposed(), downloads.path());
}

// With downloadsDir cleared the flow takes the desktop's Downloads folder, which QStandardPaths
// reads on Linux from user-dirs.dirs under XDG_CONFIG_HOME; the variable is set only while the
// flow is built and the first dialog opens.
TEST_F(EdgeAiSave, WithNoFolderGivenTheDialogStartsInTheDesktopsDownloads)
{
    QTemporaryDir config;
    write(config.filePath("user-dirs.dirs"), "XDG_DOWNLOAD_DIR=\"" + QFile::encodeName(downloads.path()) + "\"\n");
    {
        const ScopedEnv configHome("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        deps.downloadsDir.clear();
        flow = std::make_unique<AiDownloadFlow>(deps);
        finish(1, "r.docx", false, "one");
    }
    EXPECT_EQ(files.asked.back().request.directory, downloads.path());
}

// Four targets inside the application's files, the last reaching the database through a symlink
// temp/data to the root, are each refused with the tip and the dialog opens again in Downloads:
// one first dialog plus four gives five.
TEST_F(EdgeAiSave, NothingIsSavedOverTheApplicationsOwnFiles)
{
    const QString database = root.path() + "/QXSqliteDataBase.sqlite";
    write(database, "the user's data");
    QFile::link(root.path(), temp.path() + "/data");
    finish(1, "QXSqliteDataBase.sqlite", false, "page's");
    for (const QString &target : {database, root.path() + "/preferences.ini", root.path() + "/Caches/PZLogs/x.log",
                                  temp.path() + "/data/QXSqliteDataBase.sqlite"}) {
        files.answer(target);
        EXPECT_EQ(tips.tips.back(), std::make_pair(QStringLiteral("不能保存到应用自己的文件夹，请选择其他位置"),
                                                   QStringLiteral("error_icon")));
        EXPECT_EQ(files.asked.back().request.directory, downloads.path()); // asked again
    }
    EXPECT_EQ(files.asked.size(), 5u);
    // After the refusals the database is unchanged, no preferences file was made and no save
    // folder was remembered.
    EXPECT_EQ(read(database), "the user's data");
    EXPECT_FALSE(QFile::exists(root.path() + "/preferences.ini"));
    EXPECT_FALSE(store.contains(AiDownloadFlow::kSaveFolderKey));
}

// Cancelling removes both kinds of download; then ids 2 running, 3 with a failed copy, 4 in its
// dialog and 5 waiting behind it must all vanish when the flow is destroyed.
TEST_F(EdgeAiSave, UnsavedDownloadsGoOnCancelAndWithTheWindowWhereverTheyWaited)
{
    for (const bool fromLink : {false, true}) {
        const QString path = finish(1, "c.docx", fromLink, "page's");
        files.answer(std::nullopt);
        EXPECT_FALSE(QFile::exists(path)) << fromLink;
    }
    // Gone with one running, one whose copy failed, one in its dialog and one waiting.
    flow->destination({2, QUrl("https://x.example/r"), "image/png", "r.png", true});
    const QString failed = finish(3, "f.docx", false, "page's");
    files.answer(mine.path() + "/no-such-folder/f.docx");
    EXPECT_EQ(read(failed), "page's"); // the user may try again while the window is open
    finish(4, "d.docx", false, "page's");
    finish(5, "w.docx", true, "page's");
    flow.reset();
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList());
}

// With the waiting folder made 0755 a link download is refused: destination returns an empty path
// and one failure tip starting with the error prefix is shown.
TEST_F(EdgeAiSave, ALinkDownloadRefusedForItsFolderShowsTheFailureTip)
{
    ::chmod(QFile::encodeName(temp.path()).constData(), 0755);
    EXPECT_EQ(flow->destination({1, QUrl("https://x.example/f"), "image/png", "p.png", true}), QString());
    ASSERT_EQ(tips.tips.size(), 1u);
    EXPECT_TRUE(tips.tips[0].first.startsWith(QStringLiteral("导出失败，error="))) << qPrintable(tips.tips[0].first);
}

// Failed downloads count no more against the bound: the next one is taken.
TEST_F(EdgeAiSave, DownloadsThatKeepFailingRaiseOneAlertAtATime)
{
    // kMaxPending downloads each fail with a 70000-character message; only one alert is open at a
    // time, so answering it at id 20 lets exactly one more appear, giving two in all.
    for (quint32 id = 1; id <= AiDownloadFlow::kMaxPending; ++id) {
        flow->destination({id, QUrl("https://x.example/f"), "image/png", "f.png", false});
        flow->changed({id, platform::IAiWebHost::DownloadUpdate::State::Failed, 0, -1, {}, QString(70000, 'e')});
        if (id == 20)
            alerts.answer(0);
    }
    ASSERT_EQ(alerts.count(), 2);
    // The alert text is cut to under 1000 characters however long the message.
    EXPECT_LT(alerts.shown[0].message.size(), 1000);
    // Failed downloads no longer count against the bound, so a new one is still accepted after
    // kMaxPending failures.
    EXPECT_FALSE(flow->destination({99, QUrl("https://x.example/g"), "image/png", "g.png", false}).isEmpty());
}

// Names that would hide the file in its folder, show it as another, or name none.
TEST(Edge2DownloadRules, NamesNeverBeginWithADotAndDotsAloneTakeTheFallback)
{
    // Each leading dot becomes an underscore ("..x.docx" gives "__x.docx"), surrounding spaces go
    // first, and names of dots alone take the fallback: the URL's name, the stamp plus an image
    // extension, or "download".
    const QUrl notes("https://x.example/files/notes.md");
    const struct {
        QString suggested, mime;
        QUrl url;
        QString name;
    } rows[] = {
        {".bashrc", "", notes, "_bashrc"},
        {"..x.docx", "", notes, "__x.docx"},
        {" .hidden ", "", notes, "_hidden"},
        {"a/.profile", "", notes, "_profile"},
        {"...", "text/markdown", notes, "notes.md"},
        {"...", "image/png", notes, "17.png"},
        {"..", "", QUrl("https://x.example/"), "download"},
        {"", "", QUrl("https://x.example/.ssh/.config"), "_config"},
        {"", "", QUrl("https://x.example/..."), "download"},
        // Marks that would show the name backwards, or part of it, in the dialog.
        {QString::fromUtf8("\u202Egnp.exe"), "", notes, "_gnp.exe"},
        {QString::fromUtf8("a\u202A\u202B\u202C\u202D.txt"), "", notes, "a____.txt"},
        {QString::fromUtf8("\u2066\u2067\u2068\u2069x\u200E\u200F\u061C"), "", notes, "____x___"},
        {"", "", QUrl("https://x.example/%E2%80%AEfdp.exe"), "_fdp.exe"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(downloadFileName(r.suggested, r.mime, r.url, "17"), r.name) << r.suggested.toStdString();
}

// The files the flow makes, whatever the engine and the page do: one for a download the
// engine starts again, a bound on all of them, none left on disk when no one can save
// them, and what a killed run left gone at the next start.
using Edge2AiDownloads = Ast4SaveFlow;

TEST_F(Edge2AiDownloads, ADownloadTheEngineStartsAgainKeepsItsFileAndTheBoundCountsFiles)
{
    // The engine starting id 1 again gets the same path each time and only one file, p.png,
    // exists; destination alone creates the file.
    const QString first = flow->destination({1, QUrl("https://x.example/p"), "image/png", "p.png", false});
    for (int attempt = 2; attempt <= 6; ++attempt)
        EXPECT_EQ(flow->destination({1, QUrl("https://x.example/p"), "image/png", "p.png", false}), first);
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList({"p.png"}));
    // One whose copy failed keeps its file while the window is open.
    const QString kept = finish(2, "k.docx", false, "page's");
    files.answer(mine.path() + "/no-such-folder/k.docx");
    ASSERT_TRUE(QFile::exists(kept));
    for (quint32 id = 3; id <= AiDownloadFlow::kMaxPending; ++id)
        ASSERT_FALSE(flow->destination({id, QUrl("https://x.example/g"), "image/png", "g.png", id % 2 == 0}).isEmpty());
    EXPECT_TRUE(flow->destination({99, QUrl("https://x.example/g"), "image/png", "g.png", false}).isEmpty());
    // An id already known gets its path even at the bound; destroying the flow then leaves both
    // folders empty.
    EXPECT_EQ(flow->destination({1, QUrl("https://x.example/p"), "image/png", "p.png", false}), first);
    flow.reset();
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList());
}

// Without a file picker nobody can save, so a finished download is removed at once for either
// kind.
TEST_F(Edge2AiDownloads, WithNoFilePickerAFinishedDownloadGoesAtOnce)
{
    deps.files = nullptr;
    flow = std::make_unique<AiDownloadFlow>(deps);
    for (const bool fromLink : {false, true}) {
        const QString path = finish(1, "r.docx", fromLink, "page's");
        EXPECT_FALSE(QFile::exists(path)) << fromLink;
    }
}

TEST_F(Edge2AiDownloads, WhatAKilledRunLeftGoesAtTheNextStartAndNothingElse)
{
    // Left as a killed run would: a running download's file with the engine's ".download" partial
    // beside it, a link's waiting download, and the user's own file in mine.
    const QString running = flow->destination({1, QUrl("https://x.example/r"), "image/png", "r.png", false});
    write(running + ".download", "the engine's");
    finish(2, "w.docx", true, "page's");
    write(mine.filePath("u.docx"), "mine");
    // A link put in the folder's place is not emptied; the folder is, a link in it as a link.
    ASSERT_TRUE(QFile::link(temp.path(), root.path() + "/waiting") && QFile::link(mine.path(), temp.filePath("docs")));
    // empty() on a symlink standing for the folder removes nothing and returns -1; on the real
    // folder it removes four entries, r.png, its partial, w.docx and the docs link as a link, so
    // the user's file behind it survives.
    EXPECT_EQ(AiWaitingFolder::empty(root.path() + "/waiting"), -1);
    EXPECT_EQ(AiWaitingFolder::empty(temp.path()), 4);
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(read(mine.filePath("u.docx")), "mine");
}

// The flow's own removals reach only into the folder downloads wait in, never through a
// link standing for it; what the user saves gets the mode any file they save gets.
using Edge3AiDownloads = Ast4SaveFlow;

TEST_F(Edge3AiDownloads, RemovalsStayInTheWaitingFolderAndSavedFilesFollowTheUmask)
{
    using State = platform::IAiWebHost::DownloadUpdate::State;
    // Saved files get 0666 less the umask: 022 gives 0644, 027 gives 0640; the old umask is
    // restored right after the save so the rest of the run is unaffected.
    for (const mode_t mask : {mode_t(022), mode_t(027)}) {
        const mode_t before = ::umask(mask);
        finish(1, "s.docx", false, "page's");
        files.answer(mine.filePath("s.docx"));
        ::umask(before);
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(mine.filePath("s.docx")).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    }
    // One cancelled, one failed, one running when the window closes; meanwhile the
    // folder they waited in gave way to a link to a folder of the user's with files of
    // the same names.
    deps.folder = temp.filePath("waiting");
    flow = std::make_unique<AiDownloadFlow>(deps);
    finish(2, "c.docx", false, "page's");
    flow->destination({3, QUrl("https://x.example/f"), "image/png", "f.png", false});
    flow->destination({4, QUrl("https://x.example/w"), "image/png", "w.png", true});
    ASSERT_TRUE(QDir(temp.path()).rename("waiting", "was") && QFile::link(mine.path(), deps.folder));
    const QStringList names{"c.docx", "f.png", "w.png", "w.png.download"};
    for (const QString &name : names)
        write(mine.filePath(name), "mine");
    // Cancel, failure and destruction must each leave the user's files untouched, so removals
    // don't follow the link standing for the waiting folder.
    files.answer(std::nullopt);
    flow->changed({3, State::Failed, 0, -1, {}, "gone"});
    flow.reset();
    for (const QString &name : names)
        EXPECT_EQ(read(mine.filePath(name)), "mine") << qPrintable(name);
}

// The application laid out as on a desktop: its data, preferences and caches in the
// user's folders apart from one another, the session's autostart and runtime folders;
// the flow built as the AI window builds it.
class Edge2AiSave : public ::testing::Test {
protected:
    // Builds the flow as the AI window does, taking the waiting folder from the controller; the
    // ScopedEnv members are set before this body runs, so that folder is computed under the temp
    // home's variables.
    Edge2AiSave()
    {
        // The runtime folder is made 0700 before the flow is built.
        for (const char *dir : {"data", "config", "cache", "runtime", "Downloads"})
            QDir(home.path()).mkpath(dir);
        ::chmod(at("runtime").constData(), 0700);
        AiDownloadFlow::Deps deps;
        deps.tips = &tips;
        deps.files = &files;
        deps.folder = QXAIWebWindowController::waitingDownloadFolder();
        deps.store = &store;
        deps.downloadsDir = downloads;
        flow = std::make_unique<AiDownloadFlow>(deps);
    }
    // home is declared before the ScopedEnv members that call this in their initialisers, so it
    // exists when they read it.
    QByteArray at(const char *name) const { return QFile::encodeName(home.filePath(name)); }
    // Its log's folder and its helper's link folder, as a run makes them.
    QString made(const QString &folder) const
    {
        EXPECT_TRUE(QDir().mkpath(folder)
                    && QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return folder;
    }

    QTemporaryDir home;
    ScopedEnv dataDir{"QX_DATA_DIR", ""};
    ScopedEnv dataHome{"XDG_DATA_HOME", at("data")}, configHome{"XDG_CONFIG_HOME", at("config")},
        cacheHome{"XDG_CACHE_HOME", at("cache")}, runtimeDir{"XDG_RUNTIME_DIR", at("runtime")};
    const QString downloads = home.filePath("Downloads");
    CallLog log;
    FakePopupTips tips{log};
    ScriptedFilePicker files;
    MemoryKeyValueStore store;
    std::unique_ptr<AiDownloadFlow> flow;
};

TEST_F(Edge2AiSave, NothingIsSavedAmongTheApplicationsFilesWhereverADesktopKeepsThem)
{
    // The preferences, logs and autostart folders are checked to lie outside the data root, so
    // each refusal below is tested on its own rather than through the root.
    const QString data = made(DataPaths::dataRoot()), autostart = made(DataPaths::autostartFolder());
    const QString preferences = made(QFileInfo(DataPaths::preferenceFile()).absolutePath());
    const QString logs = made(DataPaths::cacheRoot() + "/PZLogs");
    const QString helper = made(home.filePath("runtime/quorvex-aiweb-Ab12Cd"));
    for (const QString &apart : {preferences, logs, autostart})
        ASSERT_FALSE(apart.startsWith(data)) << qPrintable(apart);
    const QString entry = autostart + "/com.quorvex.HelperApp.desktop";
    write(entry, "[Desktop Entry]\n");
    write(preferences + "/preferences.ini", "mine");
    QFile::link(autostart, home.filePath("starts"));
    const QString source = finishIn(*flow, 1, "r.desktop", false, "page's");
    const struct {
        QString target;
        const char *what;
    } refused[] = {
        {data + "/QXSqliteDataBase.sqlite", "the database"},
        {preferences + "/preferences.ini", "the preferences"},
        {logs + "/x.log", "a log"},
        {entry, "the application's autostart entry"},
        {autostart + "/r.desktop", "another autostart entry"},
        {home.filePath("starts/r.desktop"), "a link to the autostart folder"},
        {helper + "/link", "the web helper's link"},
        {QXAIWebWindowController::waitingDownloadFolder() + "/r.desktop", "the folder downloads wait in"},
    };
    // Each refused target gives the tip, exactly one new dialog and a start in Downloads.
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        const size_t asked = files.asked.size();
        files.answer(r.target);
        EXPECT_EQ(tips.tips.back().first, QStringLiteral("不能保存到应用自己的文件夹，请选择其他位置"));
        ASSERT_EQ(files.asked.size(), asked + 1);
        EXPECT_EQ(files.asked.back().request.directory, downloads);
    }
    EXPECT_EQ(QDir(autostart).entryList(QDir::Files), QStringList({"com.quorvex.HelperApp.desktop"}));
    EXPECT_EQ(read(entry), "[Desktop Entry]\n");
    EXPECT_EQ(read(preferences + "/preferences.ini"), "mine");
    // A folder whose name only begins with the data root's is the user's.
    const QString old = made(data + "-old");
    files.answer(old + "/r.desktop");
    EXPECT_EQ(read(old + "/r.desktop"), "page's");
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(tips.tips.back().second, QStringLiteral("success_icon"));
}

// A remembered folder that belongs to the application is deleted from the store and the dialog
// opens in Downloads; each round is cancelled so the next starts with no dialog open.
TEST_F(Edge2AiSave, AFolderRememberedAmongTheApplicationsIsDroppedAndTheDialogStartsInDownloads)
{
    const QString helper = made(home.filePath("runtime/quorvex-aiweb-Ab12Cd"));
    for (const QString &remembered : {made(DataPaths::autostartFolder()), helper, made(DataPaths::cacheRoot())}) {
        SCOPED_TRACE(qPrintable(remembered));
        store.setValue(AiDownloadFlow::kSaveFolderKey, remembered);
        finishIn(*flow, 1, "r.docx", false, "page's");
        EXPECT_EQ(files.asked.back().request.directory, downloads);
        EXPECT_FALSE(store.contains(AiDownloadFlow::kSaveFolderKey));
        files.answer(std::nullopt);
    }
}
