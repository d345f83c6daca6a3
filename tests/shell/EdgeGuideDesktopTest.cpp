// The guide from the tray icon on a desktop with a window manager (openbox) and a
// system tray, the user's ways to close it made through XTest: a click on the desktop,
// Escape, another program's window made active, the icon's second click.
#include "GuideDesktop.h"

#include <X11/keysym.h>

#include <functional>

using Cause = platform::IPopoverDismissal::Cause;

struct EdgeGuideDesktop : GuideDesktop {};

TEST_F(EdgeGuideDesktop, ClosesOnADesktopClickEscapeAnotherWindowAndTheIconsSecondClick)
{
    EXPECT_FALSE(desktopDismissal->recordsPointer()) << "nothing is recorded before the guide shows";
    const QPoint desktopAt(1100, 700);
    const std::pair<const char *, std::function<void()>> rows[] = {
        {"a click on the desktop", [&] { click(desktopAt); }},
        {"the icon's second click", [&] { click(iconAt()); }},
        {"Escape", [&] { x.typeKey(XK_Escape); }},
        {"another program's window made active", [&] { x11desktop::activate(other, windows[1]); }},
    };
    int iconClicks = 0;
    for (const auto &[how, close] : rows) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(makeActive(windows[0])) << state();
        click(iconAt());
        ++iconClicks;
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown(); }, 5000)) << state();
        dismissal->calls.clear();
        if (how == rows[0].first) // a click on the guide itself is not from outside: the desktop's closes it
            click((guide()->geometry().topLeft() + QPoint(250, 140)) * dpr);
        close();
        iconClicks += how == rows[1].first;
        EXPECT_TRUE(QTest::qWaitFor([&] { return closed(); }, 5000)) << state();
        // Every click on the icon has reached the application: none brought it back.
        EXPECT_TRUE(QTest::qWaitFor([&] { return item->clicks == iconClicks; }, 5000));
        EXPECT_FALSE(w->status->isShow());
        for (const auto &[cause, at] : dismissal->calls)
            EXPECT_FALSE(cause == Cause::MouseDown && guide()->geometry().contains(at)) << "a click on the guide";
        w->scheduler.advance(1000);
    }
    click(iconAt());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(); }, 5000)) << "the next click opens it again";
    w->status->itemPopoverAction();
}
