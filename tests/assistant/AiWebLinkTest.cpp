// What the companion believes of the AI page's helper: frames cut from a stream, and
// each event checked field by field before anything acts on it.
#include "platform/AiWebWire.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

#include <gtest/gtest.h>

namespace {

using platform::aiwebwire::FrameReader;
using platform::aiwebwire::HelperEvent;
using platform::aiwebwire::parseHelperEvent;

// Encodes a map as one CBOR value, the form `parseHelperEvent` is handed in most checks here.
QByteArray payload(const QCborMap &m)
{
    return m.toCborValue().toCbor();
}

// Each row is encoded and parsed on its own, and the result is compared only on whether an event
// came back.
TEST(WebLink, EventsAreBelievedOnlyWhenEveryFieldHasItsType)
{
    const QCborMap nested{{QStringLiteral("a"), QCborArray{1, QStringLiteral("b"), true}}};
    // Wrapping 1 in 40 arrays makes a value far deeper than `nested`; the "result nested past
    // reason" row expects that depth to be refused.
    QCborValue deep = 1;
    for (int i = 0; i < 40; ++i)
        deep = QCborArray{deep};
    struct Row {
        const char *what;
        QCborMap event;
        bool believed;
    };
    // `rows[4]` and `rows[14]` are read again below by index, so inserting or moving rows above
    // them changes what those later checks look at.
    const Row rows[] = {
        {"ready", {{"k", "ready"}, {"window", 4194311}, {"otr", false}}, true},
        {"ready without a window", {{"k", "ready"}, {"window", 0}, {"otr", false}}, false},
        {"ready, window as text", {{"k", "ready"}, {"window", "7"}, {"otr", false}}, false},
        {"ready, window past 32 bits", {{"k", "ready"}, {"window", (1LL << 32) + 7}, {"otr", false}}, false},
        {"load failed", {{"k", "loading"}, {"status", 3}, {"url", "http://a/p"}, {"code", 404}, {"error", "x"}}, true},
        {"load of no status",
         {{"k", "loading"}, {"status", 4}, {"url", "http://a/p"}, {"code", 0}, {"error", ""}},
         false},
        {"load without error", {{"k", "loading"}, {"status", 1}, {"url", "http://a/p"}, {"code", 0}}, false},
        {"message", {{"k", "message"}, {"name", "iOS"}, {"json", "{}"}}, true},
        {"message, long name", {{"k", "message"}, {"name", QString(300, 'n')}, {"json", "{}"}}, false},
        {"download", {{"k", "download"}, {"id", 3}, {"url", "u"}, {"type", "t"}, {"name", "n"}, {"link", true}}, true},
        {"download, id past 32 bits",
         {{"k", "download"}, {"id", 1LL << 33}, {"url", "u"}, {"type", "t"}, {"name", "n"}, {"link", true}},
         false},
        {"progress",
         {{"k", "progress"}, {"id", 3}, {"state", 1}, {"received", 5}, {"total", -1}, {"path", "/p"}, {"error", ""}},
         true},
        {"progress, negative bytes",
         {{"k", "progress"}, {"id", 3}, {"state", 0}, {"received", -5}, {"total", 9}, {"path", ""}, {"error", ""}},
         false},
        {"progress of no state",
         {{"k", "progress"}, {"id", 3}, {"state", 3}, {"received", 0}, {"total", 9}, {"path", ""}, {"error", ""}},
         false},
        {"result", {{"k", "result"}, {"request", 2}, {"value", nested}}, true},
        {"result nested past reason", {{"k", "result"}, {"request", 2}, {"value", deep}}, false},
        {"result with a tag",
         {{"k", "result"}, {"request", 2}, {"value", QCborValue(QDateTime::currentDateTimeUtc())}},
         false},
        {"files", {{"k", "chooseFiles"}, {"request", 9}, {"multiple", true}}, true},
        {"files, multiple as number", {{"k", "chooseFiles"}, {"request", 9}, {"multiple", 1}}, false},
        {"unknown kind", {{"k", "exec"}, {"text", "rm"}}, false},
        {"no kind", {{"window", 1}}, false},
        {"ready, window past an X id", {{"k", "ready"}, {"window", 0x100400007LL}, {"otr", false}}, false},
        {"new window, gesture as number", {{"k", "newWindow"}, {"url", "u"}, {"gesture", 1}}, false},
        // 32-bit numbers an X server never hands out: cut to 29 bits they name someone's window.
        {"ready, window of 30 bits", {{"k", "ready"}, {"window", 0x20400007LL}, {"otr", false}}, false},
        {"ready, window of 32 bits", {{"k", "ready"}, {"window", 0xffc00007LL}, {"otr", false}}, false},
        {"ready, the largest X id", {{"k", "ready"}, {"window", 0x1fffffffLL}, {"otr", false}}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(parseHelperEvent(payload(row.event)).has_value(), row.believed);
    }
    // A top-level array holding the kind's name is refused, so the event must be a map.
    EXPECT_FALSE(parseHelperEvent(QCborValue(QCborArray{QStringLiteral("ready")}).toCbor()));
    // Bytes given directly, not built by `payload`, must also come back empty rather than as a
    // half-read event.
    EXPECT_FALSE(parseHelperEvent(QByteArray("\xa1\x61", 2)));

    // This is the "load failed" row, so status 3 must come out as `Failed` with its code and URL
    // kept.
    const auto load = parseHelperEvent(payload(rows[4].event));
    EXPECT_EQ(load->status, platform::IAiWebHost::LoadStatus::Failed);
    EXPECT_EQ(load->errorCode, 404);
    EXPECT_EQ(load->url, QUrl("http://a/p"));
    // The "result" row's nested array must reach the owner as a `QVariant` whose second element is
    // still the text "b".
    const auto result = parseHelperEvent(payload(rows[14].event));
    EXPECT_EQ(result->value.toMap().value("a").toList().value(1).toString(), "b");
}

TEST(WebLink, StreamIsCutIntoFramesAndAnOverlongLengthEndsIt)
{
    using platform::aiwebwire::frame;
    // Two pong frames back to back, each with its own request number, make up the stream.
    const QByteArray two =
        frame("pong", {{QStringLiteral("request"), 1}}) + frame("pong", {{QStringLiteral("request"), 2}});
    FrameReader reader;
    // Feeding one byte at a time checks that a frame split across reads is held until it is whole;
    // the inner loop drains every frame that has become complete.
    for (const char c : two) {
        reader.append(QByteArray(1, c));
        while (const auto p = reader.next())
            EXPECT_EQ(parseHelperEvent(*p)->kind, HelperEvent::Kind::Pong);
    }
    EXPECT_FALSE(reader.failed());

    FrameReader bad;
    // A leading length past the bound makes the reader give up even though whole frames follow it.
    bad.append(QByteArray::fromHex("7fffffff00") + two);
    EXPECT_FALSE(bad.next());
    EXPECT_TRUE(bad.failed());
    // Once failed, the reader stays failed: frames appended later are never returned.
    bad.append(two);
    EXPECT_FALSE(bad.next());
}

// A new window is the user's only when the helper says so.
TEST(EdgeWebLink, ANewWindowIsTheUsersOnlyWhenTheHelperSaysSo)
{
    struct Row {
        const char *what;
        QCborMap event;
        bool users;
    };
    // Only `newWindow` with `gesture` true counts as the user's; a missing gesture counts as
    // false, and a `shown` event's gesture is not taken at all.
    const Row rows[] = {
        {"said so", {{"k", "newWindow"}, {"url", "u"}, {"gesture", true}}, true},
        {"said not", {{"k", "newWindow"}, {"url", "u"}, {"gesture", false}}, false},
        {"not said", {{"k", "newWindow"}, {"url", "u"}}, false},
        {"a shown page", {{"k", "shown"}, {"url", "u"}, {"type", "text/html"}, {"gesture", true}}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const auto event = parseHelperEvent(payload(row.event));
        // Each row must parse, so the gesture check below never reads an empty optional.
        ASSERT_TRUE(event);
        EXPECT_EQ(event->userGesture, row.users);
    }
}

// The helper takes an answer only while its question waits.
TEST(FinWebLink, AnAnswerBeforeOrAfterItsWaitIsNotKept)
{
    platform::aiwebwire::AnswerBox box;
    // An answer delivered before `await` is dropped, so `has(1)` is false even after the wait
    // starts.
    box.deliver(1, {{QStringLiteral("path"), QStringLiteral("/early")}});
    box.await(1);
    EXPECT_FALSE(box.has(1));
    // Delivered while waiting, the answer is kept, and `end(1)` hands it back and closes the wait.
    box.deliver(1, {{QStringLiteral("path"), QStringLiteral("/asked")}});
    EXPECT_EQ(box.end(1)->value(QStringLiteral("path")).toString(), "/asked");
    // This answer arrives after `end(1)` closed the wait, so it is lost; the following `await` and
    // `end` find nothing.
    box.deliver(1, {{QStringLiteral("path"), QStringLiteral("/late")}});
    box.await(1);
    EXPECT_FALSE(box.end(1));
}

} // namespace
