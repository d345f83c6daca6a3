// The rules on the room between a window's texts and widgets: what a longer or taller
// translation takes from the gaps the layout keeps.
#include "LayoutCheckParts.h"

#include "controls/QXPopUpButton.h"
#include "views/LayerMark.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <optional>

namespace layoutcheck {
namespace {

// Cards closer than this read as one block: antialiasing fills a single clear row.
constexpr qreal kApart = 2;
// Lines, baselines and ends this far apart read as one: glyphs land on whole pixels.
constexpr qreal kOnePixel = 1;
// A caption's ink starts this far inside its underline's end where the kit pads it
// (2 px) and its first glyph's side adds its own.
constexpr qreal kCaptionInset = 4;
// Room that reads as room between a text and the arrow or field after it; more than
// the left-to-right languages keep is asked of none.
constexpr qreal kRoomBeside = 8;
// How far past a text's box the widget it leads to may start.
constexpr int kBesideReach = 16;

// A widget's place in the window, the same in every language as each scene builds its
// widgets in one order: the classes down from the window, each with its rank among the
// siblings of its class.
QString placeOf(const QWidget *w, const QWidget *window)
{
    QStringList parts;
    for (const QWidget *p = w; p && p != window; p = p->parentWidget()) {
        int rank = 0;
        if (const QWidget *parent = p->parentWidget())
            for (const QObject *c : parent->children()) {
                if (c == p)
                    break;
                rank += c->metaObject() == p->metaObject();
            }
        parts.prepend(QString::fromLatin1(p->metaObject()->className()) + u'.' + QString::number(rank));
    }
    parts.prepend(QString::fromLatin1(window->metaObject()->className()) + u'#' + window->objectName());
    return parts.join(u'/');
}

} // namespace

bool seen(const QWidget *w, const QWidget *window)
{
    return shown(w, window) && !qxIsLayer(w) && !visiblePart(w, window).isEmpty();
}

bool oneRow(const QRect &a, const QRect &b)
{
    const int shared = qMin(a.bottom(), b.bottom()) - qMax(a.top(), b.top()) + 1;
    return shared * 2 >= qMin(a.height(), b.height());
}

bool drawsItsText(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->pixmap().isNull() && !isRich(label) && !label->text().trimmed().isEmpty();
    return qobject_cast<const QAbstractButton *>(w) && !qobject_cast<const QXPopUpButton *>(w)
           && !shownText(w).trimmed().isEmpty();
}

QList<PaintedLine> paintedLines(const PaintedText &painted)
{
    QList<PaintedLine> lines;
    QList<TextRun> runs = painted.runs;
    std::sort(runs.begin(), runs.end(), [](const TextRun &a, const TextRun &b) { return a.baseline < b.baseline; });
    for (qsizetype i = 0; i < runs.size();) {
        const qreal baseline = runs[i].baseline;
        qreal ascent = 0, descent = 0;
        for (; i < runs.size() && runs[i].baseline - baseline < 0.5; ++i) {
            ascent = qMax(ascent, runs[i].baseline - runs[i].box.top());
            descent = qMax(descent, runs[i].box.bottom() - runs[i].baseline);
        }
        const QRectF ink = inkBounds(painted.ink, baseline - ascent * 2 / 3, baseline + descent / 2);
        if (!ink.isEmpty())
            lines.append({baseline, ink});
    }
    return lines;
}

namespace {

QString px(qreal v)
{
    return QString::number(v, 'f', 1);
}

// Where the widget's painting (with its children) shows, in its parent's coordinates:
// a face's faint border counts, the shade antialiasing spreads past an edge does not.
QRectF paintedPart(const QWidget *w, Paintings &paintings)
{
    constexpr int kShows = 16;
    return alphaBounds(paintings.of(w), kShows).translated(w->pos());
}

// The cards of a list: siblings of one class stacked at one left edge and width, in
// pairs one above the next, with the room between their boxes.
struct Stacked {
    const QWidget *upper, *lower;
    qreal boxGap;
};

QList<Stacked> stackedPairs(const QWidget *parent, const QWidget *window)
{
    QList<const QWidget *> items;
    for (const QObject *c : parent->children())
        if (const auto *w = qobject_cast<const QWidget *>(c); w && seen(w, window))
            items.append(w);
    std::stable_sort(items.begin(), items.end(), [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
    QList<Stacked> pairs;
    for (qsizetype i = 0; i < items.size(); ++i)
        for (qsizetype j = i + 1; j < items.size(); ++j) {
            const QWidget *a = items[i], *b = items[j];
            if (a->metaObject() != b->metaObject() || a->x() != b->x() || a->width() != b->width())
                continue;
            pairs.append({a, b, qreal(b->y() - a->y() - a->height())});
            break; // the next of its kind only
        }
    return pairs;
}

// The clear rows between two cards as drawn: their boxes' gap where that is room
// enough already (drawing stays inside a box), else between their paintings.
qreal cardGap(const Stacked &pair, Paintings &paintings)
{
    if (pair.boxGap >= kApart)
        return pair.boxGap;
    const QRectF upper = paintedPart(pair.upper, paintings), lower = paintedPart(pair.lower, paintings);
    if (upper.isEmpty() || lower.isEmpty())
        return kApart; // one draws nothing: nothing to touch
    return lower.top() - upper.bottom();
}

// A card named by its first text, as a finding names it.
QString describeCard(const QWidget *card)
{
    for (const QLabel *label : card->findChildren<const QLabel *>())
        if (!label->text().trimmed().isEmpty())
            return describe(card) + QStringLiteral(" holding ") + describe(label);
    return describe(card);
}

QString pairPlace(const Stacked &pair, const QWidget *window)
{
    return QStringLiteral("cards:") + placeOf(pair.upper, window) + u'|' + placeOf(pair.lower, window);
}

// The cards of one list touch or run into each other where the reference keeps them apart.
void checkCards(const QWidget *parent, const QWidget *window, const LayoutReference &reference, Paintings &paintings,
                QList<LayoutFinding> &out)
{
    for (const Stacked &pair : stackedPairs(parent, window)) {
        if (pair.boxGap >= kApart)
            continue;
        const qreal gap = cardGap(pair, paintings);
        if (gap >= kApart)
            continue;
        const auto kept = reference.room.constFind(pairPlace(pair, window));
        if (kept == reference.room.cend() || *kept < kApart)
            continue;
        out.append({QStringLiteral("touching"),
                    describeCard(pair.upper) + QStringLiteral(" / ") + describeCard(pair.lower),
                    QStringLiteral("%1 px between the two as drawn (from y %2), the reference language keeps %3")
                        .arg(px(gap), px(pair.lower->mapTo(window, QPoint(0, 0)).y()), px(*kept))});
    }
}

// Two texts side by side on one row (a caption and its first option, two options, a
// value and its unit): each text and the next one on its right, with how far their
// baselines stand apart.
struct SideBySide {
    const QWidget *left, *right;
    qreal baselines[2]; // parent coordinates
};

QList<SideBySide> sideBySide(const QWidget *parent, const QWidget *window, Paintings &paintings)
{
    struct Text {
        const QWidget *w;
        qreal baseline;
    };
    QList<Text> texts;
    for (const QObject *c : parent->children()) {
        const auto *w = qobject_cast<const QWidget *>(c);
        if (!w || !seen(w, window) || !drawsItsText(w))
            continue;
        const QList<PaintedLine> lines = paintedLines(paintings.textOf(w));
        if (lines.size() == 1)
            texts.append({w, w->y() + lines.first().baseline});
    }
    // Texts further apart than three of their lines' heights are read one by one (a
    // header's name at one end, its balance at the other), and a text half again as
    // tall as the other is a paragraph beside it.
    const auto readAlong = [](const QRect &a, const QRect &b) {
        const int taller = qMax(a.height(), b.height()), shorter = qMin(a.height(), b.height());
        return b.left() - a.right() <= 3 * taller && 2 * taller <= 3 * shorter;
    };
    QList<SideBySide> pairs;
    for (const Text &a : texts) {
        const QRect g = a.w->geometry();
        const Text *next = nullptr;
        for (const Text &b : texts)
            if (b.w != a.w && b.w->x() >= g.right() - 1 && oneRow(g, b.w->geometry())
                && (!next || b.w->x() < next->w->x()))
                next = &b;
        if (next && readAlong(g, next->w->geometry()))
            pairs.append({a.w, next->w, {a.baseline, next->baseline}});
    }
    return pairs;
}

QString rowPlace(const SideBySide &pair, const QWidget *window)
{
    return QStringLiteral("row:") + placeOf(pair.left, window) + u'|' + placeOf(pair.right, window);
}

// Whether baselines this far apart stand off one line: more than a pixel on the
// device's pixel grid, where the glyphs land.
bool offOneLine(qreal apart, qreal ratio)
{
    return std::round(std::abs(apart) * ratio) > kOnePixel * ratio;
}

// The texts of one row stand on one baseline where the reference has them level: a
// script whose letters stand taller moves a caption drawn to fit them off its options'
// line. (A row the layout sets at two heights on purpose, a label under each of two
// pictures, stands apart in the reference too.)
void checkBaselines(const QWidget *parent, const QWidget *window, const LayoutReference &reference,
                    Paintings &paintings, QList<LayoutFinding> &out)
{
    const qreal ratio = parent->devicePixelRatioF();
    for (const SideBySide &pair : sideBySide(parent, window, paintings)) {
        if (!offOneLine(pair.baselines[1] - pair.baselines[0], ratio))
            continue;
        const auto kept = reference.room.constFind(rowPlace(pair, window));
        if (kept == reference.room.cend() || offOneLine(*kept, ratio))
            continue;
        out.append({QStringLiteral("baseline"), describe(pair.left) + QStringLiteral(" / ") + describe(pair.right),
                    QStringLiteral("on one row, their baselines stand at y %1 and %2, level in the reference language")
                        .arg(px(parent->mapTo(window, QPointF(0, pair.baselines[0])).y()),
                             px(parent->mapTo(window, QPointF(0, pair.baselines[1])).y()))});
    }
}

// A paragraph aligned at its right in lines that end together: a line stopping short
// reads as an indented one.
void checkRaggedLines(const QWidget *w, Paintings &paintings, QList<LayoutFinding> &out)
{
    if (!qobject_cast<const QLabel *>(w) || !drawsItsText(w) || !(textBox(w).align & Qt::AlignRight))
        return;
    const QList<PaintedLine> lines = paintedLines(paintings.textOf(w));
    if (lines.size() < 2)
        return;
    const auto [shortest, longest] =
        std::minmax_element(lines.begin(), lines.end(),
                            [](const PaintedLine &a, const PaintedLine &b) { return a.ink.right() < b.ink.right(); });
    if (longest->ink.right() - shortest->ink.right() <= kOnePixel + 0.01)
        return;
    out.append({QStringLiteral("ragged"), describe(w),
                QStringLiteral("its lines aligned at the right end from x %1 to %2")
                    .arg(px(shortest->ink.right()), px(longest->ink.right()))});
}

// The label standing over a field as its caption: the nearest above it, over its underline.
const QWidget *captionOver(const QLineEdit *field, const QRect &line, const QWidget *window)
{
    constexpr int kCaptionReach = 48;
    const QWidget *caption = nullptr;
    for (const QObject *c : field->parentWidget()->children()) {
        const auto *w = qobject_cast<const QWidget *>(c);
        if (!w || !seen(w, window) || !qobject_cast<const QLabel *>(w) || !drawsItsText(w))
            continue;
        const QRect g = w->geometry();
        if (g.bottom() > field->y() + 1 || field->y() - g.bottom() > kCaptionReach || g.left() < line.left() - 2
            || g.left() > line.right())
            continue;
        if (!caption || g.bottom() > caption->geometry().bottom())
            caption = w;
    }
    return caption;
}

// A field's caption starts where its underline does, at the side its text leads from:
// one aligned at the right stops short of a longer underline's end.
void checkCaptionReach(const QLineEdit *field, const QWidget *window, Paintings &paintings, QList<LayoutFinding> &out)
{
    const QWidget *underline = underlineOf(field, window);
    if (!underline)
        return;
    const QRect line = underline->geometry();
    const QWidget *caption = captionOver(field, line, window);
    if (!caption)
        return;
    const QRectF ink = inkBounds(paintings.textOf(caption).ink).translated(caption->pos());
    const Qt::Alignment align = textBox(caption).align;
    if (ink.isEmpty() || !(align & (Qt::AlignLeft | Qt::AlignRight)))
        return;
    const bool right = align & Qt::AlignRight;
    const qreal lineEnd = right ? line.right() + 1 : line.left();
    const qreal inkEnd = right ? ink.right() : ink.left();
    const qreal shortBy = right ? lineEnd - inkEnd : inkEnd - lineEnd;
    // A caption boxed as tight as its text stands where its box does: at the underline's
    // other end it starts the row as well.
    const qreal otherBy = right ? ink.left() - line.left() : line.right() + 1 - ink.right();
    if (shortBy <= kCaptionInset || otherBy <= kCaptionInset)
        return;
    out.append({QStringLiteral("short-caption"), describe(caption),
                QStringLiteral("its ink ends at x %1, %2 px short of the underline of %3, which ends at %4")
                    .arg(px(caption->parentWidget()->mapTo(window, QPointF(inkEnd, 0)).x()), px(shortBy),
                         describe(field), px(underline->parentWidget()->mapTo(window, QPointF(lineEnd, 0)).x()))});
}

// The widget a text leads to on its right (a pop-up's arrow, the field a caption names)
// and the room between the text's ink and what that widget paints.
struct Beside {
    const QWidget *widget;
    qreal room;
};

std::optional<Beside> besideOf(const QWidget *w, const QWidget *window, Paintings &paintings)
{
    const QRect g = w->geometry();
    const QWidget *next = nullptr;
    for (const QObject *c : w->parentWidget()->children()) {
        const auto *n = qobject_cast<const QWidget *>(c);
        // An arrow laid over the pop-up's face is a layer, and still what its value leads to.
        if (!n || n == w || !shown(n, window) || visiblePart(n, window).isEmpty() || n->x() < g.right() - 1
            || n->x() > g.right() + kBesideReach || !oneRow(g, n->geometry()) || (next && n->x() >= next->x()))
            continue;
        next = n;
    }
    if (!next)
        return std::nullopt;
    const QRectF ink = inkBounds(paintings.textOf(w).ink);
    const QRectF painted = paintedPart(next, paintings);
    if (ink.isEmpty() || painted.isEmpty())
        return std::nullopt;
    return Beside{next, painted.left() - (w->x() + ink.right())};
}

QString besidePlace(const QWidget *w, const QWidget *window)
{
    return QStringLiteral("beside:") + placeOf(w, window);
}

// A text aligned at its right, toward the arrow or field after it, keeps as much room
// from it as the reference keeps, which aligns it at its left, up to kRoomBeside.
void checkRoomBeside(const QWidget *w, const QWidget *window, const LayoutReference &reference, Paintings &paintings,
                     QList<LayoutFinding> &out)
{
    if (!qobject_cast<const QLabel *>(w) || !drawsItsText(w) || !(textBox(w).align & Qt::AlignRight))
        return;
    const auto kept = reference.room.constFind(besidePlace(w, window));
    if (kept == reference.room.cend())
        return;
    const std::optional<Beside> beside = besideOf(w, window, paintings);
    if (!beside || beside->room + kOnePixel >= qMin(*kept, kRoomBeside))
        return;
    out.append({QStringLiteral("crowded"), describe(w) + QStringLiteral(" / ") + describe(beside->widget),
                QStringLiteral("its ink ends %1 px from the second, the reference language keeps %2")
                    .arg(px(beside->room), px(*kept))});
}

template <typename Visit> void eachParent(QWidget *window, Visit visit)
{
    visit(static_cast<const QWidget *>(window));
    for (const QWidget *w : window->findChildren<QWidget *>())
        if (seen(w, window) && !w->children().isEmpty())
            visit(w);
}

} // namespace

void checkSpacing(QWidget *window, const LayoutReference *reference, Paintings &paintings, QList<LayoutFinding> &out)
{
    if (qobject_cast<QMenu *>(window))
        return; // its entries are drawn by the style, no widgets
    if (reference)
        eachParent(window, [&](const QWidget *parent) {
            checkCards(parent, window, *reference, paintings, out);
            checkBaselines(parent, window, *reference, paintings, out);
        });
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!seen(w, window))
            continue;
        checkRaggedLines(w, paintings, out);
        if (const auto *field = qobject_cast<const QLineEdit *>(w))
            checkCaptionReach(field, window, paintings, out);
        if (reference)
            checkRoomBeside(w, window, *reference, paintings, out);
    }
}

void measureSpacing(QWidget *window, Paintings &paintings, LayoutReference &reference)
{
    if (qobject_cast<QMenu *>(window))
        return;
    eachParent(window, [&](const QWidget *parent) {
        for (const Stacked &pair : stackedPairs(parent, window))
            reference.room.insert(pairPlace(pair, window), cardGap(pair, paintings));
        for (const SideBySide &pair : sideBySide(parent, window, paintings))
            reference.room.insert(rowPlace(pair, window), pair.baselines[1] - pair.baselines[0]);
    });
    for (const QWidget *w : window->findChildren<QWidget *>())
        if (seen(w, window) && qobject_cast<const QLabel *>(w) && drawsItsText(w))
            if (const std::optional<Beside> beside = besideOf(w, window, paintings))
                reference.room.insert(besidePlace(w, window), beside->room);
}

} // namespace layoutcheck
