#pragma once

class QWindow;

namespace platform::linuxbackend {

// Marks a window the application shows beside the others without ever taking the
// focus (a popover) as one the task bar, the pager and the window manager's switcher
// leave out (_NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER): a switcher
// would otherwise stop on a window that refuses the focus. Called before each showing
// (the manager drops the states when the window is hidden, and reads them when it
// takes the window up) and again after it: a manager still busy with the window's
// last hiding may drop them after it was shown again, and is then asked to add them.
// Nothing off X11.
void skipTaskbarAndPager(QWindow &window);

} // namespace platform::linuxbackend
