// Where captures go when the user chose no folder: the user's own Documents folder's
// "Screenshots", whatever the desktop calls its Documents folder, in a home of the
// test's own.
#include "CountingKeyValueStore.h"
#include "QXUserInfoData.h"
#include "ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Edge2ScreenshotsFolder, TheDefaultIsTheUsersDocumentsScreenshotsMadeWhenFirstAskedFor)
{
    const struct {
        const char *desktop;
        const char *userDirs; // user-dirs.dirs; nullptr: none
        const char *documents;
    } rows[] = {
        {"no folder named", nullptr, "Documents"},
        {"its own Documents folder", "XDG_DOCUMENTS_DIR=\"$HOME/Papiers Été\"\n", "Papiers Été"},
        {"the home folder (no Documents folder)", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "Documents"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.desktop);
        QTemporaryDir home;
        const QString config = home.filePath(".config");
        ScopedEnv homeEnv("HOME", QFile::encodeName(home.path()));
        ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(config));
        ScopedEnv dataEnv("XDG_DATA_HOME", QFile::encodeName(home.filePath(".local/share")));
        ScopedEnv rootEnv("QX_DATA_DIR", {});
        if (row.userDirs) {
            QDir().mkpath(config);
            QFile dirs(config + "/user-dirs.dirs");
            ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
            dirs.write(row.userDirs);
        }
        const QString folder = home.filePath(QString::fromUtf8(row.documents) + "/Screenshots");
        CountingKeyValueStore store;
        QXUserInfoData state(store);
        EXPECT_FALSE(QFileInfo::exists(folder)) << "made before any capture";
        EXPECT_EQ(state.screenshotsPath().toStdString(), (folder + "/").toStdString());
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_FALSE(store.contains("screenshotsPathKey")) << "the default is not remembered";

        // A folder the user chose is kept, also by the next run.
        const QString chosen = home.filePath("chosen/");
        ASSERT_TRUE(QDir().mkpath(chosen));
        state.setScreenshotsPath(chosen);
        EXPECT_EQ(state.screenshotsPath().toStdString(), chosen.toStdString());
        QXUserInfoData relaunched(store);
        EXPECT_EQ(relaunched.screenshotsPath().toStdString(), chosen.toStdString());
    }
}
