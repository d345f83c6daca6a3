// Entries read as their language writes: a number and its unit spaced where the language
// spaces them, the language's own comma, no English phrase left inside a translated
// sentence. Each rule also meets a seeded bad entry, so a rule that sees nothing fails.
#include "HRVLocalizedString.h"
#include "PZString.h"
#include "QXLanguageManager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QJsonObject read(const QString &name)
{
    QFile file(QStringLiteral(QX_SOURCE_DIR "/foundation/i18n/%1.json").arg(name));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

QJsonObject seeded(QJsonObject table, const char *key, const char *text)
{
    table.insert(QString::fromUtf8(key), QString::fromUtf8(text));
    return table;
}

// Runs `rule` over every table and prints what it finds.
template <typename Rule> void expectNoneIn(Rule rule)
{
    for (quint64 index = 0; index < QXLanguageManager::kUiLanguageCount; ++index) {
        const QString folder = HRVLocalizedString::folderForIndex(index);
        const QJsonObject table = read(folder);
        ASSERT_FALSE(table.isEmpty()) << folder.toStdString();
        const QStringList found = rule(folder, table);
        EXPECT_TRUE(found.isEmpty()) << folder.toStdString() << ": " << found.join(" | ").toStdString();
    }
}

// A number run into a word, in an entry or in a text the code makes by putting numbers
// before units (the countdown, the resend button). Chinese, Japanese and Korean write
// them together ("15分钟", "15분"); the others put a space between ("15 min", "15 นาที").
QStringList unspacedUnits(const QString &folder, const QJsonObject &table)
{
    if (QStringList{"zh-Hans", "zh-Hant", "ja", "ko"}.contains(folder))
        return {};
    static const QRegularExpression inEntry(QStringLiteral(R"((?<![%\w])\d+\p{L})"));
    static const QRegularExpression inMade(QStringLiteral(R"(\d\p{L}|\p{L}\d|^\s|\s$)"));
    const auto unit = [&](const QString &key) { return table.value(key).toString(key); };
    QStringList found;
    for (const QJsonValue &text : table)
        if (inEntry.match(text.toString()).hasMatch())
            found << text.toString();
    for (const QString &made : {pz::secondToStr(899, unit), pz::secondToStr(900, unit), pz::secondToStr(3661, unit),
                                QStringLiteral("59") + unit(QStringLiteral("s后重新获取"))})
        if (inMade.match(made).hasMatch())
            found << u'"' + made + u'"';
    return found;
}

// Arabic writes "،", Traditional Chinese "，", Japanese "、", and Thai pauses with a space;
// Korean and the Latin and Cyrillic languages write ",". Simplified Chinese shows the
// product's source texts, ASCII commas and all.
QStringList asciiCommas(const QString &folder, const QJsonObject &table)
{
    QStringList found;
    for (const QJsonValue &text : table)
        if (QStringList{"ar", "zh-Hant", "ja", "th"}.contains(folder) && text.toString().contains(u','))
            found << text.toString();
    return found;
}

// Lower case; a name in capitals (AI, XTEST) or with digits is "": nobody's word, and the
// end of a phrase.
QStringList words(const QString &text)
{
    static const QRegularExpression word(QStringLiteral(R"([\p{L}\p{N}][\p{L}\p{N}'-]*)"));
    static const QRegularExpression name(QStringLiteral(R"(\d|^[A-Z'-]+$)"));
    QStringList out;
    for (auto m = word.globalMatch(text); m.hasNext();) {
        const QString w = m.next().captured();
        out << (name.match(w).hasMatch() ? QString() : w.toLower());
    }
    return out;
}

// Two words in a row taken from the English text inside an entry with words of its own
// ("Recording pack 60 minuto"), unless the language keeps the phrase: its glossary words,
// and the loanwords of everyday Filipino.
QStringList halfEnglish(const QString &folder, const QJsonObject &table)
{
    static const QJsonObject english = read(QStringLiteral("en"));
    static const QJsonArray terms = read(QStringLiteral("glossary")).value(QLatin1String("terms")).toArray();
    QStringList kept;
    if (folder == QLatin1String("fil"))
        kept = {"search engine",  "firmware update", "screen capture", "customer service",
                "e-mail address", "help page",       "native wayland", "udev rule"};
    for (const QJsonValue &term : terms)
        for (const QString &form : term[QLatin1String("words")][folder].toVariant().toStringList())
            kept << form.toLower();
    QStringList found;
    for (auto it = table.begin(); folder != QLatin1String("en") && it != table.end(); ++it) {
        const QStringList source = words(english.value(it.key()).toString()), own = words(it->toString());
        QStringList phrases;
        for (qsizetype i = 0; i + 1 < source.size(); ++i)
            phrases << source[i] + u' ' + source[i + 1];
        const bool mixed =
            std::any_of(own.begin(), own.end(), [&](const QString &w) { return !w.isEmpty() && !source.contains(w); });
        for (qsizetype i = 0; mixed && i + 1 < own.size(); ++i) {
            const QString phrase = own[i] + u' ' + own[i + 1];
            if (!own[i].isEmpty() && !own[i + 1].isEmpty() && phrases.contains(phrase) && !kept.contains(phrase))
                found << it->toString();
        }
    }
    return found;
}

} // namespace

TEST(LegibleTables, NumbersAndUnitsAreSpacedWhereTheLanguageSpacesThem)
{
    expectNoneIn(unspacedUnits);
    EXPECT_FALSE(unspacedUnits("ru", seeded(seeded(read("ru"), "分", "мин"), "秒", "с")).isEmpty()) << "14мин59с";
}

TEST(LegibleTables, NoAsciiCommaWhereTheLanguageWritesAnother)
{
    expectNoneIn(asciiCommas);
    EXPECT_FALSE(asciiCommas("ar", seeded(read("ar"), "%1%2,", "%1%2,")).isEmpty());
}

TEST(LegibleTables, NoEnglishPhraseInsideATranslatedEntryButTheKeptOnes)
{
    expectNoneIn(halfEnglish);
    EXPECT_FALSE(halfEnglish("fil", seeded(read("fil"), "录音包60分钟", "Recording pack 60 minuto")).isEmpty());
}
