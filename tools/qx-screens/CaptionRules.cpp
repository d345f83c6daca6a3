// The rules on where a caption's text stands: a right-to-left translation moves a text
// aligned at its leading side to the other end of its box, which in a window laid out
// left to right may be the end of no column and of no control.
#include "LayoutCheckParts.h"

#include "controls/QXPopUpButton.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace layoutcheck {
namespace {

// Lines laid out this far apart start (or end) at one edge: glyphs land on whole pixels.
constexpr qreal kOneEdge = 1.5;
// A caption's ink starts this far inside its control's end and still reads as lined up
// with it: the kit pads a caption by 2 px, a control's face and its first glyph add theirs.
constexpr qreal kAtEnd = 8;
// How far above a control its caption may stand.
constexpr int kCaptionReach = 48;

QString px(qreal v)
{
    return QString::number(v, 'f', 1);
}

// A label's one line of text, aligned at a side of its box: where its runs are laid out
// from start to end, and its ink (parent coordinates).
struct CaptionLine {
    QRectF laidOut, ink;
};

std::optional<CaptionLine> captionLine(const QWidget *w, const QWidget *window, Paintings &paintings)
{
    if (!qobject_cast<const QLabel *>(w) || !seen(w, window) || !drawsItsText(w)
        || !(textBox(w).align & (Qt::AlignLeft | Qt::AlignRight)))
        return std::nullopt;
    const PaintedText &painted = paintings.textOf(w);
    const QList<PaintedLine> lines = paintedLines(painted);
    if (lines.size() != 1)
        return std::nullopt;
    QRectF laidOut;
    for (const TextRun &run : painted.runs)
        laidOut |= run.box;
    return CaptionLine{laidOut.translated(w->pos()), lines.first().ink.translated(w->pos())};
}

// Whether a sibling that is no text of its own (a switch, a drop-down, a field's box)
// starts past the label's box on its row: the label is that control's caption.
bool namesControlBeside(const QWidget *label, const QWidget *window)
{
    const QRect g = label->geometry();
    for (const QObject *c : label->parentWidget()->children()) {
        const auto *n = qobject_cast<const QWidget *>(c);
        if (n && n != label && !qobject_cast<const QLabel *>(n) && seen(n, window) && n->x() > g.right()
            && oneRow(g, n->geometry()))
            return true;
    }
    return false;
}

// The captions beside their controls whose boxes start at one x of the window read as
// one column: their lines start at one edge, or end at one (read where they are laid
// out: the sides of the glyphs differ, Chinese ones by several pixels). A caption boxed
// wider than its text right to left ends where its box does, one boxed as tight starts
// the column.
void checkColumns(QWidget *window, Paintings &paintings, QList<LayoutFinding> &out)
{
    struct Caption {
        const QWidget *w;
        QRectF line; // laid out, window coordinates
    };
    std::map<int, QList<Caption>> columns;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        const std::optional<CaptionLine> caption = captionLine(w, window, paintings);
        if (!caption || !namesControlBeside(w, window))
            continue;
        const QPoint at = w->parentWidget()->mapTo(window, QPoint(0, 0));
        columns[at.x() + w->x()].append({w, caption->laidOut.translated(at)});
    }
    for (const auto &[x, captions] : columns) {
        if (captions.size() < 2)
            continue;
        const auto [left0, left1] = std::minmax_element(captions.begin(), captions.end(),
                                                        [](auto &a, auto &b) { return a.line.left() < b.line.left(); });
        const auto [right0, right1] = std::minmax_element(
            captions.begin(), captions.end(), [](auto &a, auto &b) { return a.line.right() < b.line.right(); });
        if (left1->line.left() - left0->line.left() <= kOneEdge
            || right1->line.right() - right0->line.right() <= kOneEdge)
            continue;
        out.append({QStringLiteral("column"), describe(left0->w) + QStringLiteral(" / ") + describe(left1->w),
                    QStringLiteral("the %1 captions boxed from x %2 start from x %3 to %4 and end from %5 to %6")
                        .arg(captions.size())
                        .arg(x)
                        .arg(px(left0->line.left()), px(left1->line.left()), px(right0->line.right()),
                             px(right1->line.right()))});
    }
}

// Where a control a caption may stand over spans (parent coordinates): a drop-down's
// face, a field's underline where it has one.
std::optional<QRect> namedSpan(const QWidget *w, const QWidget *window)
{
    if (const auto *field = qobject_cast<const QLineEdit *>(w)) {
        const QWidget *underline = underlineOf(field, window);
        return underline ? underline->geometry() : field->geometry();
    }
    if (qobject_cast<const QXPopUpButton *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w))
        return w->geometry();
    return std::nullopt;
}

// A caption over a control, its box laid out from one of the control's ends, lines its
// text up with one of them: right to left, a caption boxed wider than the control ends
// over no end of it.
void checkCaptionsOver(QWidget *window, Paintings &paintings, QList<LayoutFinding> &out)
{
    for (const QWidget *control : window->findChildren<QWidget *>()) {
        if (!seen(control, window))
            continue;
        const std::optional<QRect> span = namedSpan(control, window);
        if (!span)
            continue;
        const QWidget *caption = nullptr;
        QRectF ink;
        for (const QObject *c : control->parentWidget()->children()) {
            const auto *w = qobject_cast<const QWidget *>(c);
            const QRect g = w ? w->geometry() : QRect();
            if (!w || g.bottom() > control->y() + 1 || control->y() - g.bottom() > kCaptionReach
                || (caption && g.bottom() <= caption->geometry().bottom())
                || (std::abs(g.left() - span->left()) > kAtEnd && std::abs(g.right() - span->right()) > kAtEnd))
                continue;
            if (const std::optional<CaptionLine> found = captionLine(w, window, paintings)) {
                caption = w;
                ink = found->ink;
            }
        }
        if (!caption || std::abs(ink.left() - span->left()) <= kAtEnd
            || std::abs(ink.right() - (span->right() + 1)) <= kAtEnd)
            continue;
        const QPoint at = control->parentWidget()->mapTo(window, QPoint(0, 0));
        out.append({QStringLiteral("caption-ends"), describe(caption) + QStringLiteral(" / ") + describe(control),
                    QStringLiteral("its ink from x %1 to %2 over the second from %3 to %4")
                        .arg(px(ink.left() + at.x()), px(ink.right() + at.x()))
                        .arg(span->left() + at.x())
                        .arg(span->right() + 1 + at.x())});
    }
}

} // namespace

void checkCaptionEdges(QWidget *window, Paintings &paintings, QList<LayoutFinding> &out)
{
    if (qobject_cast<QMenu *>(window))
        return; // its entries are drawn by the style, no widgets
    checkColumns(window, paintings, out);
    checkCaptionsOver(window, paintings, out);
}

} // namespace layoutcheck
