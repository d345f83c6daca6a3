// The audio-file transcription page over a temporary job table, a recording speech
// service and the page world's pickers and alerts; and once end to end through the
// real speech service to the local speech server, with a WAV that espeak-ng speaks.
#include "DarkInk.h"
#include "FakeDesktop.h"
#include "LocalSpeechServer.h"
#include "PageWorld.h"
#include "ScopedUserInfoData.h"
#include "TempDataRoot.h"

#include "QXBLEMouseCommandManager.h"
#include "QXHidCommandManager.h"
#include "QXLanguageManager.h"
#include "QXMouseCommandManager.h"
#include "QXTransferAudioView.h"
#include "asr/QXAudioFileTranscription.h"
#include "asr/QXWebApiAsrService.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/QXTextField.h"
#include "drawing/KitAppearance.h"
#include "sqlite/WQSSqliteOperation.h"
#include "views/RWProgressView.h"
#include "views/RowList.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The job table's name as a QString, shared by the insert, listing and row-reading helpers so that
// every query reaches the table the page itself creates.
const QString kTable = QString::fromLatin1(QXTransferAudioView::kTableName);

// Records what the page asks of the speech service, in order.
struct RecordingSpeech : IAsrService {
    // One entry per request, in call order; the transferAudio seam in deps() appends its
    // "transfer:" entries to this same list, so one list shows queueing and starting in sequence.
    QStringList calls;
    // Only the transfer flag is kept and the result block is dropped, so no result ever comes back
    // through this fake; the tests finish jobs by calling the page's end handler themselves.
    void beginAsrIsTransferAudio(bool transfer, ResultBlock) override
    {
        calls << QStringLiteral("begin:%1").arg(transfer);
    }
    void endAsr() override {}
    void cancelAsr() override {}
    // The page's own registration (each cell registers itself too).
    void addStatusListener(ISpeechStatusListener *l) override
    {
        // Cells register as listeners too, so only the page counts; otherwise the number of "add"
        // entries would grow with the number of listed rows.
        if (dynamic_cast<QXTransferAudioView *>(l))
            calls << QStringLiteral("add");
    }
    void removeStatusListener(ISpeechStatusListener *) override {}
    // Always reports a closed socket.
    bool isSocketOpen() const override { return false; }
};

// Members are built in declaration order, so root, world, table, speech, revealer and sent exist
// before page is built from deps(); declaring page earlier would hand it pointers to unbuilt
// members.
class Cmd6Transfer : public ::testing::Test {
protected:
    QXTransferAudioView::Deps deps()
    {
        QXTransferAudioView::Deps d;
        d.speech = &speech;
        // Stands in for handing the file to the speech service: it logs the output path into the
        // shared call list and copies the job so a test can compare it with the page's current
        // model.
        d.transferAudio = [this](const QString &path, const QXTransferAudioModel &job) {
            speech.calls << QStringLiteral("transfer:") + path;
            sent = job;
        };
        d.table = &table;
        d.state = &world.state();
        d.errors = &world.ports;
        d.files = &world.files;
        d.revealer = &revealer;
        d.root = root.path();
        // The page reads time from the scheduler's clock, which is why job ids and update times
        // below can be compared with exact strings.
        d.clock = &world.scheduler.clock();
        return d;
    }
    // The output folder under the temporary root; the start button creates it, and transcript
    // names are checked against it.
    QString folder() const { return root.file(QStringLiteral("TransferAudio")); }
    // Opening for writing creates an empty file, and the temporary QFile closes it at once;
    // existence is all the tests need.
    static void touch(const QString &path) { QFile(path).open(QIODevice::WriteOnly); }
    QList<QXTransferAudioModel> rows() { return table.selectAllDataBaseWithtableName<QXTransferAudioModel>(kTable); }
    // Keeps only the alert lines for errors, so the page's other logged calls do not disturb the
    // comparisons.
    QStringList errors() { return world.log.calls.filter(QStringLiteral("showErrorMsg")); }

    TempDataRoot root;
    PageWorld world;
    WQSSqliteOperation table{root.file(QStringLiteral("jobs.sqlite"))};
    RecordingSpeech speech;
    FakeFileRevealer revealer;
    QXTransferAudioModel sent;
    QXTransferAudioView page{deps()};
};

// The folder line in the interface language down to its comma: a word or a comma
// written into the code would read the same in every language.
TEST(LegibleTransferLine, TheFolderLineReadsInTheInterfaceLanguage)
{
    // Each row pairs a language index with the exact expected line, that language's comma
    // included.
    const struct {
        quint64 language;
        QString line;
    } rows[] = {
        {0, "默认存储路径为文档,"},
        {6, "مكان الحفظ الافتراضي: المستندات،"},
        {7, "Standardordner: Dokumente,"},
    };
    for (const auto &row : rows) {
        // Scoped per row, so one row's language setting is gone before the next row sets its own.
        ScopedUserInfoData data;
        data.languages().setUiLanguageIndex(row.language);
        // Empty Deps are enough here: only the label text is read, and it is built from the
        // language active at construction.
        QXTransferAudioView page({});
        EXPECT_EQ(page.defaultPathLabel()->text().toStdString(), row.line.toStdString()) << row.language;
    }
    // A transcript's path is the user's text: it starts at the left in Arabic too.
    QXTransferAudioCellView cell(nullptr, nullptr, nullptr);
    // Right to left as in Arabic; the name label must still start a Latin path at its left edge.
    cell.setLayoutDirection(Qt::RightToLeft);
    cell.resize(500, 30);
    QXTransferAudioModel job;
    job.path = QStringLiteral("/home/u/notes.txt");
    cell.setModel(job);
    QXLabel *name = cell.nameTextField();
    // Black text on white gives darkInk clear ink to find; the found ink must begin within 8
    // pixels of the label's left side.
    name->setTextColor(Qt::black);
    qxFillBackground(name, Qt::white);
    EXPECT_LT(darkInk(name->grab().toImage(), name->rect(), 128).left(), 8);
}

TEST_F(Cmd6Transfer, ListingKeepsTranscriptsThatExistAndTheRunningJob)
{
    EXPECT_TRUE(page.dataArray().isEmpty()) << "a fresh database lists nothing";
    QCoreApplication::processEvents(); // the table is made on the next turn
    const auto row = [](const char *id, const QString &path, int status) {
        QXTransferAudioModel m;
        m.idStr = QString::fromLatin1(id), m.path = path, m.status = status;
        return m;
    };
    // Only a.txt exists on disk: row 1 keeps a transcript, row 2 points at a missing file and must
    // be dropped from the listing.
    touch(root.file("a.txt"));
    table.insertDataBaseWithtableName(kTable, row("1", root.file("a.txt"), 1), nullptr);
    table.insertDataBaseWithtableName(kTable, row("2", root.file("gone.txt"), 1), nullptr);
    page.startTransferAudio(); // running, its transcript not written yet
    // Row 8's file is never created and it is not the running job, so it is left out too.
    table.insertDataBaseWithtableName(kTable, row("8", root.file("other.txt"), 0), nullptr);
    page.getTransferList();
    // Expected: row 1, then the running job, whose cell shows the progress button instead of the
    // open button.
    ASSERT_EQ(page.dataArray().size(), 2);
    EXPECT_EQ(page.dataArray()[0].idStr, "1");
    EXPECT_EQ(page.dataArray()[1].idStr, page.currentTransferAudioModel()->idStr);
    EXPECT_TRUE(page.cell(1)->progressBtn()->isVisibleTo(page.cell(1)));
    EXPECT_FALSE(page.cell(1)->openBtn()->isVisibleTo(page.cell(1)));
}

TEST_F(Cmd6Transfer, ButtonsAskForAPathAndPrepareWhereTheAudioGoes)
{
    page.startTransferBtnClicked();
    page.saveAsBtnClicked();
    // With an empty path field both buttons raise the same alert, once each.
    EXPECT_EQ(errors(), QStringList(2, QStringLiteral("showErrorMsg(请输入音频路径…,)")));

    page.pathTextField()->setText(QStringLiteral("/home/u/a.b.mp3"));
    page.saveAsBtnClicked();
    ASSERT_EQ(world.files.asked.size(), 1u);
    // The save dialog suggests the audio's whole file name, every dot kept.
    EXPECT_EQ(world.files.asked[0].request.suggestedName, "a.b.mp3");
    // No answer models a cancelled dialog.
    world.files.answer(std::nullopt);
    EXPECT_EQ(page.outputPath(), "") << "a cancelled dialog changes nothing";

    page.startTransferBtnClicked();
    // With no chosen output the start button makes the folder and picks <name>.wav, the name cut
    // at the first dot: "a.b.mp3" gives "a.wav".
    EXPECT_EQ(page.outputPath(), QDir(folder()).filePath("a.wav"));
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_TRUE(speech.calls.isEmpty()) << "the start button only prepares";

    // A path answered in the dialog replaces the default.
    page.saveAsBtnClicked();
    world.files.answer(QStringLiteral("/tmp/out.wav"));
    EXPECT_EQ(page.outputPath(), "/tmp/out.wav");
    page.startTransferAudio();
    // While a job runs, the start button only raises the busy alert.
    page.startTransferBtnClicked();
    EXPECT_EQ(errors().last(), "showErrorMsg(正在转写,请稍后...,)");
}

TEST_F(Cmd6Transfer, TranscriptNamesTakeTheFirstFreeNumber)
{
    QDir().mkpath(folder());
    const QDir dir(folder());
    // Each row: the audio path, the transcripts already present, and the name expected; ".wav" has
    // an empty base, so with ".txt" taken the next free name is "_1.txt".
    const struct {
        const char *audio;
        QStringList existing;
        const char *transcript;
    } rows[] = {
        {"/x/B.wav", {}, "B.txt"},
        {"/x/B.wav", {"B.txt"}, "B_1.txt"},
        {"/x/B.wav", {"B.txt", "B_1.txt"}, "B_2.txt"},
        {"/x/a.b.c.mp3", {}, "a.txt"},
        {"/x/noext", {}, "noext.txt"},
        {"/x/.wav", {".txt"}, "_1.txt"},
        {"/x/录音 1.mp3", {}, "录音 1.txt"},
    };
    for (const auto &row : rows) {
        // Hidden files are listed too, because a leftover ".txt" counts as hidden on Unix and
        // would otherwise survive into the next row.
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(name));
        for (const QString &name : row.existing)
            touch(dir.filePath(name));
        EXPECT_EQ(QXTransferAudioView::transcriptPath(folder(), QString::fromUtf8(row.audio)),
                  dir.filePath(QString::fromUtf8(row.transcript)))
            << row.audio;
    }
}

TEST_F(Cmd6Transfer, AJobEndsOnlyWithItsOwnTranscription)
{
    QCoreApplication::processEvents();
    page.pathTextField()->setText(QStringLiteral("/x/B.mp3"));
    page.startTransferBtnClicked();
    page.startTransferAudio();
    // The page registers, the file is queued through the transferAudio seam, and only then does
    // recognition begin, with true printed as 1.
    EXPECT_EQ(speech.calls, (QStringList{"add", "transfer:" + page.outputPath(), "begin:1"}))
        << "the file is queued before the recognition starts";
    // The shared record status changes while the transfer runs and goes back to 0 when the job
    // ends.
    EXPECT_EQ(world.state().recordStatus(), 2);
    const QXTransferAudioModel job = *page.currentTransferAudioModel();
    EXPECT_EQ(sent, job);
    EXPECT_EQ(job.idStr, "1767268800");
    EXPECT_EQ(job.updateTime, "2026-01-01 12:00:00");

    QXTransferAudioCellView *cell = page.cell(0);
    ASSERT_TRUE(cell);
    // Reports carrying another id, or an empty id, must be ignored, so the bar stays at 0; only
    // the job's own id moves it to 0.5.
    QXTransferAudioModel other = job;
    other.idStr = QStringLiteral("1");
    cell->speechManagerRecognitionUpdateTransferProgress(0.3, other);
    other.idStr = QString();
    cell->speechManagerRecognitionUpdateTransferProgress(0.3, other);
    EXPECT_EQ(cell->progressBtn()->progress(), 0);
    cell->speechManagerRecognitionUpdateTransferProgress(0.5, job);
    EXPECT_EQ(cell->progressBtn()->progress(), 0.5);

    // A live recognition's end, and another job's, leave the job running.
    page.speechManagerRecognitionStatusChangeEndAsr(QStringLiteral("spoken"), true, nullptr);
    // A null job stands for a live recognition; the untouched path field shows that neither end
    // reset the page.
    page.speechManagerRecognitionStatusChangeEndAsr(QStringLiteral("spoken"), true, &other);
    EXPECT_TRUE(page.currentTransferAudioModel());
    EXPECT_EQ(page.pathTextField()->text(), "/x/B.mp3");

    // Only the job's own successful end writes the heading line and the text as UTF-8, stores the
    // result in its row, and clears the job, the paths and the record status.
    page.speechManagerRecognitionStatusChangeEndAsr(QStringLiteral("你好"), true, &job);
    QFile transcript(*job.path);
    ASSERT_TRUE(transcript.open(QIODevice::ReadOnly));
    EXPECT_EQ(transcript.readAll(), QStringLiteral("识别结果\n你好").toUtf8());
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0].status, 1);
    EXPECT_EQ(rows()[0].result, "你好");
    EXPECT_FALSE(page.currentTransferAudioModel());
    EXPECT_EQ(page.outputPath(), "");
    EXPECT_EQ(page.pathTextField()->text(), "");
    EXPECT_EQ(world.state().recordStatus(), 0);
    EXPECT_TRUE(page.cell(0)->openBtn()->isVisibleTo(page.cell(0)));
    // The open button hands the transcript's path to the revealer.
    page.cell(0)->openBtnClicked();
    EXPECT_EQ(revealer.revealed, QStringList{*job.path});

    // A second job in the same second gets the next second; its end leaves the first row.
    world.state().setRecordStatus(2);
    // The clock has not moved, so the id is bumped by one to stay unique.
    page.startTransferAudio();
    const QXTransferAudioModel second = *page.currentTransferAudioModel();
    EXPECT_EQ(second.idStr, "1767268801");
    // A failed end still updates its own row, with status 2, and leaves the first row's result
    // alone.
    page.speechManagerRecognitionStatusChangeEndAsr(QString(), false, &second);
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(rows()[0].result, "你好");
    EXPECT_EQ(rows()[1].status, 2);
    // With no job running an end report changes nothing.
    page.pathTextField()->setText(QStringLiteral("/x/C.mp3"));
    // The path field keeping its text shows the report was ignored.
    page.speechManagerRecognitionStatusChangeEndAsr(QStringLiteral("x"), true, &second);
    EXPECT_EQ(page.pathTextField()->text(), "/x/C.mp3");
}

// Through the real speech service: the WAV goes out in chunks, progress reaches the
// cell, and the server's text ends up in the transcript.
TEST(Cmd6TransferEndToEnd, ASpokenFileBecomesATranscript)
{
    // Needs espeak-ng on the PATH; its exit code must be 0.
    TempDataRoot root;
    PageWorld world;
    const QString wav = root.file(QStringLiteral("spoken.wav"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("espeak-ng"), {"-w", wav, "hello world"}), 0) << "espeak-ng";
    // Real language and device managers, sharing one key state, are what the real speech service
    // is built from.
    QXLanguageManager languages{world.data.store()};
    VoiceKeyState keys;
    QXHidCommandManager hid{DeviceSeams{&keys}};
    QXBLEMouseCommandManager ble{nullptr, nullptr, DeviceSeams{&keys}};
    QXMouseCommandManager facade{hid, ble};
    LocalSpeechServer server;
    // The server answers the end of the stream with the final text, then an empty last reply.
    server.onEnd({LocalSpeechServer::reply("FIN", "hello world"), LocalSpeechServer::reply("LAST", "")});
    QXWebApiAsrService::Deps speechDeps;
    speechDeps.state = &world.state();
    speechDeps.languages = &languages;
    speechDeps.device = &facade;
    speechDeps.keys = &keys;
    speechDeps.serviceBase = server.base();
    QXWebApiAsrService speech(std::move(speechDeps));
    WQSSqliteOperation table{root.file(QStringLiteral("jobs.sqlite"))};
    FakeFileRevealer revealer;
    QXTransferAudioView::Deps deps;
    deps.speech = &speech;
    // Here the file goes to the service's own file transcription instead of a recording fake.
    deps.transferAudio = [&speech](const QString &path, const QXTransferAudioModel &job) {
        speech.fileTranscription().transferAudioWithFilePath(path, job);
    };
    deps.table = &table;
    deps.state = &world.state();
    deps.files = &world.files;
    deps.revealer = &revealer;
    deps.root = root.path();
    deps.clock = &world.scheduler.clock();
    QXTransferAudioView page(std::move(deps));
    // Lets the page create its table.
    QCoreApplication::processEvents();

    page.pathTextField()->setText(wav);
    // The dialog answers with the spoken file's own path, so that WAV becomes the output path.
    page.saveAsBtnClicked();
    world.files.answer(wav);
    page.startTransferAudio();
    // Read now, because the current model is cleared when the job ends.
    const QString transcript = *page.currentTransferAudioModel()->path;
    double seen = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Each poll advances the fake scheduler by 40 so the chunked sending moves on; the
            // highest progress seen is kept, and polling stops once no job runs or 10000 ms pass.
            world.scheduler.advance(40);
            if (page.cell(0))
                seen = std::max(seen, page.cell(0)->progressBtn()->progress());
            return !page.currentTransferAudioModel();
        },
        10000));
    // Progress must reach exactly 1.0.
    EXPECT_EQ(seen, 1.0);
    QFile file(transcript);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("识别结果\nhello world"));
    // The bytes the server received must match the file size.
    EXPECT_EQ(QFileInfo(wav).size(), server.audio().size()) << "the whole file went out";
    EXPECT_EQ(world.state().recordStatus(), 0);
}

} // namespace
