#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QWidget;

// A caption written for one language is drawn in eighteen: a translation longer than
// the box the page gave its caption is drawn a little smaller rather than cut, but
// never smaller than its script still reads at.
namespace textfit {

// The smallest share of its font a caption shrinks to.
constexpr qreal kMinimumScale = 0.75;

// The smallest pixel size at which `text` still reads at scale 1: the largest floor
// of the scripts it holds, measured in the fonts the desktop draws them in.
// - Latin, Cyrillic and Greek: 9 px. DejaVu Sans draws a 5-px x-height and 7-px
//   capitals there; Vietnamese's stacked marks (ệ) still stand apart, 10 px tall.
// - Chinese, Japanese and Korean: 10 px, the smallest size the pages give them. The
//   ideographs fill the whole 10 px; below it strokes 1 px apart run into each other.
// - Arabic: 10 px. Its joined letters sit in a 4-px body above the baseline, their
//   dots a pixel each; at 9 px dots and teeth merge.
// - Thai: 12 px. It falls back to Loma, whose consonant bodies are 7 px there (6 px
//   at 10 px, 5 at 9), and its letters are told apart by loops and heads a pixel wide
//   and by vowel and tone marks stacked above and below: at 10 px they fill in.
int readableFloorPx(const QString &text);

// A face `font` lays `text` out in (its fallbacks included) that does not draw it as
// asked: one lacking some of its letters, or a monospaced face standing in for a font
// that is not (Arabic letters evenly spaced cannot join). None when every face does.
struct FaceProblem {
    QString family, style;
    bool lacksLetters = false; // else: monospaced
};
std::optional<FaceProblem> uncoveredFace(const QFont &font, const QString &text);

// `font` at its weight where the faces that weight draws `text`'s letters in have them
// and are proportional; else its regular weight. A weight with no face of a script's own
// (DejaVu Sans has no light Arabic) leaves its letters to the desktop's fallback, which
// may land on a monospaced face (evenly spaced Arabic with stretched joins).
QFont covering(const QFont &font, const QString &text);

// `font` as `text` reads in it: in a face covering its letters (covering) and as large
// as its floor where the font is smaller.
QFont readable(const QFont &font, const QString &text);

// The smallest size (in the font's own unit, pixels or points) `font` shrinks to for
// `text`: kMinimumScale of it, never below the text's floor.
qreal smallestSize(const QFont &font, const QString &text);

// The readable `font` when one line of `text` fits `width`; else the same font made
// smaller, down to smallestSize, until it fits (the smallest when even that is too wide).
QFont fitted(const QFont &font, const QString &text, qreal width);

// The readable `font`, or the same font made smaller down to smallestSize, at which
// `text` wrapped at word breaks to `box`'s width fits the box (the smallest when none
// does): for a caption that may take two lines where one is too short.
QFont fittedWrapped(const QFont &font, const QString &text, const QSizeF &box);

// Whether `text` is drawn off the middle of its line: Arabic letters stand on their
// baseline in the lower part of the line their fallback font lays out; Thai, and
// Vietnamese in its letters with a mark below (ị, ụ) or two above (ả, ấ), stack marks
// over and under the letters, past the line's own height. Other scripts' ink stands
// within their line.
bool drawnOffItsLine(const QString &text);

// Where `text` drawn in `font` with `flags` from the top of a `box` stands, in pixel rows
// from the box's top, as a screen at scale 1 hints it (the same rows at every scale).
// `offset`: how far below a whole pixel row the box's top lies where it is drawn.
struct InkRows {
    // The letters as a reader finds them: the rows a lone dot, tone mark or tail
    // crosses (less than a tenth of the fullest row's ink) left out above and below.
    qreal first = 0, last = 0; // first and past-the-last row
    // Every glyph's ink, marks and tails included (a pixel at least a quarter covered).
    qreal inkFirst = 0, inkLast = 0;
};
// None for a text with no ink.
std::optional<InkRows> inkRows(const QFont &font, const QString &text, int flags, const QSizeF &box, qreal offset = 0);

// inkRows kept while what it measures stays: a widget measures its text once per change
// of text, font, box or flags, not at every paint.
class InkRowsCache {
public:
    const std::optional<InkRows> &rows(const QFont &font, const QString &text, int flags, const QSizeF &box,
                                       qreal offset = 0);

private:
    bool m_measured = false;
    QString m_text;
    QFont m_font;
    QSizeF m_box;
    int m_flags = 0;
    qreal m_offset = 0;
    std::optional<InkRows> m_rows;
};

// `shift`, a move down of a text whose `rows` are measured from `lineTop`, changed as
// little as it takes to keep its ink inside `box`, which clips the painting it is
// drawn in. By whole pixels; ink taller than the box is centred on it, cut alike at
// both ends.
qreal keptInside(qreal shift, const InkRows &rows, qreal lineTop, const QRectF &box);

// The height above and below its baseline of the line `text` makes in `font`, as
// QPainter::drawText lays it out: a fallback face a script is drawn in (Thai, Arabic)
// may stand taller than the font's own.
struct LineExtent {
    qreal ascent = 0, descent = 0;
};
LineExtent lineExtent(const QFont &font, const QString &text);

// A caption drawn cut shows its whole text as `widget`'s tool tip; the tool tip goes
// again once the caption fits. A tool tip the page set itself is left alone.
// `autoToolTip` remembers whether the current tool tip is ours.
void showWholeTextWhenCut(QWidget &widget, bool cut, const QString &whole, bool &autoToolTip);

} // namespace textfit
