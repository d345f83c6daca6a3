#pragma once

#include "XRecordMouseMonitor.h"
#include "platform/IGlobalShortcuts.h"
#include "platform/IPopoverDismissal.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

struct xcb_connection_t;

namespace platform::linuxbackend {

// A popover's dismissal on X11, held only while watched:
// - the left mouse-downs of the whole desktop through a RECORD context of its own
//   (our own windows left out), given back with both its connections when stopped;
// - Escape grabbed on the root window, so it closes the popover instead of reaching
//   the program under it, as if the popover had the keyboard; the grab is released
//   when stopped, and no other key is seen;
// - the window manager's _NET_ACTIVE_WINDOW, read from the root window's property
//   changes on the application's own connection: another program's window made active.
class X11PopoverDismissal final : public QObject, public IPopoverDismissal, public QAbstractNativeEventFilter {
public:
    explicit X11PopoverDismissal(IGlobalShortcuts &keys);
    ~X11PopoverDismissal() override;
    X11PopoverDismissal(const X11PopoverDismissal &) = delete;
    X11PopoverDismissal &operator=(const X11PopoverDismissal &) = delete;

    void start(Handler handler) override;
    void stop() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    // Whether the X server is sending the desktop's mouse-downs (never while stopped).
    bool recordsPointer() const { return m_pointer.isRecording(); }

private:
    void dismiss(Cause cause, QPoint at);
    quint32 activeWindow() const;
    void watchActiveWindow();

    IGlobalShortcuts &m_keys;
    XRecordMouseMonitor m_pointer;
    IGlobalMouseMonitor::Token m_pointerToken = IGlobalMouseMonitor::kNoToken;
    IGlobalShortcuts::Token m_escape = IGlobalShortcuts::kNoToken;
    Handler m_handler;
    // Counts the watches: a dismissal queued for an earlier one is dropped.
    quint64 m_watch = 0;
    bool m_watching = false;
    xcb_connection_t *m_connection = nullptr; // the application's, nullptr off X11
    quint32 m_root = 0;
    quint32 m_activeAtom = 0; // _NET_ACTIVE_WINDOW, from the first watch on
    quint32 m_activeAtStart = 0;
    bool m_filtering = false;
};

} // namespace platform::linuxbackend
