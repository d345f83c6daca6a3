#pragma once

// What the layout check's rule files share: which widgets are controls, what they
// show, how a finding names them, and the widgets' own paintings.
#include "LayoutCheck.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QWidget;

namespace layoutcheck {

bool isControl(const QWidget *w);
// A button's or a menu entry's text as drawn: "&&" is an ampersand, any other "&"
// marks the mnemonic and is not drawn.
QString withoutMnemonic(QString text);
// A label's or a button's text as drawn (a button's mnemonic "&" taken out).
QString shownText(const QWidget *w);
// Whether the label lays its text out as rich text.
bool isRich(const QLabel *label);
// Class, object name and text of the control, for a finding.
QString describe(const QWidget *w);
bool shown(const QWidget *w, const QWidget *window);
// The part of the widget a viewer can see (window coordinates).
QRect visiblePart(const QWidget *w, const QWidget *window);

// Where the control draws its text: the rectangle the text is aligned in, how (the
// visual alignment, right for a leading text in a right-to-left paragraph), and the
// rectangle that clips it (the control's own, as the kit's labels draw past their padding).
struct TextBox {
    QRectF rect;
    Qt::Alignment align = Qt::AlignHCenter;
    QRectF clip;
    bool wraps = false;
};
TextBox textBox(const QWidget *w);
// Where a line `advance` wide starts, aligned in the box.
qreal lineLeft(const TextBox &box, qreal advance);
// The top of a text `height` high placed in the box.
qreal textTop(const QWidget *w, const TextBox &box, qreal height);

// A control's text as the control lays it out, in the font it draws it in (control
// coordinates). A kit button draws its title on one line, centred with its picture:
// its box starts where the title does. Another control aligns its text in its box,
// wrapped to the box's width or line by line.
struct LaidOutText {
    QFontMetricsF metrics;
    TextBox box;
    QStringList lines{}; // as drawn, one under the other; none when the box wraps
    QSizeF wrapped{};    // the wrapped block, when the box wraps
    qreal top = 0;       // of the first line, or of the wrapped block
};
LaidOutText layOutText(const QWidget *w, const QString &text);

// A run of glyphs a widget's painting draws: one script in one direction, as the
// text engine hands it to the paint device.
struct TextRun {
    QString text;
    QFont font;
    QRectF box; // from the run's start to its end, ascent to descent (widget coordinates)
    qreal baseline = 0;
};

// What a widget's own painting (its children apart) draws as text, read from the
// drawing: its runs where they stand, and their glyphs' ink alone, on a transparent
// ground at the widget's size and pixel ratio (null when it draws no text).
struct PaintedText {
    QList<TextRun> runs;
    QImage ink;
    // The same glyphs on a ground three times the widget's height, its box in the middle
    // third: what the box cuts off its text stands above or below it.
    QImage uncut;
};

// The ink's bounds in widget coordinates, counting pixels covered by at least a
// quarter: the faint shade antialiasing spreads past a glyph is no ink a reader sees.
// Between `top` and `bottom` (widget coordinates) only, where given.
QRectF inkBounds(const QImage &ink, qreal top = -1e6, qreal bottom = 1e6);
// The bounds, in widget coordinates, of the pixels at least `minAlpha` opaque.
QRectF alphaBounds(const QImage &image, int minAlpha, qreal top = -1e6, qreal bottom = 1e6);

// What a widget paints, with its children, on a transparent ground, and the text its
// own painting draws. Each widget is drawn once per window for each.
class Paintings {
public:
    const QImage &of(const QWidget *w);
    const PaintedText &textOf(const QWidget *w);

private:
    QHash<const QWidget *, QImage> m_images;
    QHash<const QWidget *, PaintedText> m_texts;
};

// The rules on each text a reader meets: whole in its field, at a readable size, in
// its language's reading direction as laid out and as drawn, its drawn ink clear of
// the edges and frames around it, level with the other half of its row, in a face
// that has its letters.
void checkLegibility(QWidget *window, Qt::LayoutDirection textDirection, Paintings &paintings,
                     QList<LayoutFinding> &out);

// Shown, not a layer, and not scrolled out of sight.
bool seen(const QWidget *w, const QWidget *window);
// Whether two boxes stand on one row: they share half the height of the shorter one.
bool oneRow(const QRect &a, const QRect &b);
// A text a label or a button draws itself, laid out in lines (a pop-up's value is its
// own label's).
bool drawsItsText(const QWidget *w);

// One line of a painted text: its runs' baseline and the columns its ink takes.
struct PaintedLine {
    qreal baseline = 0;
    QRectF ink;
};
// The lines a widget paints, top to bottom. A line's ink is read from two thirds of its
// ascent above its baseline to half its descent below, where its letters stand, so
// marks reaching over from the lines above and below do not widen it.
QList<PaintedLine> paintedLines(const PaintedText &painted);

// The underline drawn under a field, if any: a thin widget of the field's parent just
// below it, starting where the field does.
const QWidget *underlineOf(const QLineEdit *field, const QWidget *window);

// The rules on the room between the texts and widgets of one window: cards of a list
// apart, a row's texts on one baseline, a right-aligned paragraph's lines ending
// together, a caption reaching its underline's end, a right-aligned text clear of what
// follows it. Those comparing with the reference run only where one is given.
void checkSpacing(QWidget *window, const LayoutReference *reference, Paintings &paintings, QList<LayoutFinding> &out);
// The rules on where a caption's text stands against the captions of its column and
// the control it names: one edge for a column, the ends of a control for a caption over it.
void checkCaptionEdges(QWidget *window, Paintings &paintings, QList<LayoutFinding> &out);
// What those rules compare: the window's room between cards and beside texts.
void measureSpacing(QWidget *window, Paintings &paintings, LayoutReference &reference);

} // namespace layoutcheck
