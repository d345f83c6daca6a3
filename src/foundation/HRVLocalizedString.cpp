/*
 * Translates source-text keys into the chosen interface language through per-language JSON string
 * tables. An index picks a table folder from kFolders, or, past the end of kFolders, the session's
 * preferred languages pick it. lookUp reads a folder's table on first use, keeps it in one shared
 * cache under a mutex, and returns the key itself for an empty folder, a missing or malformed
 * table, or an absent entry. setTableDirectory switches where tables come from and empties the
 * cache, so the next lookups read again.
 */
#include "HRVLocalizedString.h"

#include "InstalledInstance.h"
#include "PZLog.h"
#include "QXLanguageManager.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <mutex>

// Outside any namespace: the macro declares a function of the resource's name.
static void initTableResources()
{
    // The tables sit in a static library; this reference keeps them in the binary.
    Q_INIT_RESOURCE(qx_i18n);
}

namespace {

// The position in this list is the interface-language index, and its size is tied to
// kUiLanguageCount. The names are also the language tags folderForLocaleNames matches against,
// apart from the two Chinese folders, which it picks itself.
constexpr std::array<const char *, QXLanguageManager::kUiLanguageCount> kFolders{{
    "zh-Hans",
    "zh-Hant",
    "en",
    "ja",
    "vi",
    "ru",
    "ar",
    "de",
    "es",
    "fr",
    "id",
    "it",
    "ko",
    "tr",
    "th",
    "fil",
    "ms",
    "bg",
}};

using Table = QHash<QString, QString>;

// The one cache shared by every thread that looks up a text. The mutex guards both directory and
// byFolder, because lookUp and setTableDirectory both read and change them.
struct Tables {
    QMutex mutex;
    QString directory; // empty: the resources
    QHash<QString, Table> byFolder;
};

Tables &tables()
{
    static Tables t;
    return t;
}

Table readTable(const QString &path)
{
    Table table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qxLogOnce(QStringLiteral("i18n-missing:") + path,
                  QStringLiteral("string table %1 is missing; texts stay untranslated").arg(path));
        return table;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // A malformed file gives an empty table, which lookUp still caches, so the warning comes once
    // and the file is not read again until setTableDirectory.
    if (!doc.isObject()) {
        qxLogOnce(QStringLiteral("i18n-bad:") + path,
                  QStringLiteral("string table %1 is not a JSON object (%2); texts stay untranslated")
                      .arg(path, error.errorString()));
        return table;
    }
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // An empty or non-text entry is a translation not written yet: show the key.
        if (it->isString() && !it->toString().isEmpty())
            table.insert(it.key(), it->toString());
    }
    return table;
}

QString lookUp(const QString &folder, const QString &key)
{
    if (folder.isEmpty())
        return key;
    // The resources are registered once, before the first table is read, even when several threads
    // look up at the same time.
    static std::once_flag once;
    std::call_once(once, initTableResources);

    Tables &t = tables();
    QMutexLocker lock(&t.mutex);
    auto it = t.byFolder.find(folder);
    if (it == t.byFolder.end()) {
        const QString dir = t.directory.isEmpty() ? QStringLiteral(":/i18n") : t.directory;
        // An empty table from a missing file is cached too. Example: folder "de" with no directory
        // set reads ":/i18n/de.json" once, and every later key then comes back unchanged.
        it = t.byFolder.insert(folder, readTable(dir + u'/' + folder + QStringLiteral(".json")));
    }
    return it->value(key, key);
}

} // namespace

QString HRVLocalizedString::hrvAppLocalizedString(const QString &key)
{
    // Texts shown before the root installed the language manager (or after it went)
    // stay in the source language.
    const QXLanguageManager *languages = InstalledInstance<QXLanguageManager>::installed();
    return languages ? localizedString(key, languages->uiLanguageIndex()) : key;
}

QString HRVLocalizedString::localizedString(const QString &key, quint64 uiLanguageIndex)
{
    return lookUp(folderForChoice(uiLanguageIndex), key);
}

QString HRVLocalizedString::folderInUse()
{
    const QXLanguageManager *languages = InstalledInstance<QXLanguageManager>::installed();
    const QString folder = languages ? folderForChoice(languages->uiLanguageIndex()) : QString();
    // An empty folder means keys are returned as written, so the language reported is the one the
    // keys are written in.
    return folder.isEmpty() ? QStringLiteral("zh-Hans") : folder;
}

QString HRVLocalizedString::folderForIndex(quint64 uiLanguageIndex)
{
    return uiLanguageIndex < kFolders.size() ? QString::fromLatin1(kFolders[uiLanguageIndex]) : QString();
}

QString HRVLocalizedString::folderForChoice(quint64 uiLanguageIndex)
{
    if (uiLanguageIndex < kFolders.size())
        return folderForIndex(uiLanguageIndex);
    return folderForLocaleNames(QLocale().uiLanguages());
}

QString HRVLocalizedString::folderForLocaleNames(const QStringList &uiLanguages)
{
    // Each name is a copy, so normalising it leaves the caller's list alone. Example: "zh_TW"
    // becomes "zh-tw", whose language part is "zh" and whose ending "-tw" gives "zh-Hant". "pt-BR"
    // has no table, so the loop tries the next name.
    for (QString name : uiLanguages) {
        name = name.toLower().replace(u'_', u'-');
        const QString language = name.section(u'-', 0, 0);
        if (language == QLatin1String("zh")) {
            const bool traditional = name.contains(QLatin1String("hant")) || name.endsWith(QLatin1String("-tw"))
                                     || name.endsWith(QLatin1String("-hk")) || name.endsWith(QLatin1String("-mo"));
            return traditional ? QStringLiteral("zh-Hant") : QStringLiteral("zh-Hans");
        }
        for (const char *folder : kFolders) {
            if (language == QLatin1String(folder))
                return language;
        }
    }
    return {};
}

void HRVLocalizedString::setTableDirectory(const QString &dir)
{
    Tables &t = tables();
    QMutexLocker lock(&t.mutex);
    t.directory = dir;
    // Tables read from the old directory are dropped so they are not served after the switch.
    t.byFolder.clear();
}
