// A page on the real helper that copies and asks for the main window from a timer, as
// often as it likes: none of it reaches the user's side until the user clicks in the
// page or types in it (through the X server, as a person does), and then once a press.
#include "AiWindowEngineWorld.h"

#include <X11/keysym.h>

namespace {

using Edge3WebEngineAct = Ast4WebEngine;

TEST_F(Edge3WebEngineAct, APageLoopingCopiesAndReturnsActsOnceAPressOfTheUsers)
{
    showPage();
    clipboard.setText(QStringLiteral("mine"));
    // Each round clicks and types in the page by script, which is not the user's act, and
    // ends asking for the microphone's answer, which the companion runs in the
    // page once it has handled the round: the page counts the rounds handled.
    evaluate("window.handled = 0; window.onMicrophonePermissionChanged = function () { window.handled++; };"
             "var pad = document.createElement('div'); pad.id = 'pad'; pad.style.height = '80px';"
             "document.body.appendChild(pad); var n = 0;"
             "setInterval(function () { pad.click(); pad.dispatchEvent(new KeyboardEvent('keydown', {key: 'a'}));"
             " var h = window.webkit.messageHandlers.iOS; h.postMessage({action: 'goBack'});"
             " h.postMessage({action: 'copyToClipboard', text: 'page ' + n++});"
             " h.postMessage({action: 'copyToClipboard'}); h.postMessage({action: 'checkMicrophonePermission'});"
             "}, 20); 1");
    const auto handledPast = [&](int rounds) {
        return QTest::qWaitFor([&] { return evaluate("window.handled").toInt() >= rounds; }, 60000 * kSlower);
    };
    ASSERT_TRUE(handledPast(100));
    EXPECT_EQ(shell.opened, 0);
    EXPECT_EQ(clipboard.text(), "mine");

    click("pad");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.opened > 0 && clipboard.clears > 0; }, 10000 * kSlower));
    // Rounds enough for the click's seconds to pass: still once.
    ASSERT_TRUE(handledPast(evaluate("window.handled").toInt() + 400));
    EXPECT_EQ(shell.opened, 1);
    EXPECT_EQ(clipboard.clears, 1);

    // Keys at the page: Escape and a modifier alone are no act, a letter is.
    XTestDriver x;
    x.typeKey(XK_Escape);
    x.typeKey(XK_Shift_L);
    ASSERT_TRUE(handledPast(evaluate("window.handled").toInt() + 100));
    EXPECT_EQ(shell.opened, 1);
    x.typeKey(XK_a);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.opened > 1; }, 10000 * kSlower));
    ASSERT_TRUE(handledPast(evaluate("window.handled").toInt() + 400));
    EXPECT_EQ(shell.opened, 2);
    EXPECT_EQ(clipboard.clears, 2);
}

} // namespace
