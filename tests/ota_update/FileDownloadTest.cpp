/*
 * Exercises QXFileDownload::start against NetWorld's scripted local server, a per-test temporary
 * folder and, in the edge tests, QTcpServer peers that the test answers by hand. Each download is
 * started, its completion captured into a shared Outcome, and the event loop is drained again
 * afterwards so that a second completion would be counted. Successful downloads must land under
 * the header-suggested or URL-derived name and replace any older file. Every failure must report
 * once, keep the older file and leave no partial one. The idle time-out runs on ManualScheduler's
 * virtual time and only ends a download after a full minute with no data.
 */
#include "CapturedMessages.h"
#include "ManualScheduler.h"
#include "NetWorld.h"
#include "QXFileDownload.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Returns the sentinel "<missing>" when the file cannot be opened, so a comparison fails with a
// readable value instead of matching an empty array.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Fixture pairing gtest with NetWorld, whose server and runUntilIdle every test uses; each test
// gets its own empty temporary folder.
class FileDownloadTest : public ::testing::Test, protected NetWorld {
protected:
    // One download's record: calls counts completions (one is expected), result is the last one
    // reported, and suggested stays "<not asked>" unless the name callback ran.
    struct Outcome {
        int calls = 0;
        QXDownloadResult result;
        QString suggested = QStringLiteral("<not asked>");
    };

    // Downloads path from the server into the folder; nameFor defaults to the suggestion.
    Outcome run(const QString &path, std::optional<QString> name = std::nullopt)
    {
        // Shared because both callbacks capture it and are handed to start(), so it must stay
        // alive as long as they do.
        auto outcome = std::make_shared<Outcome>();
        QXFileDownload::start(
            QUrl(server.baseUrl() + path), dir.path(),
            [outcome, name](const QString &suggested) {
                // With no override the suggestion is accepted as is; an override is returned even
                // when empty, which the failure table uses to refuse a name.
                outcome->suggested = suggested;
                return name ? *name : suggested;
            },
            [outcome](const QXDownloadResult &r) {
                ++outcome->calls;
                outcome->result = r;
            });
        // Completion must be asynchronous: even a failure known inside start() may only be
        // reported from the event loop.
        EXPECT_EQ(outcome->calls, 0) << "completion ran before start() returned";
        (void)QTest::qWaitFor([&] { return outcome->calls > 0; }, 5000);
        runUntilIdle(); // a second completion would show here
        return *outcome;
    }

    // Hidden is included so a dot-prefixed temporary file would still be listed and fail the "no
    // leftover" checks.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(FileDownloadTest, SavesACompleteAnswerUnderTheSuggestedName)
{
    auto withName = HttpScriptedReply::withContentType("application/octet-stream", "image-1");
    withName.headers.append(
        qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"named.bin\"")));
    server.enqueue(withName);
    // The URL ends in fw_1.3.bin, yet the Content-Disposition filename wins, as the next checks
    // show.
    Outcome o = run("/x/fw_1.3.bin");
    ASSERT_EQ(o.calls, 1);
    EXPECT_TRUE(o.result.ok) << o.result.error.toStdString();
    EXPECT_EQ(o.suggested, "named.bin");
    EXPECT_EQ(o.result.filePath, dir.filePath("named.bin"));
    EXPECT_EQ(o.result.httpStatus, 200);
    EXPECT_EQ(readFile(o.result.filePath), "image-1");

    // Without the header the URL's last segment names it; an existing file is replaced.
    QFile old(dir.filePath("fw_1.3.bin"));
    // Seeds an older file with the URL-derived name, so the second download must overwrite it
    // rather than pick another name.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old image");
    old.close();
    server.enqueue(HttpScriptedReply::withContentType("application/octet-stream", "image-2"));
    o = run("/x/fw_1.3.bin");
    ASSERT_TRUE(o.result.ok);
    EXPECT_EQ(o.result.filePath, dir.filePath("fw_1.3.bin"));
    EXPECT_EQ(readFile(o.result.filePath), "image-2");
    // Exactly these two names: any temporary or partial file left in the folder would make the
    // list longer.
    EXPECT_EQ(files(), (QStringList{"fw_1.3.bin", "named.bin"})) << "no temporary file is left";
}

TEST_F(FileDownloadTest, CompressedBodyIsSavedInflated)
{
    const QByteArray image(5000, 'x');
    // qCompress prefixes a 4-byte length before its zlib stream; mid(4) drops it, leaving the zlib
    // data an HTTP "deflate" body carries.
    auto reply = HttpScriptedReply::withContentType("application/octet-stream", qCompress(image).mid(4));
    reply.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate")));
    server.enqueue(reply);
    const Outcome o = run("/x/fw.bin");
    ASSERT_TRUE(o.result.ok) << o.result.error.toStdString();
    // The saved file must hold the 5000 inflated bytes, not the compressed body.
    EXPECT_EQ(readFile(o.result.filePath), image);
}

TEST_F(FileDownloadTest, FailuresLeaveTheExistingFileAndNoPartialOne)
{
    QFile old(dir.filePath("fw.bin"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("good image");
    old.close();

    struct Row {
        HttpScriptedReply reply;
        std::optional<QString> name;
        int status;
        const char *why;
    };
    // Each row gives the reply, an optional name override, the expected httpStatus and a reason;
    // status 0 marks cases where no HTTP status line was parsed. The Content-Length 1000 row sends
    // only 13 body bytes, so it reports 200 yet fails.
    const Row rows[] = {
        {HttpScriptedReply::html(404, "<html>not found</html>"), std::nullopt, 404, "error page"},
        {HttpScriptedReply::html(500, "<html>oops</html>"), std::nullopt, 500, "server error"},
        {HttpScriptedReply::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npartial image"), std::nullopt, 200,
         "connection dropped mid-body"},
        {HttpScriptedReply::closeEarly(), std::nullopt, 0, "connection closed before an answer"},
        {HttpScriptedReply::rawBytes("garbage\r\n\r\n"), std::nullopt, 0, "not HTTP"},
        {HttpScriptedReply::withContentType("application/octet-stream", "x"), QString(), 200, "name refused"},
        {HttpScriptedReply::withContentType("application/octet-stream", "x"), QString("../fw.bin"), 200,
         "a name that is not plain"},
    };
    // The network stack retries a GET whose connection closed without an answer, so
    // every request gets the row's reply.
    HttpScriptedReply current;
    // The handler captures `current` by reference, so reassigning it per row changes what every
    // request, retries included, receives.
    server.setHandler([&current](const HttpRequestRecord &) { return current; });
    for (const Row &r : rows) {
        current = r.reply;
        const Outcome o = run("/x/fw.bin", r.name);
        EXPECT_EQ(o.calls, 1) << r.why;
        EXPECT_FALSE(o.result.ok) << r.why;
        EXPECT_FALSE(o.result.error.isEmpty()) << r.why;
        EXPECT_EQ(o.result.httpStatus, r.status) << r.why;
        // The file seeded before the loop must survive every row unchanged, and the following
        // check rules out any new file.
        EXPECT_EQ(readFile(dir.filePath("fw.bin")), "good image") << r.why;
        EXPECT_EQ(files(), QStringList{"fw.bin"}) << r.why;
    }
}

// Each callback adds 1 on failure and 100 on success, so a total of exactly 2 means both starts
// failed once and neither succeeded.
TEST_F(FileDownloadTest, UnusableStartsStillCompleteOnce)
{
    // No server at all: connection refused.
    quint16 unusedPort = 0;
    {
        // The server is destroyed at the end of this scope, so its port is free and nothing
        // listens on it.
        LocalHttpServer gone;
        unusedPort = gone.port();
    }
    auto calls = std::make_shared<int>(0);
    QXFileDownload::start(QUrl(QString("http://127.0.0.1:%1/fw.bin").arg(unusedPort)), dir.path(), {},
                          [calls](const QXDownloadResult &r) { *calls += r.ok ? 100 : 1; });
    // A folder that cannot be made.
    QXFileDownload::start(QUrl(server.baseUrl() + "/fw.bin"), "/proc/no/such/folder", {},
                          [calls](const QXDownloadResult &r) { *calls += r.ok ? 100 : 1; });
    // Neither failure may be reported before the event loop runs.
    EXPECT_EQ(*calls, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return *calls == 2; }, 5000));
    runUntilIdle();
    EXPECT_EQ(*calls, 2);
    // The bad-folder start never reaches the fixture's server: the folder failure ends it before
    // any request.
    EXPECT_EQ(server.requestCount(), 0);
}

// A server that never answers: after a minute of virtual time without a byte the
// download fails once and leaves no file, without reading the reply its time-out closed.
class EdgeFileDownload : public FileDownloadTest {
protected:
    // Downloads fw.bin from a server the test answers by hand, through `network`.
    std::shared_ptr<Outcome> fetchFrom(const QTcpServer &server, QNetworkAccessManager &network)
    {
        // Passing `network` lets the caller find the reply the download creates as a child of that
        // manager.
        auto outcome = std::make_shared<Outcome>();
        QXFileDownload::start(
            QUrl(QStringLiteral("http://127.0.0.1:%1/fw.bin").arg(server.serverPort())), dir.path(), {},
            [outcome](const QXDownloadResult &r) {
                ++outcome->calls;
                outcome->result = r;
            },
            &network);
        return outcome;
    }

    // Virtual clock the edge tests advance to drive the download's idle time-out without waiting
    // in real time.
    ManualScheduler scheduler;
};

TEST_F(EdgeFileDownload, ASilentServerTimesOutAfterAMinuteAndTheClosedReplyIsNotRead)
{
    CapturedMessages messages;
    server.enqueue(HttpScriptedReply::neverAnswer());
    auto outcome = std::make_shared<Outcome>();
    QXFileDownload::start(QUrl(server.baseUrl() + "/fw.bin"), dir.path(), {}, [outcome](const QXDownloadResult &r) {
        ++outcome->calls;
        outcome->result = r;
    });
    // Waits until the request has arrived, so the clock only starts moving once the download is
    // running.
    ASSERT_TRUE(server.waitForRequests(1));
    // One millisecond short of the limit: no completion may appear yet; the next millisecond
    // reaches it.
    scheduler.advance(QXFileDownload::kIdleTimeoutMs - 1);
    runUntilIdle();
    EXPECT_EQ(outcome->calls, 0);
    scheduler.advance(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->calls > 0; }, 5000));
    runUntilIdle();
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->result.ok);
    EXPECT_TRUE(outcome->result.error.contains("60 s")) << outcome->result.error.toStdString();
    EXPECT_EQ(files(), QStringList());
    // Any "not open" message would mean the reply closed by the time-out was still read
    // afterwards.
    EXPECT_TRUE(messages.with("not open").isEmpty()) << messages.with("not open").join('\n').toStdString();
}

// A body that keeps coming, a byte every half minute of virtual time for four minutes, is
// not cut: only a minute in which no byte arrives ends a download.
using Edge2FileDownload = EdgeFileDownload;

TEST_F(Edge2FileDownload, ASteadySlowBodyIsNotCutOnlyAMinuteWithoutAByteIs)
{
    QTcpServer trickle;
    ASSERT_TRUE(trickle.listen(QHostAddress::LocalHost));
    QPointer<QTcpSocket> peer;
    // QPointer clears itself if the socket is deleted, which the waits below rely on before
    // dereferencing peer.
    QObject::connect(&trickle, &QTcpServer::newConnection, [&] { peer = trickle.nextPendingConnection(); });
    // Two rounds: in the first the body completes, in the second it stalls after eight bytes.
    for (const bool stops : {false, true}) {
        SCOPED_TRACE(stops ? "stops" : "keeps coming");
        // A fresh manager per round means findChild sees only this round's reply.
        QNetworkAccessManager network; // its one reply tells how much has arrived
        const auto outcome = fetchFrom(trickle, network);
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer && peer->bytesAvailable() > 0; }, 5000));
        auto *reply = network.findChild<QNetworkReply *>();
        ASSERT_NE(reply, nullptr);
        // Each byte is read on its own (after the download has taken it).
        int reads = 0;
        QObject::connect(reply, &QNetworkReply::readyRead, [&] { ++reads; });
        // Content-Length 10: eight single bytes at 30 s steps span 240 s, four times the limit,
        // and "xx" then completes the body.
        peer->write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n");
        for (int n = 1; n <= 8; ++n) {
            peer->write("x");
            ASSERT_TRUE(QTest::qWaitFor([&] { return reads == n; }, 5000)) << n;
            scheduler.advance(30000);
            runUntilIdle();
            ASSERT_EQ(outcome->calls, 0) << "cut after " << n * 30 << " s";
        }
        if (stops) {
            // The loop already advanced 30000 ms after the eighth byte; 29999 more makes 59999 ms
            // of silence, and the last 1 ms reaches 60000.
            scheduler.advance(29999);
            runUntilIdle();
            EXPECT_EQ(outcome->calls, 0);
            scheduler.advance(1);
        } else {
            peer->write("xx");
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->calls > 0; }, 5000));
        EXPECT_EQ(outcome->result.ok, !stops) << outcome->result.error.toStdString();
        // In the stalled round only the first round's fw.bin is present.
        EXPECT_EQ(files(), QStringList({"fw.bin"})); // and no partial one
        peer->abort();
    }
    // The first round's ten bytes survive the second round's failure.
    EXPECT_EQ(readFile(dir.filePath("fw.bin")), "xxxxxxxxxx");
}

// A server that answers its headers late and its body later: the headers are news from
// it, so the minute without any starts again when they come.
using Edge4FileDownload = EdgeFileDownload;

TEST_F(Edge4FileDownload, HeadersAloneStartTheMinuteAgain)
{
    QTcpServer late;
    ASSERT_TRUE(late.listen(QHostAddress::LocalHost));
    QPointer<QTcpSocket> peer;
    QObject::connect(&late, &QTcpServer::newConnection, [&] { peer = late.nextPendingConnection(); });
    QNetworkAccessManager network;
    const auto outcome = fetchFrom(late, network);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer && peer->bytesAvailable() > 0; }, 5000));
    auto *reply = network.findChild<QNetworkReply *>();
    ASSERT_NE(reply, nullptr);
    bool headers = false; // heard after the download has heard them
    QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] { headers = true; });
    // 40 s of silence before any headers, below the limit on its own.
    scheduler.advance(40000);
    runUntilIdle();
    peer->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return headers; }, 5000));
    scheduler.advance(40000); // 80 s from the start, 40 from the headers
    runUntilIdle();
    // 80 s have passed since the start, more than the limit, so only the headers resetting the
    // minute keeps the download alive.
    ASSERT_EQ(outcome->calls, 0);
    // Two bytes complete the declared Content-Length of 2.
    peer->write("xx");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->calls > 0; }, 5000));
    EXPECT_TRUE(outcome->result.ok) << outcome->result.error.toStdString();
    EXPECT_EQ(readFile(dir.filePath("fw.bin")), "xx");
}
