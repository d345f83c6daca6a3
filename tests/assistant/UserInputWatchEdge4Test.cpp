// What the AI page's helper counts as the user's press: only what the window system
// delivers into the page's view (QTest's events are marked so), never an event the
// program sends itself.
#include "UserInputWatch.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(Edge4UserInputWatch, OnlyTheWindowSystemsPressesInTheViewCount)
{
    QWidget window;
    auto *view = new QWidget;
    auto *field = new QLineEdit(view);
    auto *beside = new QLineEdit;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(view);
    layout->addWidget(beside);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int acts = 0;
    platform::linuxbackend::UserInputWatch watch(view, [&] { ++acts; });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(field, &press);
    QCoreApplication::sendEvent(field, &key);
    EXPECT_EQ(acts, 0) << "the program's own events";
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_B);
    EXPECT_EQ(acts, 2) << "the user's click and key";
    QTest::mouseClick(beside, Qt::LeftButton);
    QTest::keyClick(beside, Qt::Key_C);
    EXPECT_EQ(acts, 2) << "outside the view";
}
