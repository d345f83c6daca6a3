/*
 * Turns the page's script messages into actions and keeps their logging within bounds.
 * handleAiMessage drops oversized bodies, logs the rest and reads actions only from "iOS"
 * messages. Log lines then pass two filters in order: ScriptMessageLog::pass thins each message
 * kind with a doubling interval, and PageLogBudget::admit, which can be shared by several logs,
 * caps the bytes written over a sliding window. write sends whatever survives both to writeLog.
 */
#include "AiMessageHandler.h"

#include "PZLog.h"
#include "Scheduler.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <utility>

namespace aiweb {
namespace {

QString logLine(const QString &name, const QString &json)
{
    return QStringLiteral("userContentController:didReceiveScriptMessage:%1:%2").arg(name, loggedText(json));
}

} // namespace

QString loggedText(const QString &text)
{
    // Example: a text longer than kLoggedChars keeps its first kLoggedChars characters, followed
    // by a note giving the full length.
    if (text.size() <= kLoggedChars)
        return text;
    return text.left(kLoggedChars) + QStringLiteral("…(%1 characters)").arg(text.size());
}

QString loggedText(const QUrl &url)
{
    return loggedText(url.toString());
}

AiMessageAction handleAiMessage(const QString &name, const QString &json)
{
    AiMessageAction action;
    // Checked before any parsing or logging of the body; the limit is compared with the count of
    // UTF-16 characters, not with bytes.
    if (json.size() > kMaxMessageBytes) {
        action.logLine = QStringLiteral("userContentController:didReceiveScriptMessage:%1: a body of %2 characters "
                                        "dropped")
                             .arg(name.left(64))
                             .arg(json.size());
        return action;
    }
    // The name is cut to 64 characters here too, so a page cannot grow the log line through it.
    action.logLine = logLine(name.left(64), json);
    // "fileSelected" carries the chosen files' data, which nothing uses.
    if (name != QLatin1String("iOS"))
        return action;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    // Malformed JSON or a non-object body is only logged, and the action stays at its default
    // kind.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return action;
    const QJsonObject body = doc.object();
    const QString what = body.value(QStringLiteral("action")).toString();
    if (what == QLatin1String("goBack")) {
        action.kind = AiMessageAction::Kind::GoBack;
    } else if (what == QLatin1String("checkMicrophonePermission")) {
        action.kind = AiMessageAction::Kind::AnswerMicrophone;
    } else if (what == QLatin1String("copyToClipboard")) {
        // The clipboard is emptied before the text is written, so a copy whose text is
        // missing (or not text) leaves it empty.
        const QJsonValue text = body.value(QStringLiteral("text"));
        // Example: {"action":"copyToClipboard","text":5} gives ClearClipboard, and toString() on
        // the number yields "" as the text.
        action.kind = text.isString() ? AiMessageAction::Kind::CopyToClipboard : AiMessageAction::Kind::ClearClipboard;
        action.text = text.toString();
    }
    return action;
}

qint64 PageLogBudget::bytesOf(const QString &line)
{
    // Each entry of the day's file starts "\n<yyyy-MM-dd HH:mm:ss>".
    constexpr qint64 kEntryStamp = 20;
    // Counted, not converted: asked of every line a page makes, most of them left out.
    qint64 bytes = kEntryStamp;
    // Counts UTF-8 length from the UTF-16 units: each surrogate half adds 2, so a pair adds 4.
    // Example: "aé" gives 20 + 1 + 2 = 23.
    for (const QChar c : line)
        bytes += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
    return bytes;
}

bool PageLogBudget::fits(qint64 bytes, qint64 nowMs)
{
    // Entries as old as the window or older drop out before the check; fits only reads the budget,
    // and spend records the cost.
    while (!m_spent.empty() && m_spent.front().first <= nowMs - kWindowMs) {
        m_spentBytes -= m_spent.front().second;
        m_spent.pop_front();
    }
    return m_spentBytes + bytes <= kBytes;
}

void PageLogBudget::spend(qint64 bytes, qint64 nowMs)
{
    m_spent.emplace_back(nowMs, bytes);
    m_spentBytes += bytes;
}

QStringList PageLogBudget::admit(const QString &line, int carried, qint64 nowMs)
{
    QStringList out;
    // The count of lines left out so far goes first, and its bytes are charged together with the
    // line's.
    if (m_leftOut > 0)
        out << QStringLiteral("the AI page's lines past %1 KiB an hour: %2 left out").arg(kBytes / 1024).arg(m_leftOut);
    out << line;
    const auto total = [&out](auto bytesOfLine) {
        qint64 bytes = 0;
        for (const QString &l : std::as_const(out))
            bytes += bytesOfLine(l);
        return bytes;
    };
    // A line takes at least a byte a letter: while the hour is spent, most are left out
    // without their letters being counted.
    const bool mayFit = fits(total([](const QString &l) { return bytesOf(QString()) + l.size(); }), nowMs);
    const qint64 bytes = mayFit ? total(&PageLogBudget::bytesOf) : 0;
    if (!mayFit || !fits(bytes, nowMs)) {
        // `carried` is the number of lines the per-kind thinning already swallowed; they are
        // counted as left out too.
        m_leftOut += 1 + carried;
        return {};
    }
    spend(bytes, nowMs);
    m_leftOut = 0;
    return out;
}

std::optional<ScriptMessageLog::Passed> ScriptMessageLog::pass(const QString &name, const QString &logLine,
                                                               qint64 nowMs)
{
    constexpr size_t kMaxKinds = 16;
    // At most 16 kinds are tracked; names beyond that all share the empty key, so they are thinned
    // together.
    const QString key = m_kinds.size() < kMaxKinds || m_kinds.count(name.left(64)) ? name.left(64) : QString();
    const auto [it, first] = m_kinds.try_emplace(key);
    Kind &kind = it->second;
    // The first line of a kind always passes.
    if (!first && nowMs - kind.loggedMs < kind.intervalMs) {
        ++kind.unlogged;
        return std::nullopt;
    }
    kind.loggedMs = nowMs;
    const int unlogged = std::exchange(kind.unlogged, 0);
    // Lines dropped during the interval double it, up to kMaxIntervalMs; a quiet interval sets it
    // back to kIntervalMs.
    kind.intervalMs = unlogged > 0 ? qMin(kind.intervalMs * 2, kMaxIntervalMs) : kIntervalMs;
    if (unlogged == 0)
        return Passed{logLine, 0};
    return Passed{logLine + QStringLiteral(" (%1 more unlogged)").arg(unlogged), unlogged};
}

std::optional<QString> ScriptMessageLog::line(const QString &name, const QString &logLine, qint64 nowMs)
{
    if (auto passed = pass(name, logLine, nowMs))
        return std::move(passed->text);
    return std::nullopt;
}

QStringList ScriptMessageLog::lines(const QString &name, const QString &logLine, qint64 nowMs)
{
    const auto passed = pass(name, logLine, nowMs);
    if (!passed)
        return {};
    // Thinning comes first, so lines it drops never spend the byte budget.
    return m_budget->admit(passed->text, passed->unlogged, nowMs);
}

const Clock &ScriptMessageLog::clockOrSystem(const Clock *given)
{
    static const SystemClock systemClock;
    return given ? *given : systemClock;
}

void ScriptMessageLog::write(const QString &name, const QString &logLine, qint64 nowMs)
{
    // The summary of left-out lines, when there is one, is written before the line itself.
    for (const QString &shown : lines(name, logLine, nowMs))
        writeLog(shown);
}

} // namespace aiweb
