// The save dialog of the AI page's download, refused a file of the application's that
// exists: Qt's dialog asks whether to replace it, the user says yes, and whatever the
// window manager makes active as the question and the dialog close (the main window
// beside, another program), the dialog asks again at once, with the keyboard.
#include "AiWindowEngineWorld.h"
#include "DataPaths.h"
#include "PrivateOpenbox.h"
#include "XTestDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <X11/keysym.h>

namespace {

class Edge4AiDownloadEngine : public Ast4WebEngine {
protected:
    // Twenty refusals of `target` in a row, each dialog asked again with the keys.
    void refuseTwentyTimes(QWidget *mainWindow)
    {
        PrivateOpenbox openbox;
        ASSERT_TRUE(openbox.ready());
        if (mainWindow) {
            shell.mainWindow = mainWindow;
            mainWindow->resize(400, 300);
            mainWindow->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow));
        }
        // Another program the user has open, which the window manager may pick.
        QProcess other;
        other.start(QStringLiteral(QX_PASTE_TARGET), {QStringLiteral("line")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return other.readAllStandardOutput().contains("ready"); }, 10000));
        DialogFilePicker picker(nullptr);
        tool->setWindowPorts(&shell, &picker, &alerts);
        showPage();
        QWidget *window = tool->webWindow()->window();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        XTestDriver x;
        // The dialog or its question is the modal window, the active one, and has the X
        // server's keyboard (the toolkit may learn it some time after the server).
        const auto modalHasTheKeys = [&](const char *kind) {
            const QWidget *modal = QApplication::activeModalWidget();
            return modal && modal->inherits(kind) && QApplication::activeWindow() == modal
                   && x.inputFocus() == modal->winId();
        };
        const auto hasTheKeys = [&](const char *kind) {
            return QTest::qWaitFor([&] { return modalHasTheKeys(kind); }, 10000 * kSlower);
        };
        evaluate("var f = document.createElement('iframe'); f.src = '/dl/r'; document.body.appendChild(f); 1");
        ASSERT_TRUE(hasTheKeys("QFileDialog"));

        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("[user]\nkept=1\n") > 0);
        file.close();
        QGuiApplication::clipboard()->setText(target);
        // Qt's question waits in an event loop of its own: the user's yes comes from a
        // timer, a click on its button, again until it takes (the name's completion list
        // may still show as the question opens, and its grab takes the first click).
        bool questioned = false;
        int ticks = 0;
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QAbstractButton *yes = question ? question->button(QMessageBox::Yes) : nullptr;
            if (!yes || !yes->isVisible() || x.inputFocus() != question->winId() || ++ticks % 10 != 1)
                return;
            questioned = true;
            x.moveTo(yes->mapToGlobal(yes->rect().center()) * yes->devicePixelRatio());
            x.button(1, true);
            x.button(1, false);
        });
        answerer.start(20);
        const size_t shown = tips.tips.size(); // each refusal's tip comes after them
        for (size_t round = 1; round <= 20; ++round) {
            SCOPED_TRACE(round);
            QPointer<QFileDialog> asked = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(asked);
            x.key(XK_Control_L, true);
            x.typeKey(XK_a);
            x.typeKey(XK_v);
            x.key(XK_Control_L, false);
            questioned = false;
            x.typeKey(XK_Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return tips.tips.size() == shown + round; }, 10000 * kSlower));
            EXPECT_TRUE(questioned);
            EXPECT_EQ(tips.tips.back().second, QStringLiteral("error_icon"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !asked; }, 5000 * kSlower));
            ASSERT_TRUE(hasTheKeys("QFileDialog")) << "not asked again";
        }
        x.typeKey(XK_Escape);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return !QApplication::activeModalWidget()
                       && filesIn(QXAIWebWindowController::waitingDownloadFolder()).isEmpty();
            },
            5000 * kSlower));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "[user]\nkept=1\n");
    }

    const QString target = DataPaths::dataRoot() + QStringLiteral("/preferences.ini");
};

TEST_F(Edge4AiDownloadEngine, AnExistingFileOfTheApplicationsRefusedAsksAgainWithTheKeys)
{
    refuseTwentyTimes(nullptr);
}

TEST_F(Edge4AiDownloadEngine, AnExistingFileOfTheApplicationsRefusedAsksAgainWithTheKeysBesideTheMainWindow)
{
    QWidget mainWindow;
    refuseTwentyTimes(&mainWindow);
}

} // namespace
