#pragma once

#include <QPoint>

#include <functional>

namespace platform {

// What ends a popover the application shows over the other programs without taking
// the focus from them: a left mouse-down outside the application's windows, Escape,
// or another window made active. While stopped nothing is watched and nothing held
// open for it. The handler runs on the main thread, never inside start() or stop().
class IPopoverDismissal {
public:
    enum class Cause { MouseDown, Escape, Activation };
    // `at`: where the pointer was (the press's position for a mouse-down), in the
    // desktop's logical coordinates.
    using Handler = std::function<void(Cause cause, QPoint at)>;

    virtual ~IPopoverDismissal() = default;

    // Watches for the next dismissals, replacing a watch under way.
    virtual void start(Handler handler) = 0;
    virtual void stop() = 0;
};

} // namespace platform
