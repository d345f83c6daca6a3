// Entries read as their language writes: a number and its unit spaced where the language
// spaces them, the language's own comma, and no English phrase left inside a sentence
// that is otherwise translated. Each rule also meets a seeded bad entry, so a rule that
// stopped seeing anything fails.
#include "HRVLocalizedString.h"
#include "PZString.h"
#include "QXLanguageManager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QJsonObject read(const QString &name)
{
    QFile file(QStringLiteral(QX_SOURCE_DIR "/foundation/i18n/%1.json").arg(name));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

QStringList folders()
{
    QStringList out;
    for (quint64 index = 0; index < QXLanguageManager::kUiLanguageCount; ++index)
        out << HRVLocalizedString::folderForIndex(index);
    return out;
}

// Chinese, Japanese and Korean write a number and its unit together ("15分钟", "15분");
// the other interface languages put a space between them ("15 min", "15 นาที").
bool spacesUnits(const QString &folder)
{
    return !QStringList{"zh-Hans", "zh-Hant", "ja", "ko"}.contains(folder);
}

// A number run into a word, in an entry or in a text the code makes by putting numbers
// before units (the countdown, the resend button).
QStringList unspacedUnits(const QJsonObject &table)
{
    static const QRegularExpression inEntry(QStringLiteral(R"((?<![%\w])\d+\p{L})"));
    static const QRegularExpression inMade(QStringLiteral(R"(\d\p{L}|\p{L}\d|^\s|\s$)"));
    QStringList found;
    for (const QJsonValue &text : table)
        if (inEntry.match(text.toString()).hasMatch())
            found << text.toString();
    const auto unit = [&](const QString &key) { return table.value(key).toString(key); };
    QStringList made{QStringLiteral("59") + unit(QStringLiteral("s后重新获取"))};
    for (const qint64 seconds : {899, 900, 3661})
        made << pz::secondToStr(seconds, unit);
    for (const QString &text : made)
        if (inMade.match(text).hasMatch())
            found << u'"' + text + u'"';
    return found;
}

// Languages with a comma of their own: Arabic "،", Traditional Chinese "，", Japanese
// "、", and Thai, which pauses with a space. Korean and the languages in Latin and
// Cyrillic letters write ",". Simplified Chinese shows the source texts as the product
// gives them, ASCII commas and all.
bool writesAnotherComma(const QString &folder)
{
    return QStringList{"ar", "zh-Hant", "ja", "th"}.contains(folder);
}

QStringList asciiCommas(const QJsonObject &table)
{
    QStringList found;
    for (const QJsonValue &text : table)
        if (text.toString().contains(u','))
            found << text.toString();
    return found;
}

// Phrases a language keeps in English inside its own sentences, besides its glossary
// words: loanwords of everyday Filipino.
const QHash<QString, QStringList> kKeptPhrases{
    {"fil",
     {"search engine", "firmware update", "screen capture", "customer service", "e-mail address", "help page",
      "native wayland", "udev rule"}},
};

struct Word {
    QString lower;
    bool english = false; // in Latin letters, not a name in capitals (AI, HID, XTEST)
};

QList<Word> words(const QString &text)
{
    static const QRegularExpression word(QStringLiteral(R"([\p{L}\p{N}][\p{L}\p{N}'-]*)"));
    static const QRegularExpression latin(QStringLiteral("^[A-Za-z][A-Za-z'-]+$"));
    QList<Word> out;
    for (auto m = word.globalMatch(text); m.hasNext();) {
        const QString w = m.next().captured();
        out.append({w.toLower(), latin.match(w).hasMatch() && w != w.toUpper()});
    }
    return out;
}

// An entry that mixes words of its language with two or more words in a row taken from
// the English text ("Recording pack 60 minuto"), unless the language keeps that phrase.
QStringList halfEnglish(const QJsonObject &table, const QJsonObject &english, const QStringList &kept)
{
    QStringList found;
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QList<Word> source = words(english.value(it.key()).toString());
        QSet<QString> sourceWords, sourcePairs;
        for (qsizetype i = 0; i < source.size(); ++i) {
            sourceWords << source[i].lower;
            if (i + 1 < source.size())
                sourcePairs << source[i].lower + u' ' + source[i + 1].lower;
        }
        const QList<Word> own = words(it->toString());
        const bool mixed = std::any_of(own.begin(), own.end(), [&](const Word &w) {
            return !sourceWords.contains(w.lower) && !w.lower.front().isDigit();
        });
        for (qsizetype i = 0; mixed && i + 1 < own.size(); ++i) {
            const QString pair = own[i].lower + u' ' + own[i + 1].lower;
            if (own[i].english && own[i + 1].english && sourcePairs.contains(pair) && !kept.contains(pair))
                found << it->toString() + QStringLiteral(" (") + pair + u')';
        }
    }
    return found;
}

QStringList keptPhrases(const QString &folder)
{
    QStringList kept = kKeptPhrases.value(folder);
    for (const QJsonValue &term : read(QStringLiteral("glossary")).value(QLatin1String("terms")).toArray()) {
        const QJsonValue word = term[QLatin1String("words")][folder];
        for (const QString &form : word.isArray() ? word.toVariant().toStringList() : QStringList{word.toString()})
            kept << form.toLower();
    }
    return kept;
}

QJsonObject seeded(QJsonObject table, const char *key, const char *text)
{
    table.insert(QString::fromUtf8(key), QString::fromUtf8(text));
    return table;
}

} // namespace

TEST(LegibleTables, NumbersAndUnitsAreSpacedWhereTheLanguageSpacesThem)
{
    for (const QString &folder : folders()) {
        const QJsonObject table = read(folder);
        ASSERT_FALSE(table.isEmpty()) << folder.toStdString();
        EXPECT_TRUE(!spacesUnits(folder) || unspacedUnits(table).isEmpty())
            << folder.toStdString() << ": " << unspacedUnits(table).join(" | ").toStdString();
    }
    EXPECT_FALSE(unspacedUnits(seeded(seeded(read("ru"), "分", "мин"), "秒", "с")).isEmpty()) << "14мин59с";
}

TEST(LegibleTables, NoAsciiCommaWhereTheLanguageWritesAnother)
{
    for (const QString &folder : folders()) {
        const QStringList commas = writesAnotherComma(folder) ? asciiCommas(read(folder)) : QStringList();
        EXPECT_TRUE(commas.isEmpty()) << folder.toStdString() << ": " << commas.join(" | ").toStdString();
    }
    EXPECT_FALSE(asciiCommas(seeded(read("ar"), "%1%2,", "%1%2,")).isEmpty());
}

TEST(LegibleTables, NoEnglishPhraseInsideATranslatedEntryButTheKeptOnes)
{
    const QJsonObject english = read(QStringLiteral("en"));
    ASSERT_FALSE(english.isEmpty());
    for (const QString &folder : folders()) {
        const QStringList found =
            folder == QLatin1String("en") ? QStringList() : halfEnglish(read(folder), english, keptPhrases(folder));
        EXPECT_TRUE(found.isEmpty()) << folder.toStdString() << ": " << found.join(" | ").toStdString();
    }
    EXPECT_FALSE(halfEnglish(seeded(read("fil"), "录音包60分钟", "Recording pack 60 minuto"), english,
                             keptPhrases(QStringLiteral("fil")))
                     .isEmpty());
}
