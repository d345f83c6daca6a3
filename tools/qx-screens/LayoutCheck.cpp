/*
 * Inspects a drawn window, and every other visible top-level widget shown with it, for layout
 * findings: text clipped by its box, sibling controls overlapping, text drawn over by a later
 * widget, controls past their window or a sideways-fixed scrolled viewport, and windows past their
 * screen. shownText, textBox and layOutText work out where a widget lays out its text, and
 * textInk, checkText and the checks that take a TextBox share that one geometry. Paintings caches
 * each widget's rendering for one window's checks, shared by the legibility, spacing, caption and
 * cover checks. ReferenceBook keeps one spacing reference per scene, measured from the kLanguage
 * drawing, and the two tables at the end excuse findings and scenes.
 */
#include "LayoutCheck.h"
#include "LayoutCheckParts.h"

#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/QXPopUpButton.h"
#include "drawing/TextDirection.h"
#include "views/LayerMark.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>

#include <optional>

namespace layoutcheck {

// Widgets that show text or take input; only these are compared for overlap, checked for cut text
// and cover, and placed against the window. Containers still count as parents of such controls.
bool isControl(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w)
           || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSlider *>(w)
           || qobject_cast<const QProgressBar *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w);
}

// Turns a doubled "&&" into a single '&' and drops every lone '&'. The doubles are parked on \x01
// first, or the remove would strip both of their ampersands. For example, "Save && &Exit" becomes
// "Save \x01 &Exit", then "Save \x01 Exit", then "Save & Exit".
QString withoutMnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    return text.replace(u'\x01', u'&');
}

// Only labels and buttons give text here; every other widget counts as textless to textInk,
// checkText and describe. A label's text comes back raw, rich markup included.
QString shownText(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return withoutMnemonic(button->text());
    return {};
}

// With AutoText, Qt::mightBeRichText decides, so plain text holding a tag-like start also counts
// as rich.
bool isRich(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
           || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// Names a widget in a finding as its class, "#objectName" when it has one, then its shown text in
// quotes. Newlines become a visible "\n", and text over 40 characters keeps 39 and gains "…".
// Exception rows match against this string.
QString describe(const QWidget *w)
{
    QString text = shownText(w).replace(u'\n', QLatin1String("\\n"));
    if (text.size() > 40)
        text = text.left(39) + u'…';
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += u'#' + w->objectName();
    return text.isEmpty() ? name : name + QStringLiteral(" \"") + text + u'"';
}

// The part of the widget a viewer can see: clipped by every scrolled viewport above
// it (a row scrolled out of sight is not on screen). Window coordinates.
QRect visiblePart(const QWidget *w, const QWidget *window)
{
    // Each scroll area's viewport above the widget clips it; the loop stops below the window, so
    // the window itself never clips. An empty result means the widget is scrolled wholly out of
    // sight.
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p->parentWidget())
            && p == static_cast<const QAbstractScrollArea *>(p->parentWidget())->viewport())
            r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return r;
}

// Widgets with no width or height, dialogs and the children of other windows are left out, so each
// window's checks see only its own widgets.
bool shown(const QWidget *w, const QWidget *window)
{
    // A dialog over the window is a window of its own, checked as one.
    return w->isVisibleTo(window) && w->width() > 0 && w->height() > 0 && !w->isWindow() && w->window() == window;
}

// Renders a widget, with its children, onto a transparent image at the widget's device pixel
// ratio, so any pixel with alpha above 0 was painted by it. The image is kept per widget, and a
// widget asked for again in the same Paintings is not rendered a second time.
const QImage &Paintings::of(const QWidget *w)
{
    auto it = m_images.find(w);
    if (it != m_images.end())
        return *it;
    const qreal ratio = w->devicePixelRatioF();
    QImage image(w->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    const_cast<QWidget *>(w)->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return *m_images.insert(w, image);
}

TextBox textBox(const QWidget *w)
{
    // Gives the line box text is aligned in, the visual alignment, the clip the text must stay
    // inside and whether it wraps. QStyle::visualAlignment turns a leading alignment into
    // AlignRight in a right-to-left direction.
    const QRectF whole(w->rect());
    // Leading and trailing sides as the widget lays them out: in a right-to-left
    // paragraph a leading caption stands at the right of its box; the user's own text
    // runs its own way.
    const Qt::LayoutDirection direction = textdirection::directionFor(*w, shownText(w));
    const bool rtl = direction == Qt::RightToLeft;
    const auto visual = [direction](Qt::Alignment align) { return QStyle::visualAlignment(direction, align); };
    // A kit label reports its own text rect; its clip is the whole widget.
    if (const auto *label = qobject_cast<const QXLabel *>(w))
        return {label->textRect(), visual(label->alignment()), whole, label->wordWrap()};
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        // A plain label's text sits inside its margin plus any non-negative indent on both sides,
        // and inside its margin above and below; its contents rect is the clip.
        const int inset = label->margin() + qMax(0, label->indent());
        const QRectF contents(label->contentsRect());
        return {contents.adjusted(inset, label->margin(), -inset, -label->margin()), visual(label->alignment()),
                contents, label->wordWrap()};
    }
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        const QStyle *s = w->style();
        // The indicator and its spacing come off the leading side only: the left side left to
        // right, the right side right to left.
        const int indicator = qobject_cast<const QCheckBox *>(w)
                                  ? s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w)
                                        + s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w)
                                  : s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w)
                                        + s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
        return {rtl ? whole.adjusted(0, 0, -indicator, 0) : whole.adjusted(indicator, 0, 0, 0), visual(Qt::AlignLeft),
                whole};
    }
    // Any other widget centres its text. An icon takes its width plus 4 px from the leading side,
    // and a push button loses 4 px more on each side; the clip equals the box.
    QRectF r = whole;
    if (const auto *button = qobject_cast<const QAbstractButton *>(w); button && !button->icon().isNull()) {
        if (rtl)
            r.setRight(r.right() - button->iconSize().width() - 4);
        else
            r.setLeft(r.left() + button->iconSize().width() + 4);
    }
    // A standard push button keeps a margin on each side.
    if (qobject_cast<const QPushButton *>(w))
        r.adjust(4, 0, -4, 0);
    return {r, Qt::AlignHCenter, r};
}

// Where a line `advance` wide starts, aligned in the box.
qreal lineLeft(const TextBox &box, qreal advance)
{
    if (box.align & Qt::AlignRight)
        return box.rect.right() - advance;
    if (box.align & Qt::AlignHCenter)
        return box.rect.center().x() - advance / 2;
    return box.rect.left();
}

// How far the ink of a line, aligned in the box, runs past the clip (0: it fits).
qreal overrun(const QFontMetricsF &metrics, const QString &line, const TextBox &box)
{
    // Measures real glyph bounds, not the advance, so a letter whose ink stands past its advance
    // counts too. For example, with a clip from 0 to 100 and ink from 62 to 103, the overrun is 3.
    const QRectF ink = metrics.boundingRect(line).translated(lineLeft(box, metrics.horizontalAdvance(line)), 0);
    return qMax(qreal(0), qMax(box.clip.left() - ink.left(), ink.right() - box.clip.right()));
}

// The top of a text `height` high placed in the box: a kit label has centred its box
// on its text already; other controls place it by their alignment.
qreal textTop(const QWidget *w, const TextBox &box, qreal height)
{
    // Widgets other than labels centre their text vertically.
    const Qt::Alignment align =
        qobject_cast<const QLabel *>(w) ? static_cast<const QLabel *>(w)->alignment() : Qt::Alignment(Qt::AlignVCenter);
    if (qobject_cast<const QXLabel *>(w) || (align & Qt::AlignTop))
        return box.rect.top();
    if (align & Qt::AlignBottom)
        return box.rect.bottom() - height;
    return box.rect.center().y() - height / 2;
}

LaidOutText layOutText(const QWidget *w, const QString &text)
{
    if (const auto *button = qobject_cast<const QXButton *>(w)) {
        // Centred with its picture, cut to fit, vertically centred in its box.
        const QXButton::Face face = button->face();
        // Takes the button's face as drawn: its font, its title rect aligned left, and its title,
        // which becomes the only line. The clip is the whole button.
        LaidOutText laid{QFontMetricsF(face.font), {face.titleRect, Qt::AlignLeft, QRectF(w->rect())}, {face.title}};
        // Centres one line of the metrics' height in the title rect.
        laid.top = face.titleRect.top() + (face.titleRect.height() - laid.metrics.height()) / 2;
        return laid;
    }
    const auto *kitLabel = qobject_cast<const QXLabel *>(w);
    // A kit label is measured in the font it actually draws in, which can differ from its set
    // font.
    LaidOutText laid{QFontMetricsF(kitLabel ? kitLabel->drawnFont() : w->font()), textBox(w)};
    if (laid.box.wraps) {
        // Wraps the text in the box's width with no height limit, so the size says how tall the
        // wrapped text needs to be.
        laid.wrapped =
            laid.metrics.boundingRect(QRectF(0, 0, laid.box.rect.width(), 1e6), Qt::TextWordWrap | Qt::AlignLeft, text)
                .size();
        laid.top = textTop(w, laid.box, laid.wrapped.height());
    } else {
        laid.lines = text.split(u'\n');
        // The block's height leaves out the leading after its last line. For example, 2 lines with
        // a line spacing of 17 and a leading of 1 are 33 high.
        laid.top = textTop(w, laid.box, laid.lines.size() * laid.metrics.lineSpacing() - laid.metrics.leading());
    }
    return laid;
}

} // namespace layoutcheck

using namespace layoutcheck;

namespace {

// The ink of a glyph is measured in whole pixels; a text running past its box by up to
// two of them shows no cut.
constexpr qreal kSlack = 2.0;

// Whether anything of the picture shows in the area (the picture's widget's coordinates).
bool paintsIn(const QImage &painted, const QRectF &area)
{
    // Converts the area to device pixels and keeps only the part inside the image. For example, at
    // a ratio of 2, the area 1.5,0 3 x 2 covers pixels 3,0 6 x 4.
    const qreal ratio = painted.devicePixelRatio();
    const QRect pixels = QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect() & painted.rect();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(painted.constScanLine(y));
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (qAlpha(line[x]) > 0)
                return true;
    }
    return false;
}

// Where a control or window stands against what should hold it, for a finding.
QString placedIn(const QRect &r, const QSize &outer, const char *what)
{
    // Reads, for example, "at 10,400 120 x 30 in a 400 x 380 window".
    return QStringLiteral("at %1,%2 %3 x %4 in a %5 x %6 %7")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(outer.width())
        .arg(outer.height())
        .arg(QLatin1String(what));
}

// A scrolled area that never scrolls sideways: a control standing past its viewport's
// left or right edge cannot be reached, whichever row is scrolled to. The viewport's
// span in window coordinates, or none.
std::optional<QRect> sidewaysCut(const QWidget *w, const QWidget *window)
{
    // The control's own rectangle, in window coordinates.
    const QRect mine(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget());
        // Only viewports whose scroll area never shows a horizontal bar matter. The innermost such
        // viewport the control sticks out of is returned.
        if (!area || p != area->viewport() || area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            continue;
        const QRect port(p->mapTo(window, QPoint(0, 0)), p->size());
        if (mine.left() < port.left() || mine.right() > port.right())
            return port;
    }
    return std::nullopt;
}

bool insideScrolledArea(const QWidget *w, const QWidget *window)
{
    // Content inside a scroll area may stand past the window and still be reached by scrolling, so
    // checkWindow does not report it as outside the window.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
    return false;
}

// Where the text's ink lies in the control, as far as the control shows it (control
// coordinates); empty for a control without text.
QRectF textInk(const QWidget *w)
{
    // Blank text has no ink, so neither a cut nor a cover can be found in it.
    const QString text = shownText(w);
    if (text.trimmed().isEmpty())
        return {};
    const LaidOutText laid = layOutText(w, text);
    const QFontMetricsF &metrics = laid.metrics;
    // Spans are built from advances rather than glyph bounds, so they approximate where the text
    // lies. A kit button's title spans its advance from the title rect's left, one line of font
    // height high.
    if (qobject_cast<const QXButton *>(w))
        return QRectF(laid.box.rect.left(), laid.top, metrics.horizontalAdvance(laid.lines.first()), metrics.height())
               & laid.box.clip;
    // Wrapped text is placed from the box's left whatever its alignment, as one block of its
    // wrapped size.
    if (laid.box.wraps)
        return QRectF(QPointF(laid.box.rect.left(), laid.top), laid.wrapped) & laid.box.clip;
    const qreal height = laid.lines.size() * metrics.lineSpacing() - metrics.leading();
    // Unaligned lines each span their own advance from where they start, all at the full block
    // height; the union is then cut to the clip.
    QRectF ink;
    for (const QString &line : laid.lines) {
        const qreal advance = metrics.horizontalAdvance(line);
        ink |= QRectF(lineLeft(laid.box, advance), laid.top, advance, height);
    }
    return ink & laid.box.clip;
}

void checkText(const QWidget *w, QList<LayoutFinding> &out)
{
    if (qobject_cast<const QXPopUpButton *>(w))
        return; // its caption is its title label, checked as a label
    const QString text = shownText(w);
    if (text.trimmed().isEmpty())
        return;
    // Rich text and pictures are not laid out by these font metrics, so they are not measured.
    if (const auto *label = qobject_cast<const QLabel *>(w); label && (isRich(label) || !label->pixmap().isNull()))
        return;
    if (const auto *button = qobject_cast<const QXButton *>(w)) {
        // Centred with its picture; drawn smaller when long, cut with "…" past the
        // smallest size at any overrun.
        const qreal over = QFontMetricsF(button->drawnTitleFont()).horizontalAdvance(text) - button->titleRoom();
        if (over > 0)
            out.append({QStringLiteral("clipped"), describe(w),
                        QStringLiteral("title %1 too wide for its %2 of room even at the smallest size")
                            .arg(over, 0, 'f', 1)
                            .arg(button->titleRoom(), 0, 'f', 1)});
        return;
    }
    const auto *kitLabel = qobject_cast<const QXLabel *>(w);
    if (kitLabel && kitLabel->drawsCut()) {
        // Cut on purpose, with the whole text in the tool tip: fine for a name the
        // exceptions name, never for an instruction.
        const bool elided = kitLabel->elideMode() != Qt::ElideNone && w->toolTip() == text;
        out.append({elided ? QStringLiteral("elided") : QStringLiteral("clipped"), describe(w),
                    QStringLiteral("drawn cut with \"…\" in a %1 wide label").arg(w->width())});
        return;
    }
    const LaidOutText laid = layOutText(w, text);
    const TextBox &box = laid.box;
    const QFontMetricsF &metrics = laid.metrics;
    if (box.wraps) {
        const QSizeF &needed = laid.wrapped;
        // The width and the height each get 2 px of slack.
        if (needed.width() > box.rect.width() + kSlack || needed.height() > box.clip.height() + 2)
            out.append({QStringLiteral("clipped"), describe(w),
                        QStringLiteral("wrapped text needs %1 x %2, box %3 x %4")
                            .arg(needed.width(), 0, 'f', 1)
                            .arg(needed.height(), 0, 'f', 1)
                            .arg(box.rect.width(), 0, 'f', 1)
                            .arg(box.clip.height(), 0, 'f', 1)});
        return;
    }
    const QStringList &lines = laid.lines;
    qreal worst = 0;
    // The worst line decides, and a single finding reports it.
    for (const QString &line : lines)
        worst = qMax(worst, overrun(metrics, line, box));
    if (worst > kSlack)
        out.append(
            {QStringLiteral("clipped"), describe(w),
             QStringLiteral("text runs %1 past a %2 wide box").arg(worst, 0, 'f', 1).arg(box.clip.width(), 0, 'f', 1)});
    // Equivalent to the block's height without its last leading exceeding the clip by more than 2.
    // For example, 3 lines with a spacing of 17 and a leading of 1 need 51, which fails against a
    // box 46 high because 51 is more than 46 + 1 + 2.
    if (lines.size() > 1 && lines.size() * metrics.lineSpacing() > box.clip.height() + metrics.leading() + 2)
        out.append({QStringLiteral("clipped"), describe(w),
                    QStringLiteral("%1 lines need %2, box %3 high")
                        .arg(lines.size())
                        .arg(lines.size() * metrics.lineSpacing(), 0, 'f', 1)
                        .arg(box.clip.height(), 0, 'f', 1)});
}

void checkSiblings(const QWidget *parent, const QWidget *window, QList<LayoutFinding> &out)
{
    // Only direct children of this parent are compared; widgets that qxIsLayer accepts are left
    // out.
    QList<const QWidget *> controls;
    for (const QObject *child : parent->children()) {
        const auto *w = qobject_cast<const QWidget *>(child);
        if (w && shown(w, window) && isControl(w) && !qxIsLayer(w))
            controls.append(w);
    }
    // Each pair is compared once. Rectangles that only touch share no pixel, because a QRect's
    // right and bottom are inclusive.
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            // For example, 0,0 10 x 10 against 5,5 10 x 10 shares 5 x 5.
            const QRect both = controls[i]->geometry() & controls[j]->geometry();
            if (both.width() > 0 && both.height() > 0)
                out.append({QStringLiteral("overlap"),
                            describe(controls[i]) + QStringLiteral(" / ") + describe(controls[j]),
                            QStringLiteral("%1 x %2 shared").arg(both.width()).arg(both.height())});
        }
}

// A widget drawn after the control, over its text: a later sibling of the control or
// of any widget holding it, container or not, wherever it paints. Two sibling controls
// on each other are an overlap already.
void checkCovered(const QWidget *w, const QWidget *window, const QRect &seen, Paintings &paintings,
                  QList<LayoutFinding> &out)
{
    // Keeps only the part of the text's ink that a viewer can see, moved from window into control
    // coordinates.
    const QRectF ink = textInk(w) & QRectF(seen.translated(-w->mapTo(window, QPoint(0, 0))));
    if (ink.isEmpty())
        return;
    // Qt paints siblings in the order of their parent's children list, so a widget later in that
    // list than the control, or than any widget holding it, is drawn over it. The walk climbs
    // until it reaches the window.
    for (const QWidget *p = w; p != window && p->parentWidget(); p = p->parentWidget()) {
        const QWidget *parent = p->parentWidget();
        const QRectF inParent = ink.translated(w->mapTo(parent, QPoint(0, 0)));
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(p)) + 1; i < siblings.size(); ++i) {
            const auto *s = qobject_cast<const QWidget *>(siblings.at(i));
            // At the control's own level, sibling controls are left out, since checkSiblings
            // reports those as overlaps.
            if (!s || !shown(s, window) || qxIsLayer(s) || (p == w && isControl(s)))
                continue;
            const QRectF both = inParent & QRectF(s->geometry());
            // A sibling only covers text where its own rendering has painted pixels, so
            // transparent parts of a container don't count.
            if (both.isEmpty() || !paintsIn(paintings.of(s), both.translated(-s->pos())))
                continue;
            out.append({QStringLiteral("covered"), describe(w) + QStringLiteral(" / ") + describe(s),
                        QStringLiteral("%1 x %2 of its text under the second, drawn after it ")
                                .arg(both.width(), 0, 'f', 1)
                                .arg(both.height(), 0, 'f', 1)
                            + placedIn(QRect(s->mapTo(window, QPoint(0, 0)), s->size()), window->size(), "window")});
            // Only the first cover found is reported for each control.
            return;
        }
    }
}

void checkWindow(QWidget *window, Qt::LayoutDirection textDirection, const LayoutReference *reference,
                 QList<LayoutFinding> &out)
{
    // One cache serves every check of this window, so each widget is rendered at most once.
    Paintings paintings;
    checkLegibility(window, textDirection, paintings, out);
    checkSpacing(window, reference, paintings, out);
    checkCaptionEdges(window, paintings, out);
    // A menu is drawn by the style, item by item; its entries are no widgets.
    if (qobject_cast<QMenu *>(window))
        return;
    // The window's direct children, then each shown widget's children as the loop reaches them,
    // get compared for overlap.
    checkSiblings(window, window, out);
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!shown(w, window))
            continue;
        checkSiblings(w, window, out);
        if (!isControl(w))
            continue;
        // Checked before the visibility test, so a control out of reach sideways is reported even
        // when its row is scrolled out of sight.
        if (const std::optional<QRect> port = sidewaysCut(w, window))
            out.append({QStringLiteral("outside-window"), describe(w),
                        QStringLiteral("x %1 to %2 past the %3 to %4 its scrolled area shows")
                            .arg(w->mapTo(window, QPoint(0, 0)).x())
                            .arg(w->mapTo(window, QPoint(w->width(), 0)).x())
                            .arg(port->left())
                            .arg(port->right() + 1)});
        const QRect seen = visiblePart(w, window);
        if (seen.isEmpty())
            continue; // scrolled out of sight
        checkText(w, out);
        checkCovered(w, window, seen, paintings, out);
        // The visible part must lie wholly inside the window's rect. Controls in a scroll area are
        // exempt.
        if (!insideScrolledArea(w, window) && !window->rect().contains(seen))
            out.append({QStringLiteral("outside-window"), describe(w), placedIn(seen, window->size(), "window")});
    }
}

} // namespace

namespace {
// The window and its pop-ups, as shown.
QList<QWidget *> shownWindows(QWidget *window)
{
    // The window comes first, followed by every other visible top-level widget of the application.
    QList<QWidget *> windows{window};
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible())
            windows.append(w);
    return windows;
}
} // namespace

LayoutReference measureReference(QWidget *window)
{
    LayoutReference reference;
    // Every window gets its own Paintings, but all of them add their spacing to the one reference.
    for (QWidget *w : shownWindows(window)) {
        Paintings paintings;
        measureSpacing(w, paintings, reference);
    }
    return reference;
}

void ReferenceBook::prepare(const QString &scene, int language, const DrawInReference &draw)
{
    // The reference language is measured in heldTo from the window under check, and a scene is
    // measured only once. Otherwise the caller draws the scene in the reference language and hands
    // the window to the callback, which measures it.
    if (language == kLanguage || m_references.contains(scene))
        return;
    draw([&](QWidget *window) { m_references.insert(scene, measureReference(window)); });
}

const LayoutReference *ReferenceBook::heldTo(const QString &scene, int language, QWidget *window)
{
    // In the reference language, the window under check is measured and stored the first time its
    // scene comes up. The result is null when no reference was ever measured for the scene.
    if (language == kLanguage && !m_references.contains(scene))
        m_references.insert(scene, measureReference(window));
    const auto it = m_references.constFind(scene);
    return it == m_references.cend() ? nullptr : &*it;
}

QList<LayoutFinding> inspectLayout(QWidget *window, Qt::LayoutDirection textDirection, const LayoutReference *reference)
{
    QList<LayoutFinding> out;
    for (QWidget *w : shownWindows(window)) {
        checkWindow(w, textDirection, reference, out);
        // Falls back to the primary screen when the window reports none, and the whole frame,
        // decorations included, must lie inside the screen's geometry.
        const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        const QRect frame = w->frameGeometry();
        if (screen && !screen->geometry().contains(frame))
            out.append(
                {QStringLiteral("outside-screen"), describe(w), placedIn(frame, screen->geometry().size(), "screen")});
    }
    return out;
}

namespace {
// Findings that are the design, not a fault.
const struct {
    const char *scene; // empty: every scene
    // An empty kind matches findings of every kind.
    const char *kind;
    const char *widget; // a part of the finding's widget description
    const char *why;
} kExceptions[] = {
    {"smart-hotkey-en", "outside-screen", "QWidget",
     "the scene draws the whole scrolled page at once, taller than a screen, to show every row"},
    {"smart-none-zh", "outside-screen", "QWidget",
     "the scene draws the whole scrolled page at once, taller than a screen, to show every row"},
};
} // namespace

bool isLayoutException(const QString &scene, const LayoutFinding &finding, QString *why)
{
    // The first matching row wins. Its widget text need only appear somewhere in the finding's
    // description; for example, "QWidget" matches "QWidget#page".
    for (const auto &row : kExceptions) {
        if ((*row.scene && scene != QLatin1String(row.scene)) || (*row.kind && finding.kind != QLatin1String(row.kind))
            || !finding.widget.contains(QString::fromUtf8(row.widget)))
            continue;
        if (why)
            *why = QString::fromUtf8(row.why);
        return true;
    }
    return false;
}

namespace {
// Scenes that draw no interface text, or only texts no language changes.
const struct {
    // Scenes match by their whole name only.
    const char *scene;
    const char *why;
} kFixedTextScenes[] = {
    {"ai-window", "the window shows only its page, another program's window, which the check does not start: the "
                  "page's texts are checked in its address"},
    {"highlight", "a full-screen effect over the fixture desktop: no interface text"},
    {"loupe", "a full-screen effect over the fixture desktop: no interface text"},
    {"pen", "a full-screen effect over the fixture desktop: no interface text"},
    {"snip", "a full-screen effect over the fixture desktop: no interface text"},
    {"spot", "a full-screen effect over the fixture desktop: no interface text"},
    {"kit-buttons", "the kit's board: samples captioned in a language of its own"},
    {"kit-progress", "the kit's board: samples captioned in a language of its own"},
    {"kit-text", "the kit's board: samples captioned in a language of its own"},
    {"popup-text", "the user's speech and its translation: no interface text"},
    {"popup-text-en", "one language by design, the one its name says"},
    {"search-button", "the search button beside another application's selection: a picture, no text"},
    {"smart-hotkey-en", "one language by design, the one its name says"},
    {"smart-none-zh", "one language by design, the one its name says"},
    {"tip-en", "one language by design, the one its name says"},
    {"translate-card", "the user's text and its translation; the header's language name is named in English "
                       "where the language list has no name in the interface language"},
};
} // namespace

bool isFixedTextScene(const QString &scene, QString *why)
{
    // why is filled only on a match, and only when it is not null.
    for (const auto &row : kFixedTextScenes) {
        if (scene != QLatin1String(row.scene))
            continue;
        if (why)
            *why = QString::fromUtf8(row.why);
        return true;
    }
    return false;
}
