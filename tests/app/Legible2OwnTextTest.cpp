// With Arabic as the interface language, what the user says or a server answers runs in
// its own direction: English and Chinese from the left edge, Arabic from the right, read
// off the pixels of the real views; the interface's own texts keep its direction.
#include "CommandWordCellView.h"
#include "DarkInk.h"
#include "HotWordView.h"
#include "QXAIContentView.h"
#include "controls/QXLabel.h"
#include "controls/QXTextView.h"
#include "controls/ShortcutRecorder.h"
#include "desktop/QtOwnTexts.h"
#include "popup/QXWordView.h"
#include "sqlite/QXVoiceCommandItem.h"

#include <gtest/gtest.h>

namespace {
// The ink of each line `view` draws, black on white, in its own pixels.
QList<QRect> lineInks(QXTextView &view)
{
    view.setTextColor(Qt::black);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    view.render(&image);
    const QList<qreal> tops = QXTextView::lineTops(view.string(), view.font(), view.width());
    QList<QRect> inks;
    for (qsizetype i = 0; i < tops.size(); ++i) {
        const int top = int(tops[i]), bottom = i + 1 < tops.size() ? int(tops[i + 1]) : view.height();
        inks << darkInk(image, QRect(0, top, view.width(), bottom - top), 128);
    }
    return inks;
}

// Whether every line of `view` starts at its left edge (false: ends at its right edge).
bool linesFromTheLeft(QXTextView &view)
{
    const QList<QRect> inks = lineInks(view);
    bool left = true, right = true;
    for (const QRect &ink : inks) {
        left = left && !ink.isEmpty() && ink.left() <= 3;
        right = right && !ink.isEmpty() && ink.right() >= view.width() - 4;
    }
    EXPECT_TRUE(inks.size() == 2 && left != right) << view.string().toStdString();
    return left;
}

// Where a list's row draws what its content label shows (or a shortcut there), black
// on white, in the row's pixels.
QRect contentInk(QWidget &row, QXLabel &content)
{
    content.setTextColor(Qt::black);
    QImage image(row.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    row.render(&image);
    return darkInk(image, content.geometry(), 128);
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

TEST(Legible2OwnText, SpeechAnswersAndShortcutsRunTheirOwnWayInAnArabicInterface)
{
    QtOwnTexts qtTexts;
    qtTexts.follow(6); // Arabic, as the root follows the interface language
    const struct {
        const char *text;
        bool fromTheLeft;
    } texts[] = {
        {"Good morning\nSee you at three", true},
        {"你好\n下午三点见", true},
        {"صباح الخير\nأراك في الثالثة", false},
    };
    QXWordView card; // the speech pop-up's and the translation window's cards
    card.resize(320, 300);
    QXAIContentView chat(nullptr);
    chat.resize(560, 600);
    for (const auto &t : texts) {
        const QString text = QString::fromUtf8(t.text);
        card.setStringValue(text);
        chat.showQuestion(text, text);
        QList<QXTextView *> views = chat.findChildren<QXTextView *>();
        views << card.findChild<QXTextView *>();
        ASSERT_EQ(views.size(), 3);
        for (QXTextView *view : views) {
            view->ensurePolished();
            ASSERT_EQ(view->layoutDirection(), Qt::RightToLeft);
            EXPECT_EQ(linesFromTheLeft(*view), t.fromTheLeft) << t.text;
        }
    }
    // A text of the interface keeps the interface's direction.
    QXTextView instruction;
    instruction.resize(320, 100);
    instruction.setString(QString::fromUtf8(texts[0].text));
    instruction.ensurePolished();
    EXPECT_FALSE(linesFromTheLeft(instruction));

    // A shortcut stands where the other targets of the list's column start.
    CommandWordCellView shortcut, site;
    for (CommandWordCellView *cell : {&shortcut, &site}) {
        cell->resize(900, 52);
        cell->ensurePolished();
    }
    shortcut.setModel(
        command("shortcuts", "复制", R"({"keyCode":8,"modifierFlagsString":"⌘","modifierFlags":1048576})"));
    site.setModel(command("website", "官网", "https://q.example"));
    ASSERT_EQ(shortcut.shortcutsView()->displayText(), "Ctrl+C");
    const QRect chord = contentInk(shortcut, *shortcut.contentLabel());
    const QRect address = contentInk(site, *site.contentLabel());
    EXPECT_NEAR(chord.left(), address.left(), 1);
    EXPECT_LE(address.left() - site.contentLabel()->x(), 3);
    // And the hot words' list holds the user's words.
    HotWordCellView words;
    words.resize(575, 52);
    words.ensurePolished();
    words.setModel(command("hotWords", R"(["Quorvex","AI 鼠标"])"));
    EXPECT_LE(contentInk(words, *words.contentLabel()).left() - words.contentLabel()->x(), 3);
}
