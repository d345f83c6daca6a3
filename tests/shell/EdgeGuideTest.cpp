// The guide popover closed from outside: watched only while it shows, and a desktop
// that does not say where the item is (a StatusNotifierItem host) sends the item's
// click after the press on it has already closed the guide.
#include "ShellWorld.h"

#include "tray/GuidePopover.h"

#include <QCursor>

#include <gtest/gtest.h>

namespace {
using Cause = platform::IPopoverDismissal::Cause;

bool guideShown(ShellWorld &w)
{
    return w.status->popover() && w.status->popover()->isVisible() && w.status->isShow();
}
} // namespace

TEST(EdgeGuide, TheDesktopIsWatchedOnlyWhileThePopoverShows)
{
    ShellWorld w;
    w.build(false);
    EXPECT_FALSE(w.dismissal.handler);
    w.item.click();
    ASSERT_TRUE(guideShown(w) && w.dismissal.handler);
    w.build(true); // the device arrives
    EXPECT_FALSE(guideShown(w) || w.dismissal.handler);
    w.build(false);
    w.item.click();
    ASSERT_TRUE(w.dismissal.handler);
    w.status.reset();
    EXPECT_FALSE(w.dismissal.handler) << "the watch outlives the controller";

    // Without a status area the guide is a window of its own, closed only by the user.
    ShellWorld window(false);
    window.build(false);
    ASSERT_TRUE(window.status->popover() && window.status->popover()->isVisible());
    EXPECT_FALSE(window.dismissal.handler);
}

TEST(EdgeGuide, APopoverTheWindowManagerClosesStopsTheWatch)
{
    ShellWorld w;
    w.build(false);
    w.item.click();
    ASSERT_TRUE(guideShown(w) && w.dismissal.handler);
    w.status->popover()->close(); // as a close request from the window manager ends it
    EXPECT_FALSE(w.status->isShow() || w.dismissal.handler);
}

TEST(EdgeGuide, TheItemsClickAfterItsOwnPressClosedTheGuideLeavesItClosed)
{
    const QPoint item(1240, 12);
    const struct {
        const char *what;
        Cause cause;
        QPoint pointer; // at the item's click
        int laterMs;
        bool reopens;
    } rows[] = {
        {"the press on the item, then its click", Cause::MouseDown, item + QPoint(3, 2), 120, false},
        {"the panel made active by that press", Cause::Activation, item, 120, false},
        {"a click on the item half a second later", Cause::MouseDown, item, 500, true},
        {"a press elsewhere, then the item's click", Cause::MouseDown, item + QPoint(0, 40), 120, true},
        {"Escape, then the item's click", Cause::Escape, item, 120, true},
    };
    for (const auto &row : rows) {
        ShellWorld w;
        w.item.rect = QRect(); // where the item is, the desktop does not say
        w.build(false);
        QCursor::setPos(item);
        w.item.click();
        ASSERT_TRUE(guideShown(w)) << row.what;
        w.dismissal.handler(row.cause, item);
        w.scheduler.advance(row.laterMs);
        QCursor::setPos(row.pointer);
        w.item.click();
        EXPECT_EQ(guideShown(w), row.reopens) << row.what;
        if (!row.reopens) { // the next click opens it again
            w.item.click();
            EXPECT_TRUE(guideShown(w)) << row.what;
        }
    }
}
