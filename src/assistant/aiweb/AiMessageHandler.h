#pragma once

#include <QString>
#include <QUrl>

#include <map>
#include <optional>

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

// Which of a page's lines reach the log: at most one a second for each kind (a script
// message's name, a navigation, a download), and while the page keeps at it ever fewer,
// the wait doubling up to a minute (back to a second once it has been quiet for a
// wait), so a page posting in a loop all day cannot fill the disk, nor the day's log
// before the day is out. The next line of a kind says how many of it went unlogged.
class ScriptMessageLog {
public:
    static constexpr qint64 kIntervalMs = 1000;
    static constexpr qint64 kMaxIntervalMs = 60 * 1000;
    // The line to write for a message at `nowMs` (monotonic), or nothing. Pure.
    std::optional<QString> line(const QString &name, const QString &logLine, qint64 nowMs);
    // Writes that line to the day's log, if there is one.
    void write(const QString &name, const QString &logLine, qint64 nowMs);
    // The clock a holder was handed, or the system's when it was handed none.
    static const Clock &clockOrSystem(const Clock *given);

private:
    struct Kind {
        qint64 loggedMs = 0;
        qint64 intervalMs = kIntervalMs;
        int unlogged = 0;
    };
    std::map<QString, Kind> m_kinds; // a handful of names; any past them share one entry
};

} // namespace aiweb
