// The guide from the tray icon of the application as its root builds it, on the X
// server: the root marks its window as one the task bar and the pager leave out, before
// the window manager first sees it.
#include "../app/AppWorld.h"
#include "X11Desktop.h"
#include "XTestDriver.h"
#include "tray/GuidePopover.h"
#include "tray/StatusItemController.h"

#include <QTest>

#include <xcb/xcb.h>

namespace {

// The window's _NET_WM_STATE as another client reads it.
QList<xcb_atom_t> netWmState(xcb_connection_t *c, xcb_window_t w)
{
    x11desktop::Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, x11desktop::atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32),
                               nullptr),
        &free);
    const auto *atoms = r ? static_cast<const xcb_atom_t *>(xcb_get_property_value(r.get())) : nullptr;
    return atoms ? QList<xcb_atom_t>(atoms, atoms + xcb_get_property_value_length(r.get()) / 4) : QList<xcb_atom_t>();
}

} // namespace

struct Edge3GuideRoot : AppTest {};

TEST_F(Edge3GuideRoot, TheGuideFromTheTrayIsLeftOutOfTheTaskBarAndThePager)
{
    if (!onXServer())
        GTEST_SKIP() << "needs an X server";
    AppWorld world;
    CompanionApp app(world.options());
    app.configData();
    settle();
    world.tray.click();
    ASSERT_TRUE(app.statusItem().isShow());
    GuidePopover *guide = app.statusItem().popover();
    ASSERT_TRUE(guide && guide->mode() == GuidePopover::Mode::Popover);

    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    const auto w = xcb_window_t(guide->winId());
    const xcb_atom_t skip[] = {x11desktop::atom(other, "_NET_WM_STATE_SKIP_TASKBAR"),
                               x11desktop::atom(other, "_NET_WM_STATE_SKIP_PAGER")};
    // On the server once the application's requests reach it.
    const auto marked = [&] {
        const QList<xcb_atom_t> states = netWmState(other, w);
        return states.contains(skip[0]) && states.contains(skip[1]);
    };
    EXPECT_TRUE(QTest::qWaitFor(marked, 5000)) << "states: " << netWmState(other, w).size();
    xcb_disconnect(other);
    app.statusItem().itemPopoverAction();
    EXPECT_FALSE(app.statusItem().isShow());
}
