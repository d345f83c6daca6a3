// The application's guide from its tray icon is closed by the desktop's popover
// dismissal, which runs only while the guide shows.
#include "AppWorld.h"
#include "FakeDesktop.h"

#include "platform/PlatformServices.h"
#include "tray/StatusItemController.h"

struct EdgeGuideRoot : AppTest {
    ScriptedPopoverDismissal dismissal;
};

TEST_F(EdgeGuideRoot, TheGuideFromTheTrayWatchesTheDesktopWhileItShows)
{
    AppWorld world;
    platform::PlatformServices desktop;
    desktop.popoverDismissal = &dismissal;
    const platform::PlatformServices before = platform::installServices(desktop);
    {
        CompanionApp app(world.options());
        app.configData();
        settle();
        world.tray.click();
        ASSERT_TRUE(app.statusItem().isShow() && dismissal.handler);
        dismissal.handler(platform::IPopoverDismissal::Cause::Escape, {});
        EXPECT_FALSE(app.statusItem().isShow() || dismissal.handler);
    }
    platform::installServices(before);
}
