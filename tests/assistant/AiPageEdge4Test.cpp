// What the AI page's log and save flow account for: every message a page posts once in
// the log, and a waiting file saved as it was when the save began, however it grows.
#include "FakeNeighbours.h"
#include "KeyValueStore.h"
#include "RecordingAlertPresenter.h"
#include "ScriptedFilePicker.h"
#include "TempDataRoot.h"
#include "aiweb/AiDownloadFlow.h"
#include "aiweb/AiMessageHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

constexpr qint64 kHour = 3600 * 1000;

// A page posting three kinds faster than their back-off for hours: lines left out by
// the budget stand for others of their kind too, and the next line let through counts
// them all, so each message is written, or counted once in a "(N more unlogged)" or in
// an "N left out".
TEST(Edge4AiLog, EveryMessageIsWrittenOrCountedOnce)
{
    aiweb::ScriptMessageLog log;
    const QString text(500, QChar(0x4e2d)); // some 1.5 KB a line
    static const QRegularExpression leftOut(QStringLiteral(": (\\d+) left out$"));
    static const QRegularExpression unlogged(QStringLiteral(" \\((\\d+) more unlogged\\)$"));
    qint64 posted = 0, counted = 0, leftOutLines = 0;
    const auto post = [&](const char *kind, const QString &line, qint64 ms) {
        ++posted;
        for (const QString &written : log.lines(QLatin1String(kind), line, ms)) {
            if (const auto m = leftOut.match(written); m.hasMatch()) {
                counted += m.captured(1).toLongLong();
                ++leftOutLines;
                continue;
            }
            const auto m = unlogged.match(written);
            counted += 1 + (m.hasMatch() ? m.captured(1).toLongLong() : 0);
        }
    };
    for (qint64 ms = 0; ms < 3 * kHour; ms += 700)
        for (const char *kind : {"a", "b", "c"})
            post(kind, text, ms);
    // Quiet past the hour and every kind's wait: the next line of each carries the rest.
    for (const char *kind : {"a", "b", "c"})
        post(kind, QStringLiteral("x"), 5 * kHour);
    EXPECT_GT(leftOutLines, 2);
    EXPECT_EQ(counted, posted);
}

// The engine, or whatever else writes in the waiting folder, still appending to a file
// while it is saved: the copy takes what the file held when the save began, and ends.
TEST(Edge4SaveFlow, AFileStillGrowingIsSavedAsItWasWhenTheSaveBegan)
{
    TempDataRoot root;
    QTemporaryDir waiting, mine;
    CallLog calls;
    FakePopupTips tips{calls};
    ScriptedFilePicker files;
    RecordingAlertPresenter alerts;
    MemoryKeyValueStore store;
    AiDownloadFlow flow({&tips, &files, &alerts, waiting.path(), {}, nullptr, &store, mine.path(), nullptr});
    const QString path = flow.destination({1, QUrl("https://x.example/f"), "application/zip", "big.zip", false});
    constexpr qint64 kSize = 32 << 20;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(QByteArray(kSize, 's')) == kSize);
    }
    flow.changed({1, platform::IAiWebHost::DownloadUpdate::State::Finished, kSize, kSize, path, {}});
    ASSERT_EQ(files.asked.size(), 1u);
    // From the copy's first MiB on, as fast as it writes, for up to 16 MiB.
    std::atomic<bool> saved{false};
    std::thread writer([&] {
        QFile grow(path);
        if (!grow.open(QIODevice::Append))
            return;
        const auto copying = [&] {
            for (const QFileInfo &part : QDir(mine.path()).entryInfoList({"big.zip.part-*"}, QDir::Files))
                if (part.size() >= 1 << 20)
                    return true;
            return false;
        };
        while (!saved && !copying()) {
        }
        for (int chunk = 0; !saved && chunk < 256; ++chunk)
            if (grow.write(QByteArray(64 << 10, 'g')) < 0 || !grow.flush())
                return;
    });
    const QString target = mine.filePath("big.zip");
    files.answer(target);
    saved = true;
    writer.join();
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.size(), kSize);
    EXPECT_FALSE(copy.readAll().contains('g'));
    EXPECT_EQ(tips.tips.back().second, QStringLiteral("success_icon"));
}

} // namespace
