#include "UserInputWatch.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <utility>

namespace platform::linuxbackend {

UserInputWatch::UserInputWatch(QWidget *view, std::function<void()> acted) : m_view(view), m_acted(std::move(acted))
{
    QCoreApplication::instance()->installEventFilter(this);
}

UserInputWatch::~UserInputWatch()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool UserInputWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationDeactivate:
    case QEvent::Leave:
        // The keys go elsewhere now (with the pointer, while the window holding this
        // one has the focus), and a key let go there never comes up here: the next
        // press of it is the user's again.
        m_down.clear();
        break;
    default:
        break;
    }
    // Each event from the window system reaches its window first, then the widget.
    if (!event->spontaneous() || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyRelease)
        keyUp(static_cast<const QKeyEvent &>(*event));
    if (isUserPress(event) && m_view) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget == m_view || m_view->isAncestorOf(widget))
            m_acted();
    }
    return QObject::eventFilter(watched, event);
}

bool UserInputWatch::isUserPress(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    case QEvent::KeyPress: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (!keyDown(*key))
            return false;
        switch (key->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            return false;
        default:
            return true;
        }
    }
    default:
        return false;
    }
}

// A held key repeats, and the X server sends each repeat as a release and a press of the
// same time, which the toolkit marks a repeat only when it sees both at once: a press is
// the user's only when the key was up, and a release followed by a press at its very
// time is a repeat's.
bool UserInputWatch::keyDown(const QKeyEvent &key)
{
    const auto [at, fresh] = m_down.try_emplace(key.nativeScanCode(), std::nullopt);
    const std::optional<quint64> upAt = std::exchange(at->second, std::nullopt);
    return fresh || (upAt && *upAt != key.timestamp());
}

void UserInputWatch::keyUp(const QKeyEvent &key)
{
    if (key.isAutoRepeat())
        return;
    if (const auto at = m_down.find(key.nativeScanCode()); at != m_down.end())
        at->second = key.timestamp();
}

} // namespace platform::linuxbackend
