#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <utility>

namespace platform::linuxbackend {

// What the AI page's helper and its engine print (the toolkit's warnings, Chromium's
// own error lines, a failed TLS handshake per request among them) as the day's log takes
// it: a line at a time, each cut at kLineBytes, all helpers' together at most kBytes in
// any hour. Past that the output is counted and left out a chunk at a time, unscanned;
// the next line let through, or the end of the helper's output, says how much. Pure.
class HelperOutputLog {
public:
    static constexpr qint64 kBytes = 32 * 1024;
    static constexpr qint64 kWindowMs = 60 * 60 * 1000;
    static constexpr qsizetype kLineBytes = 512;

    // The hour's bytes, shared by every helper's output.
    class Budget {
    public:
        bool fits(qint64 bytes, qint64 nowMs);
        void spend(qint64 bytes, qint64 nowMs);

    private:
        std::deque<std::pair<qint64, qint64>> m_spent; // (when, bytes)
        qint64 m_spentBytes = 0;
    };
    // The process's budget.
    static std::shared_ptr<Budget> shared();

    explicit HelperOutputLog(std::shared_ptr<Budget> budget = shared()) : m_budget(std::move(budget)) {}

    // The lines for the day's log in `size` more bytes of output, read at `nowMs`
    // (monotonic).
    QStringList take(const char *bytes, qsizetype size, qint64 nowMs);
    // The lines for the day's log once the output has ended: its unfinished line, and how
    // much was left out.
    QStringList end(qint64 nowMs);

private:
    void finishLine(QStringList &out, qint64 nowMs);
    QString leftOutLine() const;

    std::shared_ptr<Budget> m_budget;
    QByteArray m_line;       // the line so far, its first kLineBytes
    qint64 m_lineCut = 0;    // its bytes past those
    bool m_skipping = false; // in a line left out
    qint64 m_leftOut = 0;    // bytes since the last line let through
};

} // namespace platform::linuxbackend
