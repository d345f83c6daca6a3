#pragma once

// The guide from the tray icon on a desktop with a window manager (openbox) and a
// system tray, built as the application builds it: the X11 key grabs and popover
// dismissal, the tray icon, the status item's controller. Another program has two
// windows, the first of them active whenever the guide opens; it records the keys it
// gets. The user's input goes through XTest.
#include "PrivateOpenbox.h"
#include "ShellWorld.h"
#include "X11Desktop.h"
#include "XTestDriver.h"

#include "platform/linux/X11GlobalShortcuts.h"
#include "platform/linux/X11PopoverDismissal.h"
#include "platform/linux/X11WindowStates.h"
#include "tray/GuidePopover.h"
#include "tray/TrayStatusItem.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// The desktop's dismissal, each call it makes recorded: which input closed the guide.
struct RecordedDismissal : platform::IPopoverDismissal {
    explicit RecordedDismissal(IPopoverDismissal &desktop) : desktop(desktop) {}
    void start(Handler handler) override
    {
        desktop.start([this, handler = std::move(handler)](Cause cause, QPoint at) {
            calls.emplace_back(cause, at);
            handler(cause, at);
        });
    }
    void stop() override { desktop.stop(); }

    IPopoverDismissal &desktop;
    std::vector<std::pair<Cause, QPoint>> calls;
};

// The tray icon, its clicks counted as the controller receives them.
struct CountedTrayItem : IStatusItem {
    bool isAvailable() const override { return icon.isAvailable(); }
    void show() override { icon.show(); }
    void setToolTip(const QString &text) override { icon.setToolTip(text); }
    void setImageName(const QString &name) override { icon.setImageName(name); }
    void setMenu(const QList<StatusMenuEntry> &entries) override { icon.setMenu(entries); }
    void setClickHandler(std::function<void()> handler) override
    {
        icon.setClickHandler([this, handler = std::move(handler)] {
            ++clicks;
            if (handler)
                handler();
        });
    }
    QRect geometry() const override { return icon.geometry(); }

    TrayStatusItem icon;
    int clicks = 0;
};

class GuideDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onXServer())
            GTEST_SKIP() << "needs an X server";
        openbox = std::make_unique<PrivateOpenbox>();
        ASSERT_TRUE(openbox->ready());
        tray.start(QStringLiteral(QX_TRAY_HOST), {}); // Xvfb has no system tray
        ASSERT_TRUE(trayHas("ready"));
        other = xcb_connect(nullptr, nullptr);
        screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
        otherKeys = xcb_key_symbols_alloc(other);
        const uint32_t keyEvents = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
        for (int i = 0; i < 2; ++i) {
            windows[i] = xcb_generate_id(other);
            xcb_create_window(other, XCB_COPY_FROM_PARENT, windows[i], screen->root, int16_t(700 + 200 * i), 100, 180,
                              120, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                              &keyEvents);
            xcb_map_window(other, windows[i]);
        }
        // Managed, so they can be made active (asked again: a manager just started may
        // not listen yet).
        ASSERT_TRUE(QTest::qWaitFor([&] { return x11desktop::settle(other, 500); }, 10000));

        keys = std::make_unique<platform::linuxbackend::X11GlobalShortcuts>();
        desktopDismissal = std::make_unique<platform::linuxbackend::X11PopoverDismissal>(*keys);
        dismissal = std::make_unique<RecordedDismissal>(*desktopDismissal);
        item = std::make_unique<CountedTrayItem>();
        w = std::make_unique<ShellWorld>(true, item.get(), dismissal.get(), [](QWindow &popover) {
            platform::linuxbackend::skipTaskbarAndPager(popover);
        });
        w->build(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !iconAt().isNull(); }, 10000)) << trayOut.constData();
        dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    }
    void TearDown() override
    {
        w.reset();
        if (otherKeys)
            xcb_key_symbols_free(otherKeys);
        if (other)
            xcb_disconnect(other);
        tray.kill();
        tray.waitForFinished();
    }

    bool trayHas(const char *what)
    {
        return QTest::qWaitFor([&] { return (trayOut += tray.readAllStandardOutput()).contains(what); }, 10000);
    }
    // The middle of the tray icon, once it sits in the tray, shown; null before. (Qt may
    // dock a first window and replace it: the tray reports each.)
    QPoint iconAt()
    {
        trayOut += tray.readAllStandardOutput();
        QPoint at;
        for (const QByteArray &line : trayOut.split('\n')) {
            if (!line.startsWith("docked "))
                continue;
            const auto icon = xcb_window_t(line.split(' ').value(1).toULong());
            x11desktop::Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(other, xcb_query_tree(other, icon), nullptr), &free);
            x11desktop::Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(other, xcb_get_window_attributes(other, icon), nullptr), &free);
            if (tree && tree->parent != screen->root && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                at = x11desktop::screenRect(other, icon).center();
        }
        return at;
    }
    xcb_window_t active()
    {
        return x11desktop::cardinal(other, screen->root, x11desktop::atom(other, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW)
            .value_or(0);
    }
    // The other program's window made active, as the user leaves it before the guide
    // opens, and the window manager done with it (it may pass through no window at all).
    bool makeActive(xcb_window_t window)
    {
        x11desktop::activate(other, window);
        return QTest::qWaitFor([&] { return x11desktop::settle(other, 500) && active() == window; }, 5000);
    }
    void click(QPoint device)
    {
        x.moveTo(device);
        x.button(1, true);
        x.button(1, false);
    }
    GuidePopover *guide() const { return w->status->popover(); }
    // The X server's word on the guide's window, not Qt's.
    bool guideMapped()
    {
        if (!guide() || !guide()->windowHandle())
            return false;
        x11desktop::Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(other, xcb_get_window_attributes(other, xcb_window_t(guide()->winId())),
                                            nullptr),
            &free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    // Shown, watching the desktop, and mapped by the window manager.
    bool shown()
    {
        return guide() && guide()->isVisible() && w->status->isShow() && desktopDismissal->recordsPointer()
               && guideMapped();
    }
    // What a failed wait reports.
    std::string state()
    {
        return QStringLiteral("icon clicks %1, shown %2, window %3, recording %4, mapped %5, active %6, app state %7, "
                              "closed by the desktop %8 times%9")
            .arg(item->clicks)
            .arg(w->status->isShow())
            .arg(guide() && guide()->isVisible())
            .arg(desktopDismissal->recordsPointer())
            .arg(guideMapped())
            .arg(active(), 0, 16)
            .arg(int(QGuiApplication::applicationState()))
            .arg(dismissal->calls.size())
            .arg(dismissal->calls.empty()
                     ? QString()
                     : QStringLiteral(", first for cause %1").arg(int(dismissal->calls.front().first)))
            .toStdString();
    }
    bool closed() { return !w->status->isShow() && !desktopDismissal->recordsPointer() && !guideMapped(); }
    // What the guide's _NET_WM_STATE says, as the window manager keeps it.
    bool guideSkipsTaskbarAndPager()
    {
        x11desktop::Reply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(other,
                                   xcb_get_property(other, 0, xcb_window_t(guide()->winId()),
                                                    x11desktop::atom(other, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32),
                                   nullptr),
            &free);
        const auto *atoms = r ? static_cast<const xcb_atom_t *>(xcb_get_property_value(r.get())) : nullptr;
        const QList<xcb_atom_t> states =
            atoms ? QList<xcb_atom_t>(atoms, atoms + xcb_get_property_value_length(r.get()) / 4) : QList<xcb_atom_t>();
        return states.contains(x11desktop::atom(other, "_NET_WM_STATE_SKIP_TASKBAR"))
               && states.contains(x11desktop::atom(other, "_NET_WM_STATE_SKIP_PAGER"));
    }
    // The key events the other program has got so far, as (pressed, keysym).
    const std::vector<std::pair<bool, xcb_keysym_t>> &keysOfOtherProgram()
    {
        while (xcb_generic_event_t *e = xcb_poll_for_event(other)) {
            const quint8 type = e->response_type & 0x7f;
            if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
                const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(e);
                otherGot.emplace_back(type == XCB_KEY_PRESS, xcb_key_symbols_get_keysym(otherKeys, key->detail, 0));
            }
            free(e);
        }
        return otherGot;
    }

    std::unique_ptr<PrivateOpenbox> openbox;
    QProcess tray;
    QByteArray trayOut;
    xcb_connection_t *other = nullptr;
    const xcb_screen_t *screen = nullptr;
    xcb_key_symbols_t *otherKeys = nullptr;
    xcb_window_t windows[2] = {};
    std::vector<std::pair<bool, xcb_keysym_t>> otherGot;
    std::unique_ptr<platform::linuxbackend::X11GlobalShortcuts> keys;
    std::unique_ptr<platform::linuxbackend::X11PopoverDismissal> desktopDismissal;
    std::unique_ptr<RecordedDismissal> dismissal;
    std::unique_ptr<CountedTrayItem> item;
    std::unique_ptr<ShellWorld> w;
    XTestDriver x;
    qreal dpr = 1;
};
