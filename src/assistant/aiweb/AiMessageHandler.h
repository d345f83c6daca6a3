#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class Clock;

// What a script message from the AI page asks of the application. Pages post them
// through window.webkit.messageHandlers.<name>.postMessage(body); the bridge hands
// over the name and the body as JSON text. Only the known names and shapes act:
// anything else is logged and changes nothing. Pure.
struct AiMessageAction {
    enum class Kind {
        None,             // logged only
        GoBack,           // the main window, first tab
        CopyToClipboard,  // text
        ClearClipboard,   // a copy without a text: the clipboard is left empty
        AnswerMicrophone, // run the permission answer in the page
    };
    Kind kind = Kind::None;
    QString text;
    QString logLine; // one line for the log, always set
};

namespace aiweb {

// Bodies larger than this are dropped unread.
inline constexpr qsizetype kMaxMessageBytes = 1024 * 1024;

// A text the page chose (a body, an address, a file name) as the day's log carries it:
// its first 512 characters, and past them how long it was. A page cannot make one line
// of the log larger than that.
inline constexpr qsizetype kLoggedChars = 512;
QString loggedText(const QString &text);
QString loggedText(const QUrl &url);

AiMessageAction handleAiMessage(const QString &name, const QString &json);

// All the lines a page makes together, whatever their kind and pace: at most kBytes of
// the day's log in any hour. The per-kind back-off below only slows a page that posts
// faster than a line a second; one pacing itself just slower would otherwise get every
// line in, and with a dozen kinds fill the day's log (and lose the application's own
// lines after its cap) before the day is out. Once lines were left out, the next one let
// through comes after a line saying how many.
class PageLogBudget {
public:
    static constexpr qint64 kBytes = 64 * 1024;
    static constexpr qint64 kWindowMs = 60 * 60 * 1000;
    // What a line takes in the day's file: its UTF-8 and the entry's time stamp.
    static qint64 bytesOf(const QString &line);
    // The lines to write for `line` at `nowMs` (monotonic): none when the hour's bytes are
    // spent (it and the `carried` lines it stood for are then counted as left out).
    QStringList admit(const QString &line, int carried, qint64 nowMs);

private:
    bool fits(qint64 bytes, qint64 nowMs);
    void spend(qint64 bytes, qint64 nowMs);

    std::deque<std::pair<qint64, qint64>> m_spent; // (when, bytes) of the last hour's lines
    qint64 m_spentBytes = 0;
    qint64 m_leftOut = 0;
};

// Which of a page's lines reach the log: at most one a second for each kind (a script
// message's name, a navigation, a download), and while the page keeps at it ever fewer,
// the wait doubling up to a minute (back to a second once it has been quiet for a
// wait), so a page posting in a loop all day cannot fill the disk, nor the day's log
// before the day is out. The next line of a kind says how many of it went unlogged.
// Every log of one page shares one PageLogBudget.
class ScriptMessageLog {
public:
    static constexpr qint64 kIntervalMs = 1000;
    static constexpr qint64 kMaxIntervalMs = 60 * 1000;
    explicit ScriptMessageLog(std::shared_ptr<PageLogBudget> budget = std::make_shared<PageLogBudget>())
        : m_budget(std::move(budget))
    {
    }
    // The line the kind's back-off lets through for a message at `nowMs` (monotonic), or
    // nothing; the budget is not asked. Pure.
    std::optional<QString> line(const QString &name, const QString &logLine, qint64 nowMs);
    // The lines to write for it, within the budget. Pure.
    QStringList lines(const QString &name, const QString &logLine, qint64 nowMs);
    // Writes those lines to the day's log, if there is one.
    void write(const QString &name, const QString &logLine, qint64 nowMs);
    // The clock a holder was handed, or the system's when it was handed none.
    static const Clock &clockOrSystem(const Clock *given);

private:
    struct Passed {
        QString text;
        int unlogged = 0; // the kind's lines it stands for besides itself
    };
    std::optional<Passed> pass(const QString &name, const QString &logLine, qint64 nowMs);

    struct Kind {
        qint64 loggedMs = 0;
        qint64 intervalMs = kIntervalMs;
        int unlogged = 0;
    };
    std::map<QString, Kind> m_kinds; // a handful of names; any past them share one entry
    std::shared_ptr<PageLogBudget> m_budget;
};

} // namespace aiweb
