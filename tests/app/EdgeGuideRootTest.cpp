// The application's guide from its tray icon is closed by the desktop's popover
// dismissal, which runs only while the guide shows.
#include "AppWorld.h"

#include "platform/PlatformServices.h"
#include "tray/StatusItemController.h"

struct EdgeGuideRoot : AppTest, platform::IPopoverDismissal {
    Handler handler;
    void start(Handler h) override { handler = std::move(h); }
    void stop() override { handler = {}; }
};

TEST_F(EdgeGuideRoot, TheGuideFromTheTrayWatchesTheDesktopWhileItShows)
{
    AppWorld world;
    platform::PlatformServices desktop;
    desktop.popoverDismissal = this;
    const platform::PlatformServices before = platform::installServices(desktop);
    {
        CompanionApp app(world.options());
        app.configData();
        settle();
        world.tray.click();
        ASSERT_TRUE(app.statusItem().isShow() && handler);
        handler(Cause::Escape, {});
        EXPECT_FALSE(app.statusItem().isShow() || handler);
    }
    platform::installServices(before);
}
