// A page on the real helper that copies and asks for the main window from a timer, as
// often as it likes: none of it reaches the user's side until the user clicks or types
// in the page (through the X server, as a person does), and then once a press.
#include "AiWindowEngineWorld.h"

#include <X11/keysym.h>

namespace {

using Edge3WebEngineAct = Ast4WebEngine;

TEST_F(Edge3WebEngineAct, APageLoopingCopiesAndReturnsActsOnceAPressOfTheUsers)
{
    showPage();
    // Each round clicks and types in the page by script, which is no act of the user's,
    // and ends asking for the microphone's answer, which the companion runs in the page
    // once it has handled the round: the page counts the rounds handled.
    evaluate("window.handled = 0; window.onMicrophonePermissionChanged = function () { window.handled++; };"
             "var pad = document.createElement('div'); pad.id = 'pad'; pad.style.height = '80px';"
             "document.body.appendChild(pad); setInterval(function () { var h = window.webkit.messageHandlers.iOS;"
             " pad.click(); pad.dispatchEvent(new KeyboardEvent('keydown', {key: 'a'}));"
             " h.postMessage({action: 'goBack'}); h.postMessage({action: 'copyToClipboard', text: 'page'});"
             " h.postMessage({action: 'copyToClipboard'}); h.postMessage({action: 'checkMicrophonePermission'});"
             "}, 20); 1");
    const auto handledPast = [&](int more) {
        const int rounds = evaluate("window.handled").toInt() + more;
        return QTest::qWaitFor([&] { return evaluate("window.handled").toInt() >= rounds; }, 60000 * kSlower);
    };
    // A press acts once, also after rounds enough for its seconds to pass.
    const auto onceAfter = [&](const std::function<void()> &press, int presses) {
        press();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return shell.opened == presses && clipboard.clears == presses; }, 10000 * kSlower));
        ASSERT_TRUE(handledPast(400));
        EXPECT_EQ(shell.opened + clipboard.clears, 2 * presses);
    };
    ASSERT_TRUE(handledPast(100));
    EXPECT_EQ(shell.opened + clipboard.clears, 0);
    onceAfter([&] { click("pad"); }, 1);
    // Escape and a modifier alone are no act, a letter is.
    XTestDriver x;
    x.typeKey(XK_Escape);
    x.typeKey(XK_Shift_L);
    ASSERT_TRUE(handledPast(100));
    EXPECT_EQ(shell.opened, 1);
    onceAfter([&] { x.typeKey(XK_a); }, 2);
}

} // namespace
