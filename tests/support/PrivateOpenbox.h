#pragma once

#include "X11Desktop.h"

#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>

// A reparenting window manager of the test's own on the test's X display (DISPLAY):
// openbox, ready once it owns the display's WM_S<screen> selection and answers
// requests (a window mapped in between, while it still starts, is left unmanaged),
// ended with the object (the display then has no window manager again). x11 tests
// take turns on the display, so one test's window manager never meets another's
// windows. A program that uses it links xcb.
class PrivateOpenbox {
public:
    PrivateOpenbox()
    {
        // The last test's manager may still be on its way out.
        (void)QTest::qWaitFor([] { return !managed(); }, 5000);
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        // Its own: a manager still ending (the last test's) owns the selection too, while
        // this one, finding it taken, may already have given up.
        const auto mine = [this] { return m_process.state() == QProcess::Running; };
        m_ready = m_process.waitForStarted(5000)
                  && QTest::qWaitFor([&] { return mine() && managed() && answers(); }, 10000) && mine();
    }
    ~PrivateOpenbox()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
        (void)QTest::qWaitFor([] { return !managed(); }, 5000);
    }
    PrivateOpenbox(const PrivateOpenbox &) = delete;
    PrivateOpenbox &operator=(const PrivateOpenbox &) = delete;
    bool ready() const { return m_ready; }
    // 0 once it has ended: never a signal's target (kill(0) reaches the whole group).
    qint64 pid() const { return m_process.processId(); }

    // Whether a window manager holds the display.
    static bool managed()
    {
        int screen = 0;
        xcb_connection_t *c = xcb_connect(nullptr, &screen);
        const QByteArray name = "WM_S" + QByteArray::number(screen);
        xcb_intern_atom_reply_t *atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
        xcb_get_selection_owner_reply_t *owner =
            atom ? xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr) : nullptr;
        const bool owned = owner && owner->owner != XCB_NONE;
        std::free(owner);
        std::free(atom);
        xcb_disconnect(c);
        return owned;
    }

private:
    // Whether it has started handling requests: it names itself on the root window, and
    // gives a window it would manage its frame's extents.
    static bool answers()
    {
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        const bool answered = x11desktop::windowManagerRunning(c) && x11desktop::settle(c, 500);
        xcb_disconnect(c);
        return answered;
    }

    QProcess m_process;
    bool m_ready = false;
};
