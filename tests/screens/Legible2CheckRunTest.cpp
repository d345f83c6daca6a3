// The layout check run as `make test` runs it: the AI window's page read in the run's
// language, and the scale-1 half of a run that cannot keep its pictures.
#include "ScreensToolRun.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {
ToolRun check(const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    return runScreensTool(QStringList{QStringLiteral("--check")} + args, env, 120000);
}

// The shipped tables in `dir`, the German one without `key`.
QString tablesWithout(const QTemporaryDir &dir, const QString &key)
{
    const QDir tables(QStringLiteral(QX_I18N_DIR));
    for (const QString &name : tables.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile in(tables.filePath(name));
        if (!in.open(QIODevice::ReadOnly))
            continue;
        QJsonObject table = QJsonDocument::fromJson(in.readAll()).object();
        if (name == QLatin1String("de.json"))
            table.remove(key);
        QFile out(dir.filePath(name));
        if (out.open(QIODevice::WriteOnly))
            out.write(QJsonDocument(table).toJson());
    }
    return dir.path();
}
} // namespace

// The AI window shows its page's texts in the interface language: one the German table
// does not translate is found in the run over the window in German.
TEST(Legible2CheckRun, AnAiPageTextTheLanguagesTableLacksIsFound)
{
    for (const bool lacking : {false, true}) {
        QTemporaryDir dir;
        const QString tables = tablesWithout(dir, lacking ? QStringLiteral("AI助手") : QStringLiteral("no such text"));
        const ToolRun run = check({QStringLiteral("--languages"), QStringLiteral("7"), QStringLiteral("--scenes"),
                                   QStringLiteral("ai-window"), QStringLiteral("--tables"), tables});
        const QString out = QString::fromUtf8(run.out);
        EXPECT_EQ(run.exitCode, lacking ? 1 : 0) << out.toStdString();
        EXPECT_EQ(out.contains(QStringLiteral("ai-window [de] page-text")), lacking) << out.toStdString();
    }
}

// The scale-1 half of a scale-2 run keeps its pictures for the comparison: one it
// cannot write fails it, or the comparison would read a missing picture as another.
TEST(Legible2CheckRun, PicturesThatCannotBeWrittenFailTheRun)
{
    QTemporaryFile notAFolder;
    ASSERT_TRUE(notAFolder.open());
    const ToolRun run = check({QStringLiteral("--languages"), QStringLiteral("0"), QStringLiteral("--scenes"),
                               QStringLiteral("tip"), QStringLiteral("--pictures"), notAFolder.fileName()});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("cannot write")) << run.err.toStdString();
}
