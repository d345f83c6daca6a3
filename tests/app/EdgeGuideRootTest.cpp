// The application's guide from its tray icon is closed by the desktop's popover
// dismissal, which runs only while the guide shows.
#include "AppWorld.h"

#include "platform/PlatformServices.h"
#include "tray/StatusItemController.h"

namespace {

struct Dismissal : platform::IPopoverDismissal {
    Handler handler;
    void start(Handler h) override { handler = std::move(h); }
    void stop() override { handler = {}; }
};

class EdgeGuideRoot : public AppTest {};

TEST_F(EdgeGuideRoot, TheGuideFromTheTrayWatchesTheDesktopWhileItShows)
{
    AppWorld world;
    Dismissal outside;
    platform::PlatformServices desktop;
    desktop.popoverDismissal = &outside;
    const platform::PlatformServices before = platform::installServices(desktop);
    {
        CompanionApp app(world.options());
        app.configData();
        settle();
        EXPECT_FALSE(outside.handler);
        world.tray.click();
        ASSERT_TRUE(app.statusItem().isShow() && outside.handler);
        outside.handler(platform::IPopoverDismissal::Cause::Escape, {});
        EXPECT_FALSE(app.statusItem().isShow() || outside.handler);
    }
    platform::installServices(before);
}

} // namespace
