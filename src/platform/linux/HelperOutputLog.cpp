#include "HelperOutputLog.h"

#include <cstring>

namespace platform::linuxbackend {
namespace {

// Each entry of the day's file starts "\n<yyyy-MM-dd HH:mm:ss>".
constexpr qint64 kEntryStamp = 20;

qint64 bytesOf(const QStringList &lines)
{
    qint64 bytes = 0;
    for (const QString &line : lines)
        bytes += kEntryStamp + line.toUtf8().size();
    return bytes;
}

// At every start the engine first tries to make the folder of the profile it is named
// with in the user's data folder, which the confinement leaves unwritable and which the
// profile's own folder then replaces.
bool isDefaultProfileLine(const QByteArray &line)
{
    return line.startsWith("Cannot create directory ") && line.contains("/qx-aiweb/QtWebEngine/")
           && line.contains("FILE_ERROR_ACCESS_DENIED");
}

} // namespace

bool HelperOutputLog::Budget::fits(qint64 bytes, qint64 nowMs)
{
    while (!m_spent.empty() && m_spent.front().first <= nowMs - kWindowMs) {
        m_spentBytes -= m_spent.front().second;
        m_spent.pop_front();
    }
    return m_spentBytes + bytes <= kBytes;
}

void HelperOutputLog::Budget::spend(qint64 bytes, qint64 nowMs)
{
    m_spent.emplace_back(nowMs, bytes);
    m_spentBytes += bytes;
}

std::shared_ptr<HelperOutputLog::Budget> HelperOutputLog::shared()
{
    static const auto budget = std::make_shared<Budget>();
    return budget;
}

QStringList HelperOutputLog::take(const char *bytes, qsizetype size, qint64 nowMs)
{
    QStringList out;
    const char *at = bytes;
    const char *const end = bytes + size;
    while (at < end) {
        // While the hour is spent, the rest is counted, not read.
        if (!m_skipping && m_line.isEmpty() && !m_lineCut && !m_budget->fits(kEntryStamp + 1, nowMs)) {
            m_leftOut += end - at;
            m_skipping = end[-1] != '\n';
            break;
        }
        const auto *newline = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
        const qsizetype length = (newline ? newline : end) - at;
        if (m_skipping) {
            m_leftOut += length + (newline ? 1 : 0);
        } else {
            const qsizetype kept = qMin(length, kLineBytes - m_line.size());
            m_line.append(at, kept);
            m_lineCut += length - kept;
        }
        at = newline ? newline + 1 : end;
        if (newline && !std::exchange(m_skipping, false))
            finishLine(out, nowMs);
    }
    return out;
}

QStringList HelperOutputLog::end(qint64 nowMs)
{
    QStringList out;
    if (!m_skipping)
        finishLine(out, nowMs);
    m_skipping = false;
    // Said once at each helper's end, outside the budget.
    if (m_leftOut > 0)
        out << leftOutLine();
    m_leftOut = 0;
    return out;
}

void HelperOutputLog::finishLine(QStringList &out, qint64 nowMs)
{
    QByteArray raw = std::exchange(m_line, {});
    const qint64 cut = std::exchange(m_lineCut, 0);
    if ((raw.trimmed().isEmpty() && !cut) || isDefaultProfileLine(raw))
        return;
    // Its bytes take at least as many in the log: most lines past the budget are left
    // out without being made.
    if (!m_budget->fits(kEntryStamp + raw.size(), nowMs)) {
        m_leftOut += raw.size() + cut + 1;
        return;
    }
    // Nothing of it acts on a terminal the log is read in.
    for (char &c : raw)
        if ((uchar(c) < 0x20 && c != '\t') || c == 0x7f)
            c = '?';
    QString line = QStringLiteral("qx-aiweb: ") + QString::fromUtf8(raw);
    if (cut)
        line += QStringLiteral("…(%1 bytes)").arg(raw.size() + cut);
    QStringList lines;
    if (m_leftOut > 0)
        lines << leftOutLine();
    lines << line;
    const qint64 bytes = bytesOf(lines);
    if (!m_budget->fits(bytes, nowMs)) {
        m_leftOut += raw.size() + cut + 1;
        return;
    }
    m_budget->spend(bytes, nowMs);
    m_leftOut = 0;
    out << lines;
}

QString HelperOutputLog::leftOutLine() const
{
    return QStringLiteral("qx-aiweb: %1 bytes of its output left out, past %2 KiB an hour")
        .arg(m_leftOut)
        .arg(kBytes / 1024);
}

} // namespace platform::linuxbackend
