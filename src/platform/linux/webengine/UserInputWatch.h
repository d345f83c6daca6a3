#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>

class QKeyEvent;
class QWidget;

namespace platform::linuxbackend {

// The user's own presses in the page: a mouse button or a key that the window system
// delivered to the view or a widget inside it. A page's script can dispatch events of
// its own inside the page, but none of them comes through the toolkit, and an event the
// program sends itself is no one's press. Escape, a modifier alone and a held key are no
// act on the page, as in a browser: a key counts as it goes down, and not again until it
// has come up.
class UserInputWatch : public QObject {
public:
    UserInputWatch(QWidget *view, std::function<void()> acted);
    ~UserInputWatch() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isUserPress(const QEvent *event);
    // Whether the key has just gone down.
    bool keyDown(const QKeyEvent &key);
    void keyUp(const QKeyEvent &key);

    QPointer<QWidget> m_view;
    std::function<void()> m_acted;
    // The keys that went down by scan code, with the time each last came up (none: still
    // down). A press the view leaves to its parents is seen again, and is down by then.
    std::map<quint32, std::optional<quint64>> m_down;
};

} // namespace platform::linuxbackend
