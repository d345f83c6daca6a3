// The layout check as `make test` runs it, on scenes whose findings are known: tables
// that say the same in every language, a scene that once drew otherwise each time, the
// full-screen scenes at scale 2.
#include "ScreensToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
struct CheckRun {
    int exitCode = -1;
    QString out;
};

CheckRun check(const QStringList &args, const QString &scale = QStringLiteral("1"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    const ToolRun run = runScreensTool(QStringList{QStringLiteral("--check")} + args, env, 120000);
    return {run.exitCode, QString::fromUtf8(run.out)};
}

// Every interface language's table with the simplified Chinese texts: only Qt's own
// texts still change with the language.
QString chineseEverywhere(const QTemporaryDir &dir)
{
    const QDir tables(QStringLiteral(QX_I18N_DIR));
    for (const QString &name : tables.entryList({QStringLiteral("*.json")}, QDir::Files))
        if (name != QLatin1String("glossary.json"))
            QFile::copy(tables.filePath(QStringLiteral("zh-Hans.json")), dir.filePath(name));
    return dir.path();
}
} // namespace

// The fixed-text rule reads the pictures of a run's languages: a page whose texts do
// not change is found, and one whose only changing texts are Qt's own (a field's
// context menu) changes only while the check loads Qt's catalogues as the application
// does. A scene that drew otherwise each time once hid a fixed text from the rule.
TEST(LegibleCheckRun, AScenesTextsThatNoLanguageChangesAreFoundAndQtsOwnTextsChange)
{
    QTemporaryDir dir;
    const QString tables = chineseEverywhere(dir);
    const struct {
        const char *languages, *scene;
        bool fixed;
    } rows[] = {
        {"0,2", "forget", true},
        {"2,7", "field-menu", false},
        {"0,0", "transfer", true},
        {"0,0", "popup-text", false}, // named: it shows the user's speech only
    };
    for (const auto &r : rows) {
        const QString scene = QString::fromLatin1(r.scene);
        const CheckRun run = check({QStringLiteral("--languages"), QString::fromLatin1(r.languages),
                                    QStringLiteral("--scenes"), scene, QStringLiteral("--tables"), tables});
        EXPECT_EQ(run.out.contains(scene + QStringLiteral(" fixed-text")), r.fixed) << run.out.toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral(" unstable"))) << run.out.toStdString();
    }
}

// The full-screen effects at scale 2 draw over the desktop as at scale 1, halved.
TEST(LegibleCheckRun, TheFullScreenScenesDrawAtScaleTwoWhatTheyDrawAtScaleOne)
{
    const CheckRun run = check({QStringLiteral("--languages"), QStringLiteral("2"), QStringLiteral("--scenes"),
                                QStringLiteral("pen,snip,loupe")},
                               QStringLiteral("2"));
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("3 scenes x 1 languages at scale 2"))) << run.out.toStdString();
}
