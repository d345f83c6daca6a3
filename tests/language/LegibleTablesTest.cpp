// Entries read as their language writes: a number and its unit spaced where the language
// spaces them, the language's own comma, no English phrase left inside a translated
// sentence. Each rule also meets a seeded bad entry, so a rule that sees nothing fails.
#include "HRVLocalizedString.h"
#include "PZString.h"
#include "QXLanguageManager.h"

#include <QFile>
#include <QHash>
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

// The spellings of a unit a table writes beside numbers: the countdown's own units and
// the word after the number in the durations and the resend button. Two spellings of
// one word (capitals, a full stop: "15 Min." beside the countdown's "min") are one too
// many; an abbreviation beside the word written out is two words (Arabic's running
// clock says "د", its durations "دقيقة").
QStringList unitSpellings(const QString &, const QJsonObject &table)
{
    static const QRegularExpression afterNumber(QStringLiteral(R"(\d\s*([^\s\d]+))"));
    // An entry as shown: the countdown's units and the resend button follow a number.
    const auto shown = [&](const char *key) {
        const QString text = table.value(QString::fromUtf8(key)).toString();
        return QStringList{"分", "秒", "s后重新获取"}.contains(QString::fromUtf8(key)) ? u'1' + text : text;
    };
    const QList<std::pair<const char *, QStringList>> units{
        {"minute", {shown("分"), shown("15分钟"), shown("30分钟"), shown("60分钟"), shown("录音包60分钟")}},
        {"second", {shown("秒"), shown("s后重新获取")}},
    };
    QStringList found;
    for (const auto &[unit, texts] : units) {
        QHash<QString, QString> spelling; // folded: as written
        for (const QString &text : texts) {
            const QString written = afterNumber.match(text).captured(1);
            const QString folded = written.toLower().remove(u'.');
            if (!written.isEmpty() && spelling.contains(folded) && spelling[folded] != written)
                found << QStringLiteral("%1: \"%2\" and \"%3\"").arg(QLatin1String(unit), spelling[folded], written);
            spelling.insert(folded, written);
        }
    }
    return found;
}

// A question the app asks over OK and Cancel reads as one: it ends with its script's
// question mark, or asks in its words (Thai closes with หรือไม่ or ไหม; Japanese and
// Korean ask with the verb before what they name). The delete question is shown with
// its first part and a command's name.
QStringList statements(const QString &folder, const QJsonObject &table)
{
    const auto text = [&](const char *key) {
        return table.value(QString::fromUtf8(key)).toString(QString::fromUtf8(key));
    };
    static const QRegularExpression mark(QStringLiteral(R"([?？؟]$)"));
    const QHash<QString, QRegularExpression> asking{
        {QStringLiteral("th"), QRegularExpression(QStringLiteral("(หรือไม่|ไหม)$"))},
        {QStringLiteral("ja"), QRegularExpression(QStringLiteral("か[：:]"))},
        {QStringLiteral("ko"), QRegularExpression(QStringLiteral("까[：:]"))},
    };
    QStringList found;
    for (const QString &question : {text("检测到有新版本，是否升级？"),
                                    text("%1‘%2’？").arg(text("确定要删除语音指令"), QStringLiteral("音乐"))}) {
        const QString shown = question.trimmed();
        if (!mark.match(shown).hasMatch() && !asking.value(folder).match(shown).hasMatch())
            found << shown;
    }
    return found;
}

// An English word left in lower case in a table whose language writes its own word for
// it (a device's "driver"), unless its glossary gives that word. Names are capitalised,
// code and file names (error=%1, 70-quorvex-companion.rules) are no words, and udev is
// the name of a program. The languages that borrow such words are not read.
QStringList englishWordsLeft(const QString &folder, const QJsonObject &table)
{
    if (!QStringList{"ar", "bg", "ja", "ko", "ru", "th", "tr", "vi", "zh-Hant"}.contains(folder))
        return {};
    static const QJsonObject english = read(QStringLiteral("en"));
    static const QJsonArray terms = read(QStringLiteral("glossary")).value(QLatin1String("terms")).toArray();
    static const QRegularExpression word(QStringLiteral(R"(\p{L}+)")), code(QStringLiteral(R"([=./_\-\d])"));
    QStringList kept{QStringLiteral("udev")};
    for (const QJsonValue &term : terms)
        for (const QString &form : term[QLatin1String("words")][folder].toVariant().toStringList())
            kept << form.toLower().split(u' ');
    QStringList found;
    for (auto it = table.begin(); it != table.end(); ++it) {
        QStringList source;
        for (auto m = word.globalMatch(english.value(it.key()).toString()); m.hasNext();)
            source << m.next().captured();
        for (const QString &chunk : it->toString().split(u' ', Qt::SkipEmptyParts)) {
            if (code.match(chunk).hasMatch())
                continue;
            for (auto m = word.globalMatch(chunk); m.hasNext();) {
                const QString w = m.next().captured();
                if (w.size() >= 3 && w == w.toLower() && source.contains(w) && !kept.contains(w))
                    found << it->toString();
            }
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

TEST(Legible2Tables, EachTableSpellsAUnitOneWay)
{
    expectNoneIn(unitSpellings);
    EXPECT_FALSE(unitSpellings("de", seeded(read("de"), "15分钟", "15 Min.")).isEmpty());
}

TEST(Legible2Tables, AQuestionReadsAsOneInEveryTable)
{
    expectNoneIn(statements);
    EXPECT_FALSE(statements("th", seeded(read("th"), "%1‘%2’？", "%1“%2”")).isEmpty());
}

TEST(Legible2Tables, NoEnglishWordLeftWhereTheLanguageHasItsOwn)
{
    expectNoneIn(englishWordsLeft);
    EXPECT_FALSE(englishWordsLeft("vi", seeded(read("vi"), "重置驱动", "Đặt lại driver")).isEmpty());
}
