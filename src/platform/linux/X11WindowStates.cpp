/*
 * Asks the window manager to leave a window out of the task bar and pager by putting
 * _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER into its _NET_WM_STATE. A visible window
 * gets a client message to the root asking the manager to add both states. A hidden window has its
 * property rewritten directly with both states merged in. Nothing happens off X11 or when an atom
 * cannot be interned.
 */
#include "X11WindowStates.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::linuxbackend {

namespace {
// Makes one blocking round trip to the server, and returns XCB_ATOM_NONE when no reply comes.
xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return atom;
}
} // namespace

void skipTaskbarAndPager(QWindow &window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *c = x11->connection();
    const auto w = xcb_window_t(window.winId());
    const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    const xcb_atom_t skip[] = {internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"), internAtom(c, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || skip[0] == XCB_ATOM_NONE || skip[1] == XCB_ATOM_NONE)
        return;
    // Once the window is mapped the manager owns _NET_WM_STATE, so the change must be asked of it
    // by a message instead of written.
    if (window.isVisible()) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = w;
        m.type = state;
        m.data.data32[0] = 1; // _NET_WM_STATE_ADD
        m.data.data32[1] = skip[0];
        m.data.data32[2] = skip[1];
        m.data.data32[3] = 1; // from an application
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        // The manager receives requests sent to the root with these masks.
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&m));
        xcb_flush(c);
        return;
    }
    // Qt adds its own states (above the others) to what it finds at the showing.
    std::vector<xcb_atom_t> states;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, state, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        states.assign(atoms, atoms + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    // Each skip state is added only if it is missing, so calling this twice leaves no duplicates.
    for (const xcb_atom_t atom : skip)
        if (std::find(states.begin(), states.end(), atom) == states.end())
            states.push_back(atom);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32, uint32_t(states.size()), states.data());
    xcb_flush(c);
}

} // namespace platform::linuxbackend
