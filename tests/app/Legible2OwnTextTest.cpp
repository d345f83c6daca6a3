// With Arabic as the interface language, what the user says or a server answers runs in
// its own direction, read off the pixels of the real views; the interface's texts keep
// the interface's direction.
#include "CommandWordCellView.h"
#include "DarkInk.h"
#include "HotWordView.h"
#include "QXAIContentView.h"
#include "controls/QXLabel.h"
#include "controls/QXTextView.h"
#include "desktop/QtOwnTexts.h"
#include "popup/QXWordView.h"
#include "sqlite/QXVoiceCommandItem.h"

#include <gtest/gtest.h>

namespace {
// Where `w` draws dark inside `area` (its own pixels), on white.
QRect inkIn(QWidget &w, const QRect &area)
{
    w.ensurePolished(); // takes the interface's direction
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    w.render(&image);
    return darkInk(image, area, 128);
}

// Whether the lines of `view` start at its left edge, ragged at the right (else the
// other way round).
bool fromTheLeft(QXTextView &view)
{
    view.setTextColor(Qt::black);
    const QRect ink = inkIn(view, view.rect());
    EXPECT_TRUE(ink.left() <= 3 || ink.right() >= view.width() - 4) << view.string().toStdString();
    return ink.left() <= 3 && ink.right() < view.width() - 40;
}

std::shared_ptr<QXVoiceCommandItem> command(const char *type, const char *word, const char *target = "")
{
    auto record = std::make_shared<QXVoiceCommandItem>();
    record->cmdType = QString::fromUtf8(type);
    record->customCmd = QString::fromUtf8(word);
    record->customName = QString::fromUtf8(target);
    return record;
}
} // namespace

TEST(Legible2OwnText, SpeechAnswersWordsAndShortcutsRunTheirOwnWayInAnArabicInterface)
{
    QtOwnTexts qtTexts;
    qtTexts.follow(6); // Arabic, as the root follows the interface language
    QXWordView card;   // the speech pop-up's and the translation window's cards
    card.resize(320, 300);
    QXAIContentView chat(nullptr);
    chat.resize(560, 600);
    QXTextView instruction; // a text of the interface
    instruction.resize(300, 100);
    for (const auto &[text, left] :
         {std::pair{"Good morning\nSee you", true}, {"你好\n下午见", true}, {"صباح الخير\nأراك", false}}) {
        card.setStringValue(QString::fromUtf8(text));
        chat.showQuestion(QString::fromUtf8(text), QString::fromUtf8(text));
        instruction.setString(QString::fromUtf8(text));
        QList<QXTextView *> views = chat.findChildren<QXTextView *>() << card.findChild<QXTextView *>();
        for (QXTextView *view : views)
            EXPECT_EQ(fromTheLeft(*view), left) << text;
        EXPECT_FALSE(fromTheLeft(instruction)) << text;
    }
    // The command list's shortcut stands where its column's other targets start, and
    // the hot words' list holds the user's words too.
    CommandWordCellView shortcut, site;
    HotWordCellView words;
    shortcut.setModel(
        command("shortcuts", "复制", R"({"keyCode":8,"modifierFlagsString":"⌘","modifierFlags":1048576})"));
    site.setModel(command("website", "官网", "https://q.example"));
    words.setModel(command("hotWords", R"(["Quorvex","AI 鼠标"])"));
    for (QWidget *row : std::initializer_list<QWidget *>{&shortcut, &site, &words}) {
        row->resize(800, 52);
        inkIn(*row, {}); // laid out at its size
    }
    const QRect column = site.contentLabel()->geometry();
    EXPECT_LE(inkIn(site, column).left() - column.left(), 3);
    EXPECT_NEAR(inkIn(shortcut, column).left(), inkIn(site, column).left(), 1);
    EXPECT_LE(inkIn(words, words.contentLabel()->geometry()).left() - words.contentLabel()->x(), 3);
}
