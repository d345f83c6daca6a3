// The guide on a desktop with openbox, shown and closed again and again: Escape closes
// it each time and reaches no other program; the window switcher passes it by; a
// window of the application's own made active leaves it open. And a window manager
// that has ended is not taken for one still running by the tests that come after it.
#include "GuideDesktop.h"
#include "ProcessStat.h"

#include <QElapsedTimer>
#include <QFile>
#include <QWidget>

#include <X11/keysym.h>
#include <xcb/xcbext.h>

#include <poll.h>

#include <csignal>
#include <cstdlib>

using Cause = platform::IPopoverDismissal::Cause;

struct Edge2GuideDesktop : GuideDesktop {
    // Opens the guide over the other program's first window, as the user leaves it.
    void openOverTheOtherProgram()
    {
        w->scheduler.advance(1000); // a while after it last closed
        ASSERT_TRUE(makeActive(windows[0]));
        click(iconAt());
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown(); }, 5000)) << state();
    }

    // Stops openbox where it waits for events: once it has handled every event to date,
    // and only while the server still answers others. Stopped inside a grab of the
    // server (it grabs it while it takes up a window), it would hold every other
    // program, this test included, until it ran again; it is let go and stopped again.
    bool stopOpenboxIdle(pid_t pid)
    {
        xcb_connection_t *probe = xcb_connect(nullptr, nullptr);
        bool stopped = false;
        for (int attempt = 0; attempt < 5 && !stopped; ++attempt) {
            if (!x11desktop::settle(other))
                continue;
            ::kill(pid, SIGSTOP);
            const bool halted = QTest::qWaitFor([&] { return statFields(pid).value(0) == "T"; }, 5000);
            const xcb_get_input_focus_cookie_t asked = xcb_get_input_focus(probe);
            xcb_flush(probe);
            void *reply = nullptr;
            QElapsedTimer waited;
            waited.start();
            while (!xcb_poll_for_reply(probe, asked.sequence, &reply, nullptr) && waited.elapsed() < 1000) {
                pollfd fd{xcb_get_file_descriptor(probe), POLLIN, 0};
                ::poll(&fd, 1, 50);
            }
            stopped = halted && reply;
            if (!stopped) {
                ::kill(pid, SIGCONT);
                if (!reply) // answered once openbox lets the server go
                    reply = xcb_get_input_focus_reply(probe, asked, nullptr);
            }
            std::free(reply);
        }
        xcb_disconnect(probe);
        return stopped;
    }
};

TEST_F(Edge2GuideDesktop, EscapeClosesItEachTimeItShowsAndNoOtherProgramGetsTheKey)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        openOverTheOtherProgram();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(QTest::qWaitFor([&] { return guideSkipsTaskbarAndPager(); }, 5000))
            << "each showing is left out of the task bar and the pager";
        // As a hand types it: the guide closes while the key is still down.
        x.key(XK_Escape, true);
        const bool closedByEscape = QTest::qWaitFor([&] { return closed(); }, 5000);
        x.key(XK_Escape, false);
        ASSERT_TRUE(closedByEscape) << "Escape did not close it";
        // A key typed after it reaches the other program behind whatever Escape sent there.
        x.typeKey(XK_a);
        ASSERT_TRUE(QTest::qWaitFor([&] { return keysOfOtherProgram().size() >= 2; }, 5000));
        const std::vector<std::pair<bool, xcb_keysym_t>> typed{{true, XK_a}, {false, XK_a}};
        EXPECT_EQ(std::exchange(otherGot, {}), typed);
    }
}

TEST_F(Edge2GuideDesktop, OpenedAgainBeforeTheManagerSawItCloseItStaysOutOfTheSwitcher)
{
    // The manager, busy, takes the guide's hiding (dropping its states) only after it
    // was shown again.
    openOverTheOtherProgram();
    ASSERT_FALSE(HasFatalFailure());
    const auto pid = pid_t(openbox->pid());
    ASSERT_GT(pid, 0) << "openbox ended";
    bool reopened = stopOpenboxIdle(pid);
    if (reopened) {
        x.typeKey(XK_Escape);
        reopened = QTest::qWaitFor([&] { return !w->status->isShow(); }, 5000);
    }
    if (reopened) {
        w->scheduler.advance(1000);
        click(iconAt());
        reopened = QTest::qWaitFor([&] { return w->status->isShow() && guide()->isVisible(); }, 5000);
    }
    ::kill(pid, SIGCONT);
    ASSERT_TRUE(reopened) << state();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(); }, 5000)) << state();
    EXPECT_TRUE(QTest::qWaitFor([&] { return guideSkipsTaskbarAndPager(); }, 5000));
}

TEST_F(Edge2GuideDesktop, TheWindowSwitcherPassesItBy)
{
    // Alt+Tab goes from the active window to the next one the switcher stops on: not
    // the guide, which would refuse the focus and leave the switch undone.
    openOverTheOtherProgram();
    ASSERT_FALSE(HasFatalFailure());
    x.key(XK_Alt_L, true);
    x.key(XK_Tab, true);
    // Held until the manager has taken the press, as a hand holds it.
    EXPECT_TRUE(x11desktop::settle(other));
    x.key(XK_Tab, false);
    x.key(XK_Alt_L, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return active() != windows[0] && active() != 0; }, 5000))
        << "the switch stopped on the guide";
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed(); }, 5000)) << "another window made active closes it";
}

TEST_F(Edge2GuideDesktop, AWindowOfTheApplicationsOwnMadeActiveLeavesItOpen)
{
    // One that comes up by itself, made active: not another program's window. The
    // guide stays until Escape.
    openOverTheOtherProgram();
    ASSERT_FALSE(HasFatalFailure());
    dismissal->calls.clear();
    QWidget &own = w->mainWindow;
    own.setGeometry(100, 300, 300, 200);
    own.show();
    x11desktop::activate(other, xcb_window_t(own.winId()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return active() == xcb_window_t(own.winId()); }, 5000));
    x.typeKey(XK_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed(); }, 5000));
    ASSERT_FALSE(dismissal->calls.empty());
    EXPECT_EQ(dismissal->calls.front().first, Cause::Escape) << "closed when its own window became active";
    own.hide();
}

TEST(Edge2Desktop, AWindowManagerThatHasEndedIsNotTakenForOneStillRunning)
{
    // Openbox leaves its name on the root window as it ends; the tests after it on the
    // same display, taking it for a manager, would wait for it at every step.
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    {
        PrivateOpenbox openbox;
        ASSERT_TRUE(openbox.ready());
        EXPECT_TRUE(x11desktop::windowManagerRunning(c));
    }
    EXPECT_FALSE(x11desktop::windowManagerRunning(c));
    xcb_disconnect(c);
}
