// A capture saved from the real save dialog with Return, on a desktop with a window
// manager, where the stored captures folder is gone or written as a user types it: the
// picture lands where the user looks, never in the folder the process started in.
#include "DataPaths.h"
#include "PrivateOpenbox.h"
#include "ScopedEnv.h"
#include "ScopedUserInfoData.h"
#include "XTestDriver.h"

#include "QXSnip.h"
#include "QXSnipToolView.h"
#include "desktop/FilePicker.h"
#include "overlay/EscapeArbiter.h"
#include "platform/ShortcutBinder.h"
#include "platform/linux/X11Compositing.h"
#include "platform/linux/X11GlobalShortcuts.h"
#include "platform/linux/X11ScreenGrabber.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <X11/keysym.h>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The process's working folder for the life of the object.
struct WorkingFolder {
    explicit WorkingFolder(const QString &path) { QDir::setCurrent(path); }
    ~WorkingFolder() { QDir::setCurrent(before); }
    const QString before = QDir::currentPath();
};

QStringList pictures(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
}

QFileDialog *shownDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

TEST(Day4X11CapturesFolder, ACaptureSavedWithReturnLandsWhereTheUserLooks)
{
    if (!onXServer())
        GTEST_SKIP() << "needs an X server";
    PrivateOpenbox openbox;
    ASSERT_TRUE(openbox.ready());
    QTemporaryDir home, working;
    ScopedEnv homeEnv("HOME", QFile::encodeName(home.path()));
    WorkingFolder cwd(working.path());

    ScopedUserInfoData user; // the default folder lies in its data root
    platform::linuxbackend::X11ScreenGrabber grabber;
    platform::linuxbackend::X11GlobalShortcuts keys;
    platform::ShortcutBinder binder(user.store(), &keys);
    EscapeArbiter escape(binder);
    DialogFilePicker files(nullptr);
    QtScheduler scheduler;
    QXSnip::Deps deps;
    deps.state = &user.state();
    deps.files = [&files] { return &files; };
    deps.overlays = {&grabber, [] { return platform::linuxbackend::windowsCanBeTranslucent(); }, &escape};
    deps.scheduler = &scheduler;
    QXSnip snip(deps);
    XTestDriver x;

    const QString mine = home.filePath("Pictures");
    // A folder of another user's (for root: nobody's; else one this user cannot write).
    const QString others = home.filePath("Others");
    ASSERT_TRUE(QDir().mkpath(others));
    ASSERT_EQ(::geteuid() == 0 ? ::chown(QFile::encodeName(others), 65534, 65534)
                               : ::chmod(QFile::encodeName(others), 0555),
              0);
    const struct {
        const char *what;
        QString stored;
        QString made; // made while chosen ("" never)
        bool deleted; // and deleted since
        QString lands;
    } rows[] = {
        {"the stored folder deleted", mine + "/Deleted/", mine + "/Deleted", true, mine + "/Deleted"},
        {"its parent deleted too (a disk unplugged)", home.filePath("Disk/Captures/"), QString(), false,
         QDir(DataPaths::dataRoot()).filePath("Screenshots")},
        {"written from the home folder", "~/Pictures/Captures/", mine + "/Captures", false, mine + "/Captures"},
        {"in a folder of another user's", others + "/Captures/", QString(), false,
         QDir(DataPaths::dataRoot()).filePath("Screenshots")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(row.made.isEmpty() || QDir().mkpath(row.made));
        user->setScreenshotsPath(row.stored);
        ASSERT_TRUE(!row.deleted || QDir(row.made).removeRecursively());
        for (const QString &earlier : pictures(row.lands)) // a capture of the same second: the same name
            QFile::remove(QDir(row.lands).filePath(earlier));

        snip.startSnip();
        ASSERT_EQ(snip.overlays().size(), 1);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(snip.overlays()[0]));
        x.drag({150, 150}, {250, 230}, 8);
        ASSERT_TRUE(QTest::qWaitFor([&] { return snip.toolView().isVisible(); }, 5000));
        // The save button: the bar's right edge on the selection's, 10 below it.
        x.moveTo({250 - 200 + 40 * QXSnipToolView::kSave + 20, 230 + 10 + 20});
        x.button(1, true);
        x.button(1, false);
        ASSERT_TRUE(QTest::qWaitFor([] { return shownDialog() && shownDialog()->isActiveWindow(); }, 10000));
        x.typeKey(XK_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pictures(row.lands).size() == 1; }, 10000))
            << "in " << qPrintable(row.lands) << ": " << qPrintable(pictures(row.lands).join(' '))
            << "; in the working folder: " << qPrintable(pictures(working.path()).join(' '));
        EXPECT_TRUE(pictures(working.path()).isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([] { return !shownDialog(); }, 5000));
    }
}
