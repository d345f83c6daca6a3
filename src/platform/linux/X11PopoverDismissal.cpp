/*
 * Watches for the three ways a popover is dismissed while a watch runs: a left mouse-down outside
 * our windows through the pointer monitor, Escape through a global grab, and another program's
 * window becoming active through root-window PropertyNotify events seen by a native event filter.
 * Each source calls dismiss, which queues the handler on the event loop tagged with the current
 * watch number, so a call queued for an earlier watch is dropped. start calls stop first, and stop
 * releases the mouse token, the key grab and the filter. The active-window source needs an X11
 * connection and is skipped without one.
 */
#include "X11PopoverDismissal.h"

#include "platform/KeyCodeTable.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform::linuxbackend {

namespace {
constexpr char kActiveWindow[] = "_NET_ACTIVE_WINDOW";
} // namespace

X11PopoverDismissal::X11PopoverDismissal(IGlobalShortcuts &keys) : m_keys(keys)
{
    m_pointer.setActive(false); // nothing is recorded, nothing held open, until a watch starts
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    // The first screen's root window carries _NET_ACTIVE_WINDOW and receives its property changes.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

X11PopoverDismissal::~X11PopoverDismissal()
{
    stop();
}

void X11PopoverDismissal::start(Handler handler)
{
    // Releases the previous watch's token, grab and filter before new ones are taken, so a second
    // start leaves nothing registered twice.
    stop();
    m_handler = std::move(handler);
    m_watching = true;
    // Lambdas already queued by dismiss hold the old number and fail the comparison when they run.
    ++m_watch;
    m_pointer.setActive(true);
    m_pointerToken = m_pointer.add(maskOf(MouseEventType::LeftMouseDown),
                                   [this](const MouseEvent &e) { dismiss(Cause::MouseDown, e.globalPos); });
    m_escape = m_keys.grab(keys::kMacKeyEscape, 0, [this] { dismiss(Cause::Escape, QCursor::pos()); });
    watchActiveWindow();
}

void X11PopoverDismissal::stop()
{
    m_watching = false;
    m_handler = {};
    if (m_pointerToken != IGlobalMouseMonitor::kNoToken)
        m_pointer.remove(m_pointerToken);
    m_pointerToken = IGlobalMouseMonitor::kNoToken;
    m_pointer.setActive(false);
    if (m_escape != IGlobalShortcuts::kNoToken)
        m_keys.release(m_escape);
    m_escape = IGlobalShortcuts::kNoToken;
    if (m_filtering && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    m_filtering = false;
}

// Handed on from the event loop: the sources call while they deliver, and the handler
// stops the watch they belong to.
void X11PopoverDismissal::dismiss(Cause cause, QPoint at)
{
    if (!m_watching)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, watch = m_watch, cause, at] {
            // Checked again when the event loop runs it: stop or a new start may have come between
            // the queuing and now.
            if (m_watching && watch == m_watch && m_handler)
                m_handler(cause, at);
        },
        Qt::QueuedConnection);
}

quint32 X11PopoverDismissal::activeWindow() const
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, m_activeAtom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    quint32 window = 0;
    // Only a 32-bit property holding at least one window id is read; anything else leaves 0.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        window = *static_cast<const quint32 *>(xcb_get_property_value(reply));
    std::free(reply);
    return window;
}

void X11PopoverDismissal::watchActiveWindow()
{
    if (!m_connection)
        return;
    // Asked of the server on the first watch rather than at start-up, which would wait
    // for its answer.
    if (!m_activeAtom) {
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(kActiveWindow)), kActiveWindow),
            nullptr);
        m_activeAtom = atom ? atom->atom : 0;
        std::free(atom);
    }
    if (!m_activeAtom)
        return;
    // Qt asks for the root window's property changes itself; asked again should it not.
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, m_root), nullptr);
    if (attributes && !(attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
        const quint32 mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    }
    std::free(attributes);
    // The window active as the watch starts is the baseline, so a later notification naming it
    // again does not dismiss.
    m_activeAtStart = activeWindow();
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_filtering = true;
}

bool X11PopoverDismissal::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_watching || eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The mask drops the bit the server sets on events sent by another client, so those count as
    // property changes too.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    if (change->window != m_root || change->atom != m_activeAtom)
        return false;
    // None while the manager moves the focus; one of ours is no other program.
    const quint32 active = activeWindow();
    if (active == 0 || active == m_activeAtStart)
        return false;
    // A window of this application becoming active is not another program, so it does not dismiss.
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (w->handle() && quint32(w->winId()) == active)
            return false;
    dismiss(Cause::Activation, QCursor::pos());
    // Never consumes the event, so Qt still sees every property change itself.
    return false;
}

} // namespace platform::linuxbackend
