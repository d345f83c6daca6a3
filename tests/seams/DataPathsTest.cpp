/*
 * Tests path building under a data root and the removal of folders. DataPaths joins path parts
 * under a root that comes from an override or from QX_DATA_DIR, makes folders with owner-only
 * permissions, and fills in a missing HOME. FolderRemoval empties or deletes trees without
 * following symbolic links. Tests that change global state (the override, QX_DATA_DIR, HOME) put
 * it back at their end, so the tests after them see the default root.
 */
#include "DataPaths.h"
#include "FolderRemoval.h"
#include "TempDataRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

TEST(DataPathsTest, ComponentsJoinWithoutDoubleSlashes)
{
    // Slashes collapse to one separator at the join: "/tmp/root/" with "//QXSqliteDataBase.sqlite"
    // gives "/tmp/root/QXSqliteDataBase.sqlite". An empty part leaves the root with its trailing
    // slash.
    DataPaths::setDataRootOverride("/tmp/root/");
    EXPECT_EQ(DataPaths::getFilePath("/Log"), "/tmp/root/Log");
    EXPECT_EQ(DataPaths::getFilePath("Log"), "/tmp/root/Log");
    EXPECT_EQ(DataPaths::getFilePath("//QXSqliteDataBase.sqlite"), "/tmp/root/QXSqliteDataBase.sqlite");
    EXPECT_EQ(DataPaths::getFilePath(""), "/tmp/root/");
    // Cleared so the tests that follow resolve against the usual root.
    DataPaths::setDataRootOverride({});
}

TEST(DataPathsTest, EnvironmentOverrideAndNonAsciiFolders)
{
    QTemporaryDir dir;
    // A folder name with non-ASCII characters and a space, placed inside a temporary folder so
    // that ensureDir can create it.
    const QString root = dir.filePath(QString::fromUtf8("数据 root"));
    qputenv("QX_DATA_DIR", root.toUtf8());
    EXPECT_EQ(DataPaths::dataRoot(), root);
    EXPECT_TRUE(DataPaths::preferenceFile().startsWith(root));
    const QString log = DataPaths::getFilePath("/Log");
    EXPECT_TRUE(DataPaths::ensureDir(log));
    QFile f(log + "/x.txt");
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    qunsetenv("QX_DATA_DIR");
}

TEST(DataPathsTest, FoldersMadeAreTheOwnersAndAMissingHomeComesFromThePasswordDatabase)
{
    TempDataRoot root;
    const QString deep = DataPaths::getFilePath("/a/b");
    ASSERT_TRUE(DataPaths::ensureDir(deep));
    // The 0x7777 mask keeps only the permission bits. Both the middle folder "/a" and the deeper
    // "/a/b" must grant read, write and execute to the owner alone.
    for (const QString &dir : {DataPaths::getFilePath("/a"), deep})
        EXPECT_EQ(QFileInfo(dir).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                             | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);

    const QByteArray home = qgetenv("HOME");
    qunsetenv("HOME");
    // With HOME unset, HOME must be filled from the current user's password entry. Qt's home
    // location must then not begin with "//".
    DataPaths::ensureHome();
    EXPECT_EQ(qgetenv("HOME"), QByteArray(::getpwuid(::getuid())->pw_dir));
    EXPECT_FALSE(QStandardPaths::writableLocation(QStandardPaths::HomeLocation).startsWith("//"));
    qputenv("HOME", home);
}

TEST(DataPathsTest, EnsureDirFailsCleanlyUnderAFile)
{
    TempDataRoot root;
    QFile f(root.file("Log"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // "Log" exists as a plain file, so no folder can be made under it and ensureDir must return
    // false.
    EXPECT_FALSE(DataPaths::ensureDir(DataPaths::getFilePath("/Log/sub")));
}

// The user's files behind a link stay, whichever level the link stands at: the folder
// named, an entry inside it, or one deeper down.
TEST(DataPathsTest, RemovalNeverFollowsALink)
{
    QTemporaryDir dir;
    const auto write = [](const QString &path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("mine") == 4;
    };
    const QString mine = dir.filePath("Documents/mycache/thesis.odt");
    ASSERT_TRUE(write(mine));
    const QString linked = dir.filePath("ai/Cache");
    QDir().mkpath(dir.filePath("ai"));
    ASSERT_TRUE(QFile::link(dir.filePath("Documents/mycache"), linked));
    EXPECT_TRUE(FolderRemoval::removeTree(linked));
    EXPECT_FALSE(QFileInfo(linked).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(mine));

    const QString tree = dir.filePath("ai/Storage");
    ASSERT_TRUE(write(tree + "/IndexedDB/a/b/blob"));
    ASSERT_TRUE(QFile::link(dir.filePath("Documents"), tree + "/IndexedDB/a/docs"));
    // A link to a folder: a link to a file would be refused as no folder anyway.
    ASSERT_TRUE(QFile::link(dir.filePath("Documents/mycache"), tree + "/mycache"));
    // Given a link, emptyFolder returns -1 and leaves the target untouched. The real tree holds
    // two entries directly, IndexedDB and the mycache link, and the call on it is expected to
    // return 2.
    EXPECT_EQ(FolderRemoval::emptyFolder(tree + "/mycache"), -1);
    EXPECT_TRUE(QFileInfo::exists(mine));
    EXPECT_EQ(FolderRemoval::emptyFolder(tree), 2);
    EXPECT_TRUE(QDir(tree).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    ASSERT_TRUE(write(tree + "/x/y"));
    EXPECT_TRUE(FolderRemoval::removeTree(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFileInfo::exists(mine));
    EXPECT_TRUE(FolderRemoval::removeTree(tree)); // nothing there: nothing to do
}

} // namespace
