/*
 * Encodes and decodes the framed CBOR messages that pass between the companion and the helper
 * process. frame puts the kind under "k" and prefixes the encoded map with its 4-byte big-endian
 * length. FrameReader buffers incoming bytes and hands out whole payloads, which parseHelperEvent
 * turns into a HelperEvent only when every field it reads has the expected type and range.
 * AnswerBox keeps an answer only while its request number is awaited. helloFields and
 * optionsFromHello write and read the options of the first message using the same keys.
 */
#include "platform/AiWebWire.h"

#include <QCborArray>
#include <QCborValue>
#include <QtEndian>

namespace platform::aiwebwire {
namespace {

// Size of the length prefix: the 4 bytes that quint32 is written as in frame and read as in next.
constexpr int kHeader = 4;

// A missing key reads as an undefined value and fails isString, so an absent field is refused just
// like a wrong type. The limit counts UTF-16 code units.
std::optional<QString> text(const QCborMap &m, const char *key, qsizetype max = kMaxShortText)
{
    const QCborValue v = m.value(QLatin1String(key));
    if (!v.isString() || v.toString().size() > max)
        return std::nullopt;
    return v.toString();
}

// Both bounds are inclusive. A CBOR double such as 3.0 is not an integer and is refused.
std::optional<qint64> integer(const QCborMap &m, const char *key, qint64 low, qint64 high)
{
    const QCborValue v = m.value(QLatin1String(key));
    if (!v.isInteger() || v.toInteger() < low || v.toInteger() > high)
        return std::nullopt;
    return v.toInteger();
}

// There is no coercion, so an integer 1 is not accepted as true.
std::optional<bool> boolean(const QCborMap &m, const char *key)
{
    const QCborValue v = m.value(QLatin1String(key));
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

// An address the page may name: any URL that parses, but never one of unbounded size.
std::optional<QUrl> address(const QCborMap &m, const char *key)
{
    // Only the text's type and length bound are checked here.
    const auto t = text(m, key);
    if (!t)
        return std::nullopt;
    return QUrl(*t);
}

// Results are plain JSON-like values: nested no deeper than a page needs, no tags.
bool plainValue(const QCborValue &v, int depth)
{
    // The root is depth 0, so containers may nest 16 levels below it, and anything at depth 17
    // makes the whole value refused.
    if (depth > 16)
        return false;
    if (v.isArray()) {
        for (const QCborValue &e : v.toArray())
            if (!plainValue(e, depth + 1))
                return false;
        return true;
    }
    // Every key must be a string: a map with an integer key is refused as a whole.
    if (v.isMap()) {
        const QCborMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (!it.key().isString() || !plainValue(it.value(), depth + 1))
                return false;
        return true;
    }
    // Everything else fails, such as byte strings and tagged values.
    return v.isString() || v.isInteger() || v.isDouble() || v.isBool() || v.isNull() || v.isUndefined();
}

// Request and download ids must fit a quint32, so the casts to quint32 below keep their value.
constexpr qint64 kMaxId = 0xffffffffLL;

} // namespace

QByteArray frame(const QString &kind, QCborMap fields)
{
    // insert replaces any "k" the caller put in fields, so the kind argument always wins.
    fields.insert(QStringLiteral("k"), kind);
    const QByteArray body = fields.toCborValue().toCbor();
    QByteArray out(kHeader, Qt::Uninitialized);
    // For example, a 10-byte body gets the header bytes 00 00 00 0A.
    qToBigEndian<quint32>(quint32(body.size()), out.data());
    return out + body;
}

QCborMap helloFields(const AiWebHostOptions &options)
{
    return {{QStringLiteral("profile"), options.profileName},
            {QStringLiteral("storage"), options.storagePath},
            {QStringLiteral("agent"), options.userAgent},
            {QStringLiteral("language"), options.language},
            {QStringLiteral("names"), QCborArray::fromStringList(options.messageHandlerNames)},
            {QStringLiteral("writable"), QCborArray::fromStringList(options.writableFolders)},
            {QStringLiteral("storeBound"), options.storeBound}};
}

AiWebHostOptions optionsFromHello(const QCborMap &hello)
{
    // A missing key gives an empty list, and a non-string element becomes an empty string.
    const auto strings = [&hello](const char *key) {
        QStringList out;
        for (const QCborValue &v : hello.value(QLatin1String(key)).toArray())
            out << v.toString();
        return out;
    };
    AiWebHostOptions o;
    o.profileName = hello.value(QStringLiteral("profile")).toString();
    o.storagePath = hello.value(QStringLiteral("storage")).toString();
    o.userAgent = hello.value(QStringLiteral("agent")).toString();
    o.language = hello.value(QStringLiteral("language")).toString();
    o.messageHandlerNames = strings("names");
    o.writableFolders = strings("writable");
    // toInteger gives 0 for a missing or non-integer value. With 0 or a negative such as -5, the
    // default applies.
    const qint64 bound = hello.value(QStringLiteral("storeBound")).toInteger();
    o.storeBound = bound > 0 ? bound : AiWebHostOptions::kDefaultStoreBound;
    return o;
}

void FrameReader::append(const QByteArray &bytes)
{
    // Once the stream has failed, incoming bytes are dropped so the buffer cannot grow.
    if (!m_failed)
        m_buffer.append(bytes);
}

std::optional<QByteArray> FrameReader::next()
{
    if (m_failed || m_buffer.size() < kHeader)
        return std::nullopt;
    // The header is only peeked here. It stays in the buffer until the whole frame has arrived, so
    // a frame split across several appends is read once it is complete.
    const qint64 length = qFromBigEndian<quint32>(m_buffer.constData());
    // Failure is permanent: m_failed is never reset, so every later append and next does nothing.
    if (length > m_maxFrame) {
        m_failed = true;
        m_buffer.clear();
        return std::nullopt;
    }
    // For example, if the header says 10 and the buffer holds 12 bytes, 4 + 10 = 14 bytes are
    // needed, so the reader waits. The sum stays within qint64.
    if (m_buffer.size() < kHeader + length)
        return std::nullopt;
    QByteArray payload = m_buffer.mid(kHeader, length);
    // Removes exactly one frame. One append may hold several frames, so callers call next until it
    // returns nullopt.
    m_buffer.remove(0, kHeader + length);
    return payload;
}

void AnswerBox::deliver(quint32 request, const QCborMap &answer)
{
    // A second answer to the same awaited number replaces the first.
    if (m_awaited.count(request))
        m_answers[request] = answer;
}

std::optional<QCborMap> AnswerBox::end(quint32 request)
{
    // The wait is erased first, so a late deliver for this number is dropped even when no answer
    // came.
    m_awaited.erase(request);
    const auto it = m_answers.find(request);
    if (it == m_answers.end())
        return std::nullopt;
    QCborMap answer = it->second;
    m_answers.erase(it);
    return answer;
}

std::optional<HelperEvent> parseHelperEvent(const QByteArray &payload)
{
    // Converting a few MiB of a page's values costs the main thread seconds.
    if (payload.size() > kMaxEvent)
        return std::nullopt;
    QCborParserError error;
    const QCborValue root = QCborValue::fromCbor(payload, &error);
    // Anything that is not a well-formed CBOR map is refused before any field is read.
    if (error.error != QCborError::NoError || !root.isMap())
        return std::nullopt;
    const QCborMap m = root.toMap();
    const auto kind = text(m, "k");
    if (!kind)
        return std::nullopt;
    HelperEvent e;
    if (*kind == QLatin1String("ready")) {
        // An X resource id has 29 bits: a larger number would be cut to someone's window.
        const auto window = integer(m, "window", 1, 0x1fffffff);
        const auto otr = boolean(m, "otr");
        // What the kernel holds the engine to, for the log.
        const auto confinement =
            m.contains(QStringLiteral("confinement")) ? text(m, "confinement", 512) : std::optional<QString>(QString());
        if (!window || !otr || !confinement)
            return std::nullopt;
        e.kind = HelperEvent::Kind::Ready;
        e.windowId = quint64(*window);
        e.offTheRecord = *otr;
        e.confinement = *confinement;
        return e;
    }
    if (*kind == QLatin1String("loading")) {
        // The number 0 to 3 is cast to LoadStatus as it is.
        const auto status = integer(m, "status", 0, 3);
        const auto url = address(m, "url");
        // The code must fit an int, so the int cast below keeps its value.
        const auto code = integer(m, "code", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        const auto err = text(m, "error");
        if (!status || !url || !code || !err)
            return std::nullopt;
        e.kind = HelperEvent::Kind::Loading;
        e.status = IAiWebHost::LoadStatus(*status);
        e.url = *url;
        e.errorCode = int(*code);
        e.text = *err;
        return e;
    }
    if (*kind == QLatin1String("shown") || *kind == QLatin1String("newWindow")) {
        const auto url = address(m, "url");
        // Only "shown" carries a type. For "newWindow", text stays empty.
        const auto type = *kind == QLatin1String("shown") ? text(m, "type") : std::optional<QString>(QString());
        // A helper that does not say whether the user asked for the window: not asked.
        const auto gesture = m.contains(QStringLiteral("gesture")) ? boolean(m, "gesture") : std::optional<bool>(false);
        if (!url || !type || !gesture)
            return std::nullopt;
        // The gesture is checked for both kinds but counts only for "newWindow", so a "shown"
        // event always has it false.
        e.userGesture = *kind == QLatin1String("newWindow") && *gesture;
        e.kind = *kind == QLatin1String("shown") ? HelperEvent::Kind::Shown : HelperEvent::Kind::NewWindow;
        e.url = *url;
        e.text = *type;
        return e;
    }
    if (*kind == QLatin1String("message")) {
        const auto name = text(m, "name", 256);
        // The JSON may be as long as a whole event, since the payload check above already bounds
        // it.
        const auto json = text(m, "json", kMaxEvent);
        if (!name || !json)
            return std::nullopt;
        e.kind = HelperEvent::Kind::ScriptMessage;
        e.text = *name;
        e.json = *json;
        return e;
    }
    if (*kind == QLatin1String("download")) {
        const auto id = integer(m, "id", 0, kMaxId);
        const auto url = address(m, "url");
        const auto type = text(m, "type");
        const auto name = text(m, "name");
        const auto link = boolean(m, "link");
        if (!id || !url || !type || !name || !link)
            return std::nullopt;
        e.kind = HelperEvent::Kind::Download;
        e.download = {quint32(*id), *url, *type, *name, *link};
        return e;
    }
    if (*kind == QLatin1String("progress")) {
        const auto id = integer(m, "id", 0, kMaxId);
        const auto state = integer(m, "state", 0, 2);
        const auto received = integer(m, "received", 0, std::numeric_limits<qint64>::max());
        // total may be -1, while received starts at 0.
        const auto total = integer(m, "total", -1, std::numeric_limits<qint64>::max());
        const auto path = text(m, "path");
        const auto err = text(m, "error");
        if (!id || !state || !received || !total || !path || !err)
            return std::nullopt;
        e.kind = HelperEvent::Kind::DownloadChanged;
        e.update.id = quint32(*id);
        e.update.state = IAiWebHost::DownloadUpdate::State(*state);
        e.update.received = *received;
        e.update.total = *total;
        e.update.path = *path;
        e.update.error = *err;
        return e;
    }
    if (*kind == QLatin1String("acted")) {
        // Whatever else the helper puts in it (a time of its own) is not read.
        e.kind = HelperEvent::Kind::UserActed;
        return e;
    }
    // All three kinds need a request number that fits a quint32.
    if (*kind == QLatin1String("chooseFiles") || *kind == QLatin1String("result") || *kind == QLatin1String("pong")) {
        const auto request = integer(m, "request", 0, kMaxId);
        if (!request)
            return std::nullopt;
        e.request = quint32(*request);
        if (*kind == QLatin1String("pong")) {
            e.kind = HelperEvent::Kind::Pong;
            return e;
        }
        if (*kind == QLatin1String("chooseFiles")) {
            const auto multiple = boolean(m, "multiple");
            if (!multiple)
                return std::nullopt;
            e.kind = HelperEvent::Kind::ChooseFiles;
            e.multiple = *multiple;
            return e;
        }
        // A missing "value" reads as undefined, which plainValue accepts.
        const QCborValue value = m.value(QStringLiteral("value"));
        if (!plainValue(value, 0))
            return std::nullopt;
        e.kind = HelperEvent::Kind::Result;
        e.value = value.toVariant();
        return e;
    }
    // An unknown kind is refused.
    return std::nullopt;
}

} // namespace platform::aiwebwire
