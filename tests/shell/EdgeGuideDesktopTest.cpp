// The guide from the tray icon on a desktop with a window manager (openbox) and a
// system tray, the user's ways to close it made through XTest: a click on the desktop,
// Escape, another program's window made active, the icon's second click.
#include "PrivateOpenbox.h"
#include "ShellWorld.h"
#include "X11Desktop.h"
#include "XTestDriver.h"

#include "platform/linux/X11GlobalShortcuts.h"
#include "platform/linux/X11PopoverDismissal.h"
#include "tray/GuidePopover.h"
#include "tray/TrayStatusItem.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <functional>

using namespace platform::linuxbackend;

TEST(EdgeGuideDesktop, ClosesOnADesktopClickEscapeAnotherWindowAndTheIconsSecondClick)
{
    if (!onXServer())
        GTEST_SKIP() << "needs an X server";
    PrivateOpenbox openbox;
    ASSERT_TRUE(openbox.ready());
    QProcess tray; // Xvfb has no system tray
    tray.start(QStringLiteral(QX_TRAY_HOST), {});
    QByteArray trayOut;
    const auto trayHas = [&](const char *what) {
        return QTest::qWaitFor([&] { return (trayOut += tray.readAllStandardOutput()).contains(what); }, 10000);
    };
    ASSERT_TRUE(trayHas("ready"));
    // Another program with two windows, the first active whenever the guide opens.
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    xcb_window_t windows[2];
    for (int i = 0; i < 2; ++i) {
        windows[i] = xcb_generate_id(other);
        xcb_create_window(other, XCB_COPY_FROM_PARENT, windows[i], screen->root, int16_t(700 + 200 * i), 100, 180, 120,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(other, windows[i]);
    }
    // Managed, so they can be made active (asked again: a manager just started may not
    // listen yet).
    ASSERT_TRUE(QTest::qWaitFor([&] { return x11desktop::settle(other, 500); }, 10000));
    const auto active = [&] {
        return x11desktop::cardinal(other, screen->root, x11desktop::atom(other, "_NET_ACTIVE_WINDOW"),
                                    XCB_ATOM_WINDOW);
    };

    X11GlobalShortcuts keys;
    X11PopoverDismissal dismissal(keys);
    TrayStatusItem item;
    ShellWorld w(true, &item, &dismissal);
    w.build(false);
    ASSERT_TRUE(trayHas("docked"));
    const xcb_window_t icon = xcb_window_t(trayOut.mid(trayOut.indexOf("docked")).split(' ').value(1).toULong());
    const QPoint iconAt = x11desktop::screenRect(other, icon).center();
    const qreal dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    XTestDriver x;
    const auto click = [&](QPoint device) {
        x.moveTo(device);
        x.button(1, true);
        x.button(1, false);
    };
    const auto shown = [&] { return w.status->popover() && w.status->popover()->isVisible() && w.status->isShow(); };
    EXPECT_FALSE(dismissal.recordsPointer()) << "nothing is recorded before the guide shows";

    const std::pair<const char *, std::function<void()>> rows[] = {
        {"a click on the desktop", [&] { click(QPoint(1100, 700)); }},
        {"the icon's second click", [&] { click(iconAt); }},
        {"Escape", [&] { x.typeKey(XK_Escape); }},
        {"another program's window made active", [&] { x11desktop::activate(other, windows[1]); }},
    };
    for (const auto &[how, close] : rows) {
        SCOPED_TRACE(how);
        x11desktop::activate(other, windows[0]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return active() == windows[0]; }, 5000));
        click(iconAt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown() && dismissal.recordsPointer(); }, 5000));
        if (how == rows[0].first) { // a click on the guide itself is not from outside
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w.status->popover()));
            click((w.status->popover()->geometry().topLeft() + QPoint(250, 140)) * dpr);
            QTest::qWait(300);
            EXPECT_TRUE(shown());
        }
        close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown() && !dismissal.recordsPointer(); }, 5000));
        QTest::qWait(300); // what follows the closing input does not bring it back
        EXPECT_FALSE(shown());
        w.scheduler.advance(1000);
    }
    click(iconAt);
    EXPECT_TRUE(QTest::qWaitFor(shown, 5000)) << "the next click opens it again";
    w.status->itemPopoverAction();
    xcb_disconnect(other);
    tray.kill();
    tray.waitForFinished();
}
