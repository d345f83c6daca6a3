// The layout check's rules on where a caption's text stands, each on a window built with
// and without its fault, in the direction that shows the fault and in the other; the
// reference a run without the reference language holds its scenes to; and the letters
// the kit draws of a wrapped right-to-left caption, read as the check reads a painting.
#include "FindingsOf.h"
#include "LayoutCheckParts.h"
#include "controls/QXLabel.h"
#include "controls/QXPopUpButton.h"
#include "drawing/KitAppearance.h"
#include "views/QXBaseView.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {
QXLabel *caption(QWidget &window, const char *text, const QRect &at, Qt::LayoutDirection direction)
{
    auto *label = new QXLabel(QString::fromUtf8(text), &window);
    label->setFont(qxSystemFont(16));
    label->setLayoutDirection(direction);
    label->setGeometry(at);
    return label;
}

// Three captions at x 20, each boxed up to 20 px before the box it names; with the
// fault, the second boxed as tight as its text.
void column(QWidget &window, bool fault, Qt::LayoutDirection direction)
{
    const char *texts[] = {"الكتابة الصوتية", "لغة الإدخال", "البحث الصوتي"};
    for (int i = 0; i < 3; ++i) {
        QXLabel *label = caption(window, texts[i], QRect(20, 20 + 50 * i, 160, 24), direction);
        if (fault && i == 1)
            label->resize(label->sizeHint().width(), 24);
        auto *box = new QXBaseView(&window);
        box->setLayerBorder(QColor(0, 0, 0, 51), 1);
        box->setGeometry(200, 15 + 50 * i, 200, 34);
    }
}

// A caption over a drop-down from x 28 to 250, boxed from x 20 to the drop-down's end;
// with the fault, 80 px past it.
void over(QWidget &window, bool fault, Qt::LayoutDirection direction)
{
    caption(window, "لغة الواجهة", QRect(20, 20, fault ? 310 : 230, 27), direction);
    (new QXPopUpButton(&window))->setGeometry(28, 77, 222, 34);
}
// Three cards at a pitch of 100, each 78 high, or `grown` px higher (a translation's
// longer lines).
void cards(QWidget &window, int grown)
{
    for (int i = 0; i < 3; ++i) {
        auto *card = new QXBaseView(&window);
        card->setLayerBackgroundColor(QColor(240, 240, 240));
        card->setGeometry(20, 20 + 100 * i, 360, 78 + grown);
    }
    window.resize(420, 360);
    window.show();
}
} // namespace

// A run of languages without the reference one measures the reference once, before its
// first language, and holds each language to it: cards a translation makes touch are
// found where the reference keeps them apart.
TEST(Day4LayoutCheck, ARunWithoutTheReferenceLanguageHoldsTheRoomToIt)
{
    ReferenceBook book;
    int drawn = 0;
    for (const int language : {6, 7}) { // Arabic, German
        book.prepare(QStringLiteral("cards"), language, [&](const std::function<void(QWidget *)> &measure) {
            QWidget reference;
            cards(reference, 0);
            measure(&reference);
            ++drawn;
        });
        QWidget window;
        cards(window, 22);
        const LayoutReference *reference = book.heldTo(QStringLiteral("cards"), language, &window);
        EXPECT_EQ(count(window, QStringLiteral("touching"), Qt::LeftToRight, reference), 2) << language;
    }
    EXPECT_EQ(drawn, 1);
}

TEST(Day4LayoutCheck, ACaptionStartsAtItsColumnsEdgeAndOverAnEndOfTheControlItNames)
{
    const struct {
        void (*build)(QWidget &, bool, Qt::LayoutDirection);
        bool fault;
        Qt::LayoutDirection direction;
        const char *kind;
        qsizetype found;
    } rows[] = {
        {column, false, Qt::RightToLeft, "column", 0},     // all ending at one edge
        {column, true, Qt::RightToLeft, "column", 1},      // one starting the column, two ending apart from it
        {column, true, Qt::LeftToRight, "column", 0},      // each starting at the column's edge
        {over, false, Qt::RightToLeft, "caption-ends", 0}, // ending over the drop-down's end
        {over, true, Qt::RightToLeft, "caption-ends", 1},  // ending past it
        {over, true, Qt::LeftToRight, "caption-ends", 0},  // starting over its start
    };
    for (const auto &r : rows) {
        QWidget window;
        window.resize(420, 200);
        r.build(window, r.fault, r.direction);
        EXPECT_EQ(count(window, QString::fromLatin1(r.kind), r.direction), r.found)
            << r.kind << (r.fault ? " with the fault" : "")
            << (r.direction == Qt::RightToLeft ? ", right to left" : "");
    }
}

// The kit draws a wrapped right-to-left caption line by line (so each line ends at the
// right edge): every letter of the text is drawn, in order, none lost at a line's end.
TEST(Day4LayoutCheck, AWrappedRightToLeftCaptionDrawsEveryLetter)
{
    QXLabel label(QString::fromUtf8("انقر نقرة مزدوجة لفتح قائمة الأوامر الصوتية"));
    label.setLayoutDirection(Qt::RightToLeft);
    label.setFont(qxSystemFont(16));
    label.setWordWrap(true);
    label.resize(90, label.wrappedHeight(90));
    layoutcheck::Paintings paintings;
    QList<layoutcheck::TextRun> runs = paintings.textOf(&label).runs;
    std::stable_sort(runs.begin(), runs.end(), [](const auto &a, const auto &b) { return a.baseline < b.baseline; });
    QString drawn;
    for (const layoutcheck::TextRun &run : runs)
        drawn += run.text;
    EXPECT_GE(layoutcheck::paintedLines(paintings.textOf(&label)).size(), 3);
    const auto letters = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    EXPECT_EQ(letters(drawn).toStdString(), letters(label.text()).toStdString());
}
