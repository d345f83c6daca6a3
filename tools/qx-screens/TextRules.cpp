// The rules a reader's eye applies to each text of a window.
#include "LayoutCheckParts.h"

#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/QXPopUpButton.h"
#include "controls/QXTextView.h"
#include "drawing/TextDirection.h"
#include "drawing/TextFit.h"
#include "views/LayerMark.h"
#include "views/QXBaseView.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetricsF>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <optional>

namespace layoutcheck {
namespace {

// Ink this close to a window's side, a button's side or a container's border reads as
// touching it (or cut by it) once antialiasing has softened both.
constexpr qreal kEdgeMargin = 3;
// A caption and its control read as one row while their centres are this close.
constexpr qreal kRowCentreSlack = 2;
// Glyph ink measured from font metrics lands within half a pixel of the drawn ink.
constexpr qreal kInkSlack = 0.5;

// One text a widget draws, in the font it draws it in.
struct DrawnText {
    QString text;
    QFont font;
};

// The text fragments of a rich text, each in its own font.
void addFragments(const QTextDocument &document, QList<DrawnText> &out)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && !fragment.text().trimmed().isEmpty())
                out.append({fragment.text(), fragment.charFormat().font().resolve(document.defaultFont())});
        }
}

// What the field shows: its text, or its placeholder while it is empty.
QString fieldText(const QLineEdit *field)
{
    return field->text().isEmpty() ? field->placeholderText() : field->displayText();
}

// Every text the widget draws itself (a composite's children draw their own).
QList<DrawnText> drawnTexts(const QWidget *w)
{
    QList<DrawnText> out;
    if (qobject_cast<const QXPopUpButton *>(w))
        return out; // its caption is its title label
    if (const auto *button = qobject_cast<const QXButton *>(w)) {
        out.append({shownText(w), button->drawnTitleFont()});
    } else if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (!label->pixmap().isNull())
            return out;
        if (isRich(label)) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setHtml(label->text());
            addFragments(document, out);
        } else {
            const auto *kit = qobject_cast<const QXLabel *>(w);
            out.append({label->text(), kit ? kit->drawnFont() : label->font()});
        }
    } else if (qobject_cast<const QAbstractButton *>(w)) {
        out.append({shownText(w), w->font()});
    } else if (const auto *field = qobject_cast<const QLineEdit *>(w)) {
        out.append({fieldText(field), field->font()});
    } else if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
        if (!combo->isEditable()) // an editable one shows its text in its field
            out.append({combo->currentText(), combo->font()});
    } else if (const auto *edit = qobject_cast<const QTextEdit *>(w)) {
        addFragments(*edit->document(), out);
    } else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w)) {
        out.append({plain->toPlainText(), plain->font()});
    } else if (const auto *view = qobject_cast<const QXTextView *>(w)) {
        out.append({view->string(), view->font()});
    } else if (const auto *menu = qobject_cast<const QMenu *>(w)) {
        for (const QAction *action : menu->actions())
            if (action->isVisible() && !action->isSeparator())
                out.append(
                    {withoutMnemonic(action->text()).section(u'\t', 0, 0), action->font().resolve(menu->font())});
    }
    out.removeIf([](const DrawnText &t) { return t.text.trimmed().isEmpty(); });
    return out;
}

// The widgets that lay out a paragraph of text, whose direction follows the language.
bool isTextWidget(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w)
           || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QMenu *>(w) || qobject_cast<const QMessageBox *>(w)
           || qobject_cast<const QXTextView *>(w);
}

bool showsText(const QWidget *w)
{
    if (const auto *popUp = qobject_cast<const QXPopUpButton *>(w))
        return !popUp->stringValue().trimmed().isEmpty();
    return qobject_cast<const QMessageBox *>(w) || !drawnTexts(w).isEmpty();
}

// Qt's own dialogs lay themselves out whole in the language's direction.
bool isQtDialog(const QWidget *w)
{
    return qobject_cast<const QMessageBox *>(w) || qobject_cast<const QFileDialog *>(w)
           || qobject_cast<const QColorDialog *>(w) || qobject_cast<const QFontDialog *>(w)
           || qobject_cast<const QInputDialog *>(w) || qobject_cast<const QProgressDialog *>(w);
}

// Inside a text widget (its own parts follow it) or a dialog of Qt's.
bool partOfAWhole(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (isTextWidget(p) || isQtDialog(p))
            return true;
        if (p == window)
            break;
    }
    return false;
}

const char *directionName(Qt::LayoutDirection d)
{
    return d == Qt::RightToLeft ? "right to left" : "left to right";
}

// Every widget that shows text lays it out in the language's reading direction; the
// windows and the views holding controls stay left to right, as the pages place their
// controls at fixed places.
void checkDirection(const QWidget *w, const QWidget *window, Qt::LayoutDirection textDirection,
                    QList<LayoutFinding> &out)
{
    if (partOfAWhole(w, window) && !isTextWidget(w))
        return;
    if (isTextWidget(w) || isQtDialog(w)) {
        if (showsText(w) && w->layoutDirection() != textDirection)
            out.append({QStringLiteral("direction"), describe(w),
                        QStringLiteral("its text is laid out %1 in a %2 language")
                            .arg(QLatin1String(directionName(w->layoutDirection())),
                                 QLatin1String(directionName(textDirection)))});
        return;
    }
    if (w->layoutDirection() == Qt::RightToLeft
        && (w == window || std::any_of(w->children().begin(), w->children().end(), [](const QObject *c) {
                return c->isWidgetType() && !static_cast<const QWidget *>(c)->isWindow();
            })))
        out.append({QStringLiteral("direction"), describe(w),
                    QStringLiteral("a window or a view holding controls is mirrored: its controls stand at fixed "
                                   "places laid out left to right")});
}

// The paragraph a widget lays out first, as it holds it: a field's shown text, a
// label's or a button's first line; empty for a widget showing several (a menu).
QString firstParagraph(const QWidget *w)
{
    if (const auto *field = qobject_cast<const QLineEdit *>(w))
        return fieldText(field);
    if (const auto *label = qobject_cast<const QLabel *>(w); label && isRich(label)) {
        QTextDocument document;
        document.setHtml(label->text());
        return document.begin().text();
    }
    return shownText(w).section(u'\n', 0, 0);
}

// Which way a letter runs: right to left, left to right, or neither (a digit, a mark).
enum class Strong { None, LeftToRight, RightToLeft };

Strong strongOf(QChar c)
{
    switch (c.direction()) {
    case QChar::DirL:
        return Strong::LeftToRight;
    case QChar::DirR:
    case QChar::DirAL:
        return Strong::RightToLeft;
    default:
        return Strong::None;
    }
}

// The runs of the first line drawn, left to right.
QList<TextRun> firstLine(const PaintedText &painted)
{
    if (painted.runs.isEmpty())
        return {};
    const qreal top = std::min_element(painted.runs.begin(), painted.runs.end(), [](const auto &a, const auto &b) {
                          return a.baseline < b.baseline;
                      })->baseline;
    QList<TextRun> line;
    for (const TextRun &run : painted.runs)
        if (std::abs(run.baseline - top) < 1)
            line.append(run);
    std::sort(line.begin(), line.end(), [](const TextRun &a, const TextRun &b) { return a.box.left() < b.box.left(); });
    return line;
}

// The direction a paragraph mixing the two directions was drawn in, read from where its
// runs stand: the run holding its first letter leads, at the right of the first run of
// the other direction in a paragraph read right to left. None when the line holds one
// direction only, or when the runs cannot be told apart.
std::optional<Qt::LayoutDirection> drawnDirection(const QString &paragraph, const QList<TextRun> &line)
{
    qsizetype first = -1, other = -1;
    for (qsizetype i = 0; i < paragraph.size() && other < 0; ++i) {
        const Strong s = strongOf(paragraph[i]);
        if (s == Strong::None)
            continue;
        if (first < 0)
            first = i;
        else if (s != strongOf(paragraph[first]))
            other = i;
    }
    if (other < 0)
        return std::nullopt;
    // A run's place in the paragraph: where its text first stands in it.
    const auto holding = [&](qsizetype index) -> const TextRun * {
        for (const TextRun &run : line) {
            const qsizetype at = paragraph.indexOf(run.text);
            if (!run.text.isEmpty() && at >= 0 && at <= index && index < at + run.text.size())
                return &run;
        }
        return nullptr;
    };
    const TextRun *leading = holding(first), *following = holding(other);
    if (!leading || !following || leading == following)
        return std::nullopt;
    return leading->box.center().x() > following->box.center().x() ? Qt::RightToLeft : Qt::LeftToRight;
}

// What the widget draws reads in the direction its paragraph has: a mixed line's runs in
// that order (the product's name at the start of an Arabic sentence stands at its
// right), and a line shorter than its box at the box's leading side as the widget lays
// it out.
void checkDrawnDirection(const QWidget *w, Paintings &paintings, QList<LayoutFinding> &out)
{
    const QString paragraph = firstParagraph(w);
    if (paragraph.trimmed().isEmpty())
        return;
    const QList<TextRun> line = firstLine(paintings.textOf(w));
    if (line.isEmpty())
        return;
    const Qt::LayoutDirection wanted =
        textdirection::paragraphDirection(textdirection::directionFor(*w, paragraph), paragraph);
    if (const std::optional<Qt::LayoutDirection> drawn = drawnDirection(paragraph, line); drawn && *drawn != wanted) {
        out.append(
            {QStringLiteral("direction"), describe(w),
             QStringLiteral("\"%1\" is drawn %2, its paragraph reads %3")
                 .arg(paragraph.left(40), QLatin1String(directionName(*drawn)), QLatin1String(directionName(wanted)))});
        return;
    }
    // Where a single line stands in its box: only a label or a check box aligns a line at
    // a side (a button centres its title; a field places its line itself).
    if (!qobject_cast<const QLabel *>(w) && !qobject_cast<const QCheckBox *>(w)
        && !qobject_cast<const QRadioButton *>(w))
        return;
    const TextBox box = textBox(w);
    if (box.wraps || paragraph != shownText(w) || !(box.align & (Qt::AlignLeft | Qt::AlignRight)))
        return;
    const qreal left = line.first().box.left(), right = line.last().box.right();
    constexpr qreal kRoomToTell = 6; // less room, and either side reads alike
    if (box.rect.width() - (right - left) < kRoomToTell)
        return;
    const bool atRight = box.rect.right() - right < left - box.rect.left();
    if (atRight == bool(box.align & Qt::AlignRight))
        return;
    out.append({QStringLiteral("direction"), describe(w),
                QStringLiteral("its line is drawn from x %1 to %2 at the %3 of its box (%4 to %5), which it leads from "
                               "the %6")
                    .arg(QString::number(left, 'f', 1), QString::number(right, 'f', 1),
                         QLatin1String(atRight ? "right" : "left"), QString::number(box.rect.left(), 'f', 1),
                         QString::number(box.rect.right(), 'f', 1),
                         QLatin1String(box.align & Qt::AlignRight ? "right" : "left"))});
}

// A face that draws the letters it is given: none missing, and no typewriter face
// standing in for a font that spaces its letters by their shapes (Arabic letters
// evenly spaced cannot join). A run's problem, if any; its faces are looked up once.
QString faceProblem(const TextRun &run)
{
    static QHash<QString, QString> known;
    const QString key = run.font.key() + u'\x1f' + run.text;
    if (auto it = known.constFind(key); it != known.cend())
        return *it;
    QString problem;
    if (const std::optional<textfit::FaceProblem> face = textfit::uncoveredFace(run.font, run.text)) {
        const QString name = face->family + u' ' + face->style;
        problem = face->lacksLetters
                      ? QStringLiteral("drawn in %1, which lacks some of its letters").arg(name)
                      : QStringLiteral("drawn in %1, a monospaced face standing in for %2 %3, which lacks its letters")
                            .arg(name, run.font.family(), QString::number(run.font.weight()));
    }
    return *known.insert(key, problem);
}

void checkFaces(const QWidget *w, Paintings &paintings, QList<LayoutFinding> &out)
{
    for (const TextRun &run : paintings.textOf(w).runs)
        if (const QString problem = faceProblem(run); !problem.isEmpty()) {
            out.append({QStringLiteral("face"), describe(w),
                        QStringLiteral("\"%1\" %2").arg(run.text.trimmed().left(30), problem)});
            return;
        }
}

qreal pixelSize(const QFont &font, const QWidget *w)
{
    return font.pixelSize() > 0 ? qreal(font.pixelSize()) : font.pointSizeF() * w->logicalDpiY() / 72.0;
}

// No text is drawn below the smallest size its script reads at.
void checkFloor(const QWidget *w, QList<LayoutFinding> &out)
{
    for (const DrawnText &t : drawnTexts(w)) {
        const qreal px = pixelSize(t.font, w);
        const int floor = textfit::readableFloorPx(t.text);
        if (px + 0.01 >= floor)
            continue;
        out.append(
            {QStringLiteral("small"), describe(w),
             QStringLiteral("\"%1\" drawn at %2 px, its script reads from %3 px")
                 .arg(t.text.left(30).replace(u'\n', u' '), QString::number(px, 'f', 1), QString::number(floor))});
        return;
    }
}

// A widget painted over the field (an eye, a "get code" button): the field's text
// must end before it. Its span in field coordinates.
struct Overlay {
    const QWidget *widget;
    qreal left, right;
};

// Whether `w` is painted after `other`, over it where they meet: at the first parent
// they share, the branch holding `w` comes later among its children.
bool paintedAfter(const QWidget *w, const QWidget *other)
{
    for (const QWidget *mine = w; mine->parentWidget(); mine = mine->parentWidget()) {
        const QWidget *parent = mine->parentWidget();
        if (!parent->isAncestorOf(other))
            continue;
        const QWidget *theirs = other;
        while (theirs->parentWidget() != parent)
            theirs = theirs->parentWidget();
        return parent->children().indexOf(const_cast<QWidget *>(mine))
               > parent->children().indexOf(const_cast<QWidget *>(theirs));
    }
    return false;
}

// The runs of columns the picture paints in between two rows (picture coordinates).
QList<std::pair<qreal, qreal>> paintedColumns(const QImage &painted, qreal top, qreal bottom)
{
    const qreal ratio = painted.devicePixelRatio();
    const int y0 = qMax(0, int(std::floor(top * ratio))), y1 = qMin(painted.height(), int(std::ceil(bottom * ratio)));
    QList<std::pair<qreal, qreal>> runs;
    int start = -1;
    for (int x = 0; x <= painted.width(); ++x) {
        bool inked = false;
        for (int y = y0; x < painted.width() && y < y1 && !inked; ++y)
            inked = qAlpha(reinterpret_cast<const QRgb *>(painted.constScanLine(y))[x]) > 0;
        if (inked && start < 0)
            start = x;
        if (!inked && start >= 0) {
            runs.append({start / ratio, x / ratio});
            start = -1;
        }
    }
    return runs;
}

// What lies over the field where its text is drawn, between `top` and `bottom` (field
// coordinates): each run of painted columns of a widget drawn after the field.
QList<Overlay> overlaysOf(const QLineEdit *field, const QWidget *window, qreal top, qreal bottom, Paintings &paintings)
{
    QList<Overlay> overlays;
    const QPoint at = field->mapTo(window, QPoint(0, 0));
    // The text's rows inside the field: what covers the field, not what stands beside it.
    const QRect band = QRect(at.x(), at.y() + int(std::floor(top)), field->width(), int(std::ceil(bottom - top)))
                       & QRect(at, field->size());
    for (const QWidget *o : window->findChildren<QWidget *>()) {
        if (o == field || !shown(o, window) || o->isAncestorOf(field) || field->isAncestorOf(o)
            || !paintedAfter(o, field))
            continue;
        const QRect theirs(o->mapTo(window, QPoint(0, 0)), o->size());
        if (!(band & theirs).isValid() || (band & theirs).isEmpty())
            continue;
        const qreal dx = theirs.left() - at.x();
        for (const auto &[left, right] :
             paintedColumns(paintings.of(o), band.top() - theirs.top(), band.bottom() + 1 - theirs.top()))
            if (left + dx < field->width() && right + dx > 0)
                overlays.append({o, left + dx, right + dx});
    }
    // Qt's own icons in the field (a clear button, an action) are its children.
    for (const QObject *c : field->children()) {
        const auto *o = qobject_cast<const QWidget *>(c);
        if (o && o->isVisibleTo(field) && o->width() > 0)
            overlays.append({o, qreal(o->x()), qreal(o->x() + o->width())});
    }
    return overlays;
}

// Where a line edit draws its line: its contents less the text margins and the
// margin Qt keeps on each side.
QRectF fieldLine(const QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->contentsRect();
    option.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    constexpr int kQtHorizontalMargin = 2;
    return QRectF(contents.marginsRemoved(field->textMargins()))
        .adjusted(kQtHorizontalMargin, 0, -kQtHorizontalMargin, 0);
}

// A field's text and placeholder read whole inside the field, less the widgets lying
// over its ends.
void checkField(const QLineEdit *field, const QWidget *window, Paintings &paintings, QList<LayoutFinding> &out)
{
    const QString text = fieldText(field);
    if (text.trimmed().isEmpty())
        return;
    const bool placeholder = field->text().isEmpty();
    const QRectF line = fieldLine(field);
    const QFontMetricsF metrics(field->font());
    const qreal advance = metrics.horizontalAdvance(text);
    const QString what = placeholder ? QStringLiteral("placeholder") : QStringLiteral("text");
    const QString name = describe(field) + QStringLiteral(" \"") + text.left(40) + u'"';
    if (advance > line.width() + kInkSlack) {
        out.append({QStringLiteral("field-text"), name,
                    QStringLiteral("%1 needs %2 px, the field's line is %3: drawn cut")
                        .arg(what, QString::number(advance, 'f', 1), QString::number(line.width(), 'f', 1))});
        return;
    }
    // A placeholder is aligned in its own direction, a text in the field's.
    const Qt::LayoutDirection direction =
        placeholder ? (text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight) : field->layoutDirection();
    const TextBox box{line, QStyle::visualAlignment(direction, field->alignment()), line};
    const qreal left = lineLeft(box, advance);
    const qreal baseline = line.center().y() - metrics.height() / 2 + metrics.ascent();
    const QRectF ink = metrics.boundingRect(text).translated(left, baseline);
    for (const Overlay &o : overlaysOf(field, window, ink.top(), ink.bottom(), paintings)) {
        // Clear of it by the margin that keeps a text off any edge it could be read into.
        if (ink.right() + kEdgeMargin - kInkSlack <= o.left || ink.left() - kEdgeMargin + kInkSlack >= o.right)
            continue;
        out.append({QStringLiteral("field-text"), name,
                    QStringLiteral("%1 drawn from x %2 to %3 runs under or against %4 at %5 to %6")
                        .arg(what, QString::number(ink.left(), 'f', 1), QString::number(ink.right(), 'f', 1),
                             describe(o.widget), QString::number(o.left, 'f', 1), QString::number(o.right, 'f', 1))});
        return;
    }
}

// The border a widget draws around what it holds, as the rectangle inside it (widget
// coordinates); none when it draws none.
std::optional<QRectF> insideBorder(const QWidget *w)
{
    if (const auto *view = qobject_cast<const QXBaseView *>(w); view && view->layerStyle().hasBorder()) {
        const qreal b = view->layerStyle().borderWidth;
        return QRectF(w->rect()).adjusted(b, b, -b, -b);
    }
    const auto *frame = qobject_cast<const QFrame *>(w);
    if (frame && !isTextWidget(w) && !qobject_cast<const QAbstractScrollArea *>(w) && frame->frameWidth() > 0
        && frame->frameShape() != QFrame::NoFrame && frame->frameShape() != QFrame::HLine
        && frame->frameShape() != QFrame::VLine)
        return QRectF(frame->frameRect())
            .adjusted(frame->frameWidth(), frame->frameWidth(), -frame->frameWidth(), -frame->frameWidth());
    return std::nullopt;
}

// Whether the button draws a face whose sides a reader sees.
bool hasVisibleEdge(const QWidget *w)
{
    if (const auto *button = qobject_cast<const QXButton *>(w))
        return button->layerStyle().hasBackground() || button->layerStyle().hasBorder();
    if (const auto *popUp = qobject_cast<const QXPopUpButton *>(w))
        return popUp->layerStyle().hasBackground() || popUp->layerStyle().hasBorder();
    if (const auto *push = qobject_cast<const QPushButton *>(w))
        return !push->isFlat();
    return false;
}

QString span(const QRectF &ink)
{
    return QStringLiteral("ink from x %1 to %2").arg(ink.left(), 0, 'f', 1).arg(ink.right(), 0, 'f', 1);
}

// Ink stands clear of every side a reader sees around it: the window's, the face of
// the button it is on, the border of a view holding it. The ink is the glyphs as drawn,
// whatever face and shaping put them there.
void checkEdges(const QWidget *w, const QWidget *window, Paintings &paintings, QList<LayoutFinding> &out)
{
    if (const auto *kit = qobject_cast<const QXLabel *>(w); kit && kit->drawsCut())
        return; // found cut already
    const PaintedText &painted = paintings.textOf(w);
    const QRectF ink = inkBounds(painted.ink);
    if (ink.isEmpty())
        return;
    // A widget's painting is clipped to its box: a reader sees a line cut where its
    // glyphs go on past the box's top or bottom. Read off glyphs drawn again apart from
    // the widget's own painting, whose rows may fall a pixel off where the window has
    // them: only ink more than a pixel past the box counts.
    const QRectF whole = inkBounds(painted.uncut).translated(0, -w->height());
    if (whole.top() + 1 + kInkSlack < 0 || whole.bottom() - 1 - kInkSlack > w->height()) {
        out.append({QStringLiteral("clipped"), describe(w),
                    QStringLiteral("ink from y %1 to %2 of its own %3 px high box: cut there")
                        .arg(QString::number(whole.top(), 'f', 1), QString::number(whole.bottom(), 'f', 1),
                             QString::number(w->height()))});
        return;
    }
    // Only the scrolled viewports above it hide a part; its own box does not clip it.
    QRectF seen(-1e6, -1e6, 2e6, 2e6);
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget());
            area && p == area->viewport())
            seen &= QRectF(QRect(w->mapFrom(p, QPoint(0, 0)), p->size()));
    const QRectF inkSeen = ink & seen;
    if (inkSeen.isEmpty())
        return;
    const auto clearOf = [&](const QWidget *holder, const QRectF &inside, const char *what) {
        const QRectF in = inkSeen.translated(QPointF(w->mapTo(holder, QPoint(0, 0))));
        const qreal before = in.left() - inside.left(), after = inside.right() - in.right();
        const bool sidesClear = qMin(before, after) + kInkSlack >= kEdgeMargin;
        if (sidesClear && in.top() + kInkSlack >= inside.top() && in.bottom() - kInkSlack <= inside.bottom())
            return true;
        const QString where = holder == w ? QStringLiteral("its own face") : describe(holder);
        if (sidesClear)
            out.append({QStringLiteral("edge"), describe(w),
                        QStringLiteral("ink from y %1 to %2 of a %3 high %4 (%5): past its top or bottom")
                            .arg(QString::number(in.top(), 'f', 1), QString::number(in.bottom(), 'f', 1),
                                 QString::number(inside.height(), 'f', 1), QLatin1String(what), where)});
        else
            out.append({QStringLiteral("edge"), describe(w),
                        QStringLiteral("%1 of a %2 wide %3 (%4): %5 px from its side")
                            .arg(span(in), QString::number(inside.width(), 'f', 1), QLatin1String(what), where,
                                 QString::number(qMin(before, after), 'f', 1))});
        return false;
    };
    if (!clearOf(window, QRectF(window->rect()), "window"))
        return;
    for (const QWidget *p = w; p && p != window; p = p->parentWidget()) {
        if (hasVisibleEdge(p) && !clearOf(p, QRectF(p->rect()), "button"))
            return;
        if (p != w)
            if (const std::optional<QRectF> inside = insideBorder(p); inside && !clearOf(p, *inside, "bordered view"))
                return;
    }
}

// A field drawn over an underline: every control on the field's row ends within it.
void checkUnderline(const QLineEdit *field, const QWidget *window, QList<LayoutFinding> &out)
{
    const QWidget *underline = underlineOf(field, window);
    if (!underline)
        return;
    const QWidget *parent = field->parentWidget();
    const QRect f = field->geometry();
    const QRect line = underline->geometry();
    for (const QObject *c : parent->children()) {
        const auto *w = qobject_cast<const QWidget *>(c);
        if (!w || !shown(w, window) || !isControl(w) || w == underline)
            continue;
        const QRect g = w->geometry();
        const int sharedHeight = qMin(g.bottom(), f.bottom()) - qMax(g.top(), f.top()) + 1;
        const bool onRow = sharedHeight * 2 >= qMin(g.height(), f.height());
        if (!onRow || g.left() < line.left() - 2 || g.left() > line.right() || g.right() <= line.right())
            continue;
        out.append({QStringLiteral("underline"), describe(w),
                    QStringLiteral("ends at x %1, past the end of the underline of %2 at %3")
                        .arg(QString::number(g.right() + 1), describe(field), QString::number(line.right() + 1))});
    }
}

// Where the ink of a picture is centred vertically (widget coordinates). For a text,
// rows holding less than a tenth of the fullest row's ink are left out at the top and
// the bottom: the thin row of a tone mark or of a lone descender does not move a line
// off the middle its letters stand on. For a control's face, every row it paints counts. None for a
// picture with nothing on it.
std::optional<qreal> inkCentre(const QImage &painted, bool text)
{
    QList<double> rows(painted.height(), 0.0);
    double fullest = 0;
    for (int y = 0; y < painted.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(painted.constScanLine(y));
        for (int x = 0; x < painted.width(); ++x)
            rows[y] += qAlpha(line[x]);
        fullest = std::max(fullest, rows[y]);
    }
    if (fullest == 0)
        return std::nullopt;
    const double least = text ? fullest / 10 : 1;
    int first = 0, last = painted.height() - 1;
    while (rows[first] < least)
        ++first;
    while (rows[last] < least)
        --last;
    return (first + last + 1) / 2.0 / painted.devicePixelRatio();
}

bool isCaption(const QWidget *w)
{
    const auto *label = qobject_cast<const QLabel *>(w);
    if (!label || !label->pixmap().isNull() || label->text().trimmed().isEmpty() || label->autoFillBackground())
        return false;
    const auto *kit = qobject_cast<const QXLabel *>(w);
    return !kit || !kit->backgroundColor().isValid() || kit->backgroundColor().alpha() == 0;
}

// Whether the label is one of a block of lines standing close over each other in a
// column (a title over its description), which a control beside it is centred on.
bool stacked(const QWidget *label, const QList<const QWidget *> &captions)
{
    constexpr int kBlockGap = 8;
    const QRect l = label->geometry();
    return std::any_of(captions.begin(), captions.end(), [&](const QWidget *other) {
        const QRect o = other->geometry();
        const bool column = other != label && o.left() < l.right() && o.right() > l.left();
        return column && (std::abs(o.top() - l.bottom()) < kBlockGap || std::abs(l.top() - o.bottom()) < kBlockGap);
    });
}

// A caption and the control on its right share a vertical centre, measured on what
// each paints: a caption whose script's fallback font stands taller sits low.
void checkRows(const QWidget *parent, const QWidget *window, Paintings &paintings, QList<LayoutFinding> &out)
{
    QList<const QWidget *> captions, controls;
    for (const QObject *c : parent->children()) {
        const auto *w = qobject_cast<const QWidget *>(c);
        if (!w || !shown(w, window) || qxIsLayer(w) || visiblePart(w, window).isEmpty())
            continue;
        if (isCaption(w))
            captions.append(w);
        else if (isControl(w) && !qobject_cast<const QLabel *>(w))
            controls.append(w);
    }
    for (const QWidget *control : controls) {
        const QRect g = control->geometry();
        const QWidget *caption = nullptr;
        for (const QWidget *c : captions) {
            // Side by side, each standing across the other's middle; a label half again
            // as tall as the control is a paragraph beside it, not its caption.
            const QRect l = c->geometry();
            if (l.height() * 2 > g.height() * 3 || l.right() > g.left() + 2 || l.center().y() < g.top()
                || stacked(c, captions) || l.center().y() > g.bottom() || g.center().y() < l.top()
                || g.center().y() > l.bottom())
                continue;
            if (!caption || l.right() > caption->geometry().right())
                caption = c;
        }
        if (!caption)
            continue;
        const std::optional<qreal> text = inkCentre(paintings.of(caption), true);
        const std::optional<qreal> face = inkCentre(paintings.of(control), qobject_cast<const QLineEdit *>(control));
        if (!text || !face)
            continue;
        const qreal textCentre = caption->y() + *text;
        const qreal faceCentre = control->y() + *face;
        // Ink is counted in whole pixels: the centres are as near as their rounding.
        if (std::round(std::abs(textCentre - faceCentre)) <= kRowCentreSlack)
            continue;
        out.append({QStringLiteral("off-centre"), describe(caption) + QStringLiteral(" / ") + describe(control),
                    QStringLiteral("the caption's ink is centred at y %1, its control's at %2")
                        .arg(textCentre, 0, 'f', 1)
                        .arg(faceCentre, 0, 'f', 1)});
    }
}

} // namespace

const QWidget *underlineOf(const QLineEdit *field, const QWidget *window)
{
    const QWidget *parent = field->parentWidget();
    if (!parent)
        return nullptr;
    const QRect f = field->geometry();
    const QWidget *underline = nullptr;
    for (const QObject *c : parent->children()) {
        const auto *u = qobject_cast<const QWidget *>(c);
        if (u && u != field && shown(u, window) && !isControl(u) && u->height() <= 2 && u->width() >= f.width() / 2
            && u->y() >= f.bottom() - 2 && u->y() <= f.bottom() + 6 && u->x() <= f.x() + 2
            && u->geometry().right() >= f.x())
            underline = u;
    }
    return underline;
}

void checkLegibility(QWidget *window, Qt::LayoutDirection textDirection, Paintings &paintings,
                     QList<LayoutFinding> &out)
{
    checkDirection(window, window, textDirection, out);
    checkFloor(window, out);
    if (qobject_cast<QMenu *>(window)) {
        checkFaces(window, paintings, out);
        return;
    }
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!shown(w, window) || visiblePart(w, window).isEmpty())
            continue;
        checkDirection(w, window, textDirection, out);
        checkRows(w, window, paintings, out);
        if (!isTextWidget(w))
            continue;
        checkFloor(w, out);
        if (const auto *field = qobject_cast<const QLineEdit *>(w)) {
            checkField(field, window, paintings, out);
            checkUnderline(field, window, out);
        }
        checkEdges(w, window, paintings, out);
        checkDrawnDirection(w, paintings, out);
        checkFaces(w, paintings, out);
    }
    checkRows(window, window, paintings, out);
}

} // namespace layoutcheck
