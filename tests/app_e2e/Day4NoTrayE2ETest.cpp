// The real application on a desktop with a window manager (openbox) and no status area:
// through a receiver pulled and put back within a second, pulled again, and plugged in
// with no mouse answering after the user closed the guide, the guide or the main window
// is on the screen after each step.

// glib first (ReceiverNode.h): its headers use names Qt defines as macros.
#include "ReceiverNode.h"

#include "PrivateOpenbox.h"
#include "ProcessStat.h"
#include "X11Desktop.h"

#include <csignal>
#include <memory>

namespace {

using namespace receiver_node;

const QSize kMainWindow(1080, 720);
const QSize kGuide(280, 150); // the "no device" guide

QList<x11desktop::TopLevel> shown(QSize size)
{
    return x11desktop::shownTopLevels(size);
}

// Waits until the window of that size is the one of the two on the screen.
bool only(QSize one)
{
    const QSize other = one == kGuide ? kMainWindow : kGuide;
    return QTest::qWaitFor([&] { return shown(one).size() == 1 && shown(other).isEmpty(); }, 15000);
}

struct Day4NoTrayE2E : AppReceiverE2E {
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X server";
        AppReceiverE2E::SetUp();
    }
};

TEST_F(Day4NoTrayE2E, TheGuideOrTheMainWindowShowsAfterEachPullAndPlug)
{
    PrivateOpenbox openbox;
    ASSERT_TRUE(openbox.ready());
    AppProcess app(m_root.path());
    app.unsetEnv(QStringLiteral("QT_QPA_PLATFORM"));
    ASSERT_TRUE(app.start());
    const auto diag = [&] { return app.output().toStdString(); };
    ASSERT_TRUE(app.waitForUserLog(m_root.path(), "启动完成------")) << diag();
    EXPECT_TRUE(only(kGuide)) << "at launch without a device; " << diag();

    const QByteArray poll = report64("0da54d04694c");
    Receiver receiver{};
    std::unique_ptr<DeviceSide> device;
    int port = 0;
    // A receiver arrives, a new node as the kernel makes one, and the application polls
    // it; its mouse answers or not.
    const auto plug = [&](bool mouseAnswers) {
        receiver = Receiver{0x3151, 0x22AB, 0xFF05, "E2E", "2.4G Receiver", 0, port++};
        const int fd = addReceiver(receiver);
        ASSERT_GE(fd, 0);
        umockdev_testbed_uevent(m_bed, receiver.hidraw().constData(), "add");
        device = std::make_unique<DeviceSide>(fd);
        ASSERT_TRUE(device->waitForReport(poll, 10000)) << device->seen().join(' ').toStdString() << diag();
        if (mouseAnswers) {
            ASSERT_TRUE(device->answer(report64("0d5a4d690000")));
        }
    };
    // Pulled out: its node is gone by the time the application reads of the removal
    // (the test bed sends the removal only of a device it still has, so the application
    // waits meanwhile, else it could take the node up again).
    const auto pull = [&] {
        device.reset();
        const auto pid = pid_t(app.pid());
        ASSERT_GT(pid, 0) << "the application ended";
        ::kill(pid, SIGSTOP);
        const bool stopped = QTest::qWaitFor([&] { return statFields(pid).value(0) == "T"; }, 10000);
        umockdev_testbed_uevent(m_bed, receiver.hidraw().constData(), "remove");
        umockdev_testbed_remove_device(m_bed, receiver.hidraw().constData());
        ::kill(pid, SIGCONT);
        ASSERT_TRUE(stopped) << "the application did not stop";
    };

    ASSERT_NO_FATAL_FAILURE(plug(true));
    EXPECT_TRUE(only(kMainWindow)) << "the first connection; " << diag();

    QElapsedTimer out;
    ASSERT_NO_FATAL_FAILURE(pull());
    out.start();
    EXPECT_TRUE(only(kGuide)) << "the device lost; " << diag();
    const qint64 outMs = out.elapsed();
    ASSERT_NO_FATAL_FAILURE(plug(true));
    EXPECT_TRUE(only(kMainWindow)) << "put back " << outMs << " ms after the pull; " << diag();

    ASSERT_NO_FATAL_FAILURE(pull());
    EXPECT_TRUE(only(kGuide)) << "pulled again; " << diag();

    // The user closes the guide: the message its frame's close button has the window
    // manager send (asked of openbox, a request made as the guide was being mapped was at
    // times never passed on). Under load the toolkit at times lets such a message sent
    // just after the guide came up go (no close event reaches the window, which answers
    // pings all the same): the hand clicks again, a second apart, until the guide goes.
    // A receiver plugged in whose mouse never answers brings no device, and the guide back.
    const xcb_window_t guide = shown(kGuide).value(0).window;
    QElapsedTimer sent;
    int clicks = 0;
    const auto close = [&] {
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        x11desktop::sendMessage(c, guide, 0, guide, "WM_PROTOCOLS",
                                {x11desktop::atom(c, "WM_DELETE_WINDOW"), XCB_CURRENT_TIME});
        xcb_flush(c);
        xcb_disconnect(c);
        sent.start();
        ++clicks;
    };
    close();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (shown(kGuide).isEmpty())
                return true;
            if (sent.elapsed() > 1000)
                close();
            return false;
        },
        15000))
        << clicks << " clicks; " << diag();
    RecordProperty("closeClicks", clicks);
    ASSERT_NO_FATAL_FAILURE(plug(false));
    EXPECT_TRUE(only(kGuide)) << "a plug that brings no device; " << diag();

    EXPECT_EQ(app.terminate(), 0) << diag();
}

} // namespace
