// A key the user holds in the page, on a desktop whose keys repeat as a user's do: the
// page looping copies and returns gets one act from it, however long it is held. And the
// keys the user types after a click into the page reach it wherever the pointer is.
#include "AiWindowEngineWorld.h"
#include "PrivateOpenbox.h"
#include "X11Desk.h"

#include <QScopeGuard>
#include <QWidget>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// The display's keys repeat 0.2 s after going down, 25 times a second (the test
// displays start with a delay of 30 s); as they were again after.
class KeyRepeat {
public:
    KeyRepeat() : m_display(XOpenDisplay(nullptr))
    {
        m_set = XkbGetAutoRepeatRate(m_display, XkbUseCoreKbd, &m_delay, &m_interval)
                && XkbSetAutoRepeatRate(m_display, XkbUseCoreKbd, 200, 40);
        XSync(m_display, False);
    }
    ~KeyRepeat()
    {
        if (m_set)
            XkbSetAutoRepeatRate(m_display, XkbUseCoreKbd, m_delay, m_interval);
        XCloseDisplay(m_display);
    }
    KeyRepeat(const KeyRepeat &) = delete;
    KeyRepeat &operator=(const KeyRepeat &) = delete;
    bool set() const { return m_set; }

private:
    Display *m_display;
    bool m_set = false;
    unsigned m_delay = 0;
    unsigned m_interval = 0;
};

using Edge4WebEnginePress = Ast4WebEngine;

TEST_F(Edge4WebEnginePress, AKeyHeldInThePageActsOnceAsItGoesDown)
{
    PrivateOpenbox openbox;
    ASSERT_TRUE(openbox.ready());
    KeyRepeat repeat;
    ASSERT_TRUE(repeat.set());
    showPage();
    // As the looping page of the act tests, which also counts the keys it is given.
    evaluate("window.handled = 0; window.onMicrophonePermissionChanged = function () { window.handled++; };"
             "window.keys = 0; document.addEventListener('keydown', function () { window.keys++; }, true);"
             "var pad = document.createElement('div'); pad.id = 'pad'; pad.style.height = '80px';"
             "document.body.appendChild(pad); setInterval(function () { var h = window.webkit.messageHandlers.iOS;"
             " h.postMessage({action: 'goBack'}); h.postMessage({action: 'copyToClipboard'});"
             " h.postMessage({action: 'checkMicrophonePermission'}); }, 20); 1");
    const auto actedOnlyOnce = [&](int acts) {
        if (!QTest::qWaitFor([&] { return shell.opened == acts && clipboard.clears == acts; }, 10000 * kSlower))
            return false;
        // Past rounds enough for any further act to show.
        const int rounds = evaluate("window.handled").toInt() + 100;
        return QTest::qWaitFor([&] { return evaluate("window.handled").toInt() >= rounds; }, 60000 * kSlower)
               && shell.opened == acts && clipboard.clears == acts;
    };
    // The server's repeats of a held key reach the page.
    const auto keysPast = [&](int more) {
        const int keys = evaluate("window.keys").toInt() + more;
        return QTest::qWaitFor([&] { return evaluate("window.keys").toInt() >= keys; }, 30000 * kSlower);
    };
    click("pad");
    ASSERT_TRUE(actedOnlyOnce(1));
    XTestDriver x;
    // No key stays down on the display for the tests after, whatever this one ends on.
    const auto letGo = qScopeGuard([&] {
        for (const unsigned long key : {XK_BackSpace, XK_Right, XK_a, XK_b})
            x.key(key, false);
    });
    int acts = 1;
    // Held 3 s each time: some 70 repeats.
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        x.key(round % 2 ? XK_BackSpace : XK_Right, true);
        ASSERT_TRUE(keysPast(70));
        x.key(round % 2 ? XK_BackSpace : XK_Right, false);
        ASSERT_TRUE(actedOnlyOnce(++acts)) << shell.opened << " acts";
    }
    // Two held together: each acts as it goes down.
    x.key(XK_a, true);
    ASSERT_TRUE(keysPast(20));
    x.key(XK_b, true);
    ASSERT_TRUE(keysPast(20));
    x.key(XK_b, false);
    x.key(XK_a, false);
    acts += 2;
    ASSERT_TRUE(actedOnlyOnce(acts)) << shell.opened << " acts";

    // Let go in another window, which takes the keyboard while the key is held; back in
    // the page (a click, an act), the key goes down anew and acts.
    x.key(XK_a, true);
    ASSERT_TRUE(keysPast(5));
    ASSERT_TRUE(actedOnlyOnce(++acts)) << shell.opened << " acts";
    QWidget elsewhere;
    elsewhere.resize(200, 200);
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    x.moveTo(elsewhere.mapToGlobal(QPoint(100, 100)));
    x.button(1, true);
    x.button(1, false);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    x.key(XK_a, false);
    click("pad");
    ASSERT_TRUE(actedOnlyOnce(++acts)) << shell.opened << " acts";
    // Once a Shift, no act, reaches the page, so does the key.
    const int keys = evaluate("window.keys").toInt();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            x.typeKey(XK_Shift_L);
            return evaluate("window.keys").toInt() > keys;
        },
        10000 * kSlower));
    x.typeKey(XK_a);
    ASSERT_TRUE(actedOnlyOnce(++acts)) << shell.opened << " acts";
}

using Edge4WebEngineFocus = Ast4WebEngine;

TEST_F(Edge4WebEngineFocus, AfterAClickInThePageItsFieldTakesTheKeysWhereverThePointerIsAndAfterAltTab)
{
    PrivateOpenbox openbox;
    ASSERT_TRUE(openbox.ready());
    showPage();
    QWidget *window = tool->webWindow()->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    evaluate("var t = document.createElement('input'); t.id = 't'; document.body.appendChild(t); 1");
    click("t");
    // The window manager gives the AI window the focus at the press, before the page has it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.activeElement.id").toString() == "t"; }, 10000));
    XTestDriver x;
    unsigned long other = 0;
    QString typed;
    // Typed once the X server's focus is on neither the AI window's own window nor another program's.
    const auto typeReaches = [&](QPoint at, const QString &word) {
        x.moveTo(at);
        if (!QTest::qWaitFor(
                [&] { return x.inputFocus() > 1 && x.inputFocus() != window->winId() && x.inputFocus() != other; },
                10000 * kSlower))
            return testing::AssertionFailure() << "the X focus stayed on " << x.inputFocus() << " (the AI window "
                                               << window->winId() << ", the other program " << other << ")";
        for (const QChar key : word)
            x.typeKey(XK_a + (key.unicode() - 'a'));
        typed += word;
        if (QTest::qWaitFor([&] { return evaluate("document.getElementById('t').value").toString() == typed; },
                            10000 * kSlower))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "the field holds \"" << evaluate("document.getElementById('t').value").toString().toStdString()
               << "\" with the X focus on " << x.inputFocus();
    };
    const QRect frame = window->frameGeometry();
    const QPoint outside(frame.right() + 20, frame.center().y());
    const QPoint title(frame.center().x(), (frame.top() + window->geometry().top()) / 2);
    ASSERT_TRUE(window->screen()->geometry().contains(outside));
    ASSERT_GT(window->geometry().top() - frame.top(), 8) << "no title bar";
    ASSERT_TRUE(typeReaches(outside, "one")) << "outside the window";
    ASSERT_TRUE(typeReaches(title, "two")) << "over its title bar";
    ASSERT_TRUE(typeReaches({frame.center().x(), window->geometry().top()}, "three")) << "over its edge";

    // Away to another program and back: by Alt+Tab, then by a click on the title bar.
    X11Desk desk;
    other = desk.showFocused({0, 0, 100, 60});
    ASSERT_TRUE(other && QTest::qWaitFor([&] { return x.inputFocus() == other; }, 5000));
    const auto altTab = [&] {
        x.key(XK_Alt_L, true);
        x.key(XK_Tab, true);
        // Held until the window manager has taken the press, as a hand holds it, and let
        // go before anything is typed: until the manager has taken the release it holds
        // the keyboard, and keys typed meanwhile are its.
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        EXPECT_TRUE(x11desktop::settle(c));
        x.key(XK_Tab, false);
        x.key(XK_Alt_L, false);
        EXPECT_TRUE(x11desktop::settle(c));
        xcb_disconnect(c);
    };
    altTab();
    ASSERT_TRUE(typeReaches(outside, "four")) << "after Alt+Tab back";
    altTab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.inputFocus() == other; }, 5000));
    x.moveTo(title);
    x.button(1, true);
    x.button(1, false);
    // As after Alt+Tab: the window manager has taken the click in before anything is typed.
    {
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        EXPECT_TRUE(x11desktop::settle(c));
        xcb_disconnect(c);
    }
    ASSERT_TRUE(typeReaches(outside, "five")) << "after a click on the title bar";
}

TEST_F(Edge4WebEngineFocus, ThePageGoneWithTheKeysLeavesThemToTheDesktop)
{
    // No window manager here to set the focus again: where the page's going leaves it
    // is where the keys go.
    XTestDriver x;
    const auto exists = [](unsigned long window) {
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        xcb_get_window_attributes_reply_t *a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(window)), nullptr);
        free(a);
        xcb_disconnect(c);
        return a != nullptr;
    };
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "its helper killed" : "the program ending with the window open");
        showPage();
        const unsigned long window = tool->webWindow()->window()->winId();
        ASSERT_TRUE(QTest::qWaitFor([&] { return x.inputFocus() > 1 && x.inputFocus() != window; }, 10000 * kSlower))
            << "the page never took the keys";
        if (killed)
            ::kill(pid_t(helperPid(*tool)), SIGKILL);
        else
            tool.reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !exists(window); }, 20000 * kSlower));
        EXPECT_NE(x.inputFocus(), 0UL) << "the keys go nowhere";
    }
}

} // namespace
