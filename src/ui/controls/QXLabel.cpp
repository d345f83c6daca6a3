#include "QXLabel.h"

#include "QXBaseTextFieldCell.h"
#include "drawing/TextDirection.h"
#include "drawing/TextFit.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

QXLabel::QXLabel(QWidget *parent) : QXLabel(QString(), parent) {}

QXLabel::QXLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
}

QColor QXLabel::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void QXLabel::setTextColor(const QColor &color)
{
    if (!color.isValid())
        return;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

void QXLabel::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void QXLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elide = mode;
    update();
}

void QXLabel::setRoomAtRightEnd(int room)
{
    m_roomAtRightEnd = std::max(0, room);
    updateGeometry();
    update();
}

int QXLabel::roomAtRight() const
{
    // The direction decides it when the label is drawn: a label takes the interface's
    // when it is polished and on every switch, after its page has laid it out.
    const Qt::Alignment drawn = QStyle::visualAlignment(textdirection::directionFor(*this, text()), alignment());
    return drawn & Qt::AlignRight ? m_roomAtRightEnd : 0;
}

QRectF QXLabel::textBox() const
{
    return QRectF(contentsRect()).adjusted(kTextPadding, 0, -kTextPadding - roomAtRight(), 0);
}

QRectF QXLabel::textRect() const
{
    return textRect(drawnFont());
}

qreal QXLabel::extraLineHeight(const QFont &drawn) const
{
    if (m_lineHeightCache.text != text() || m_lineHeightCache.font != drawn)
        m_lineHeightCache = {text(), drawn, QXBaseTextFieldCell::extraLineHeight(drawn, text())};
    return m_lineHeightCache.extra;
}

// Only the vertical place is worked out here: across, it is the text box's.
QRectF QXLabel::textRect(const QFont &drawn) const
{
    const QRectF line = lineRect(drawn);
    return line.translated(0, lettersShift(drawn, line));
}

QRectF QXLabel::lineRect(const QFont &drawn) const
{
    const QRectF inner = textBox();
    if (!wordWrap())
        return QXBaseTextFieldCell::adjustedFrameToVerticallyCenterText(inner, drawn, extraLineHeight(drawn));
    // Wrapped: the lines together are centred.
    const qreal h = QFontMetricsF(drawn)
                        .boundingRect(inner, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::TextWordWrap, text())
                        .height();
    const qreal d = std::max<qreal>(0, (inner.height() - h) / 2);
    return inner.adjusted(0, d, 0, -d);
}

std::optional<textfit::InkRows> QXLabel::letterRows(const QFont &drawn, const QRectF &line) const
{
    const int flags = textdirection::drawTextFlags(textdirection::directionFor(*this, text()), text(), drawFlags());
    // Drawn from where the line starts within its pixel row, which decides the rows its
    // ink lands on.
    const qreal offset = line.top() - std::floor(line.top());
    return m_letters.rows(drawn, text(), flags, line.size(), offset);
}

// The letters' middle on the label's middle, where a control beside it has its own.
// Moved by whole pixels, so that a screen at scale 2 shows the line where scale 1 has
// it, and never more than a quarter line.
qreal QXLabel::lettersShift(const QFont &drawn, const QRectF &line) const
{
    if (m_row)
        return keptInside(rowShift(), drawn, line);
    if (!textfit::drawnOffItsLine(text()))
        return keptInside(0, drawn, line);
    const auto rows = letterRows(drawn, line);
    if (!rows)
        return 0;
    const qreal limit = QFontMetricsF(drawn).height() / 4;
    const qreal middle = line.top() + (rows->first + rows->last) / 2;
    return keptInside(std::clamp(qreal(std::round(textBox().center().y() - middle)), -limit, limit), drawn, line);
}

qreal QXLabel::keptInside(qreal shift, const QFont &drawn, const QRectF &line) const
{
    // A text of other scripts has its ink within its line: measured only where the line
    // goes past the label.
    if (!textfit::drawnOffItsLine(text()) && QRectF(contentsRect()).contains(line.translated(0, shift)))
        return shift;
    const auto rows = letterRows(drawn, line);
    return rows ? textfit::keptInside(shift, *rows, line.top(), QRectF(contentsRect())) : shift;
}

// The same shift for every label of the row, worked out in their window's coordinates.
qreal QXLabel::rowShift() const
{
    const auto drawn = [](const QXLabel *label) { return label && !label->isHidden() && !label->text().isEmpty(); };
    const auto &labels = m_row->labels;
    if (std::none_of(labels.begin(), labels.end(),
                     [&](const QXLabel *label) { return drawn(label) && textfit::drawnOffItsLine(label->text()); }))
        return 0;
    qreal top = std::numeric_limits<qreal>::max(), bottom = std::numeric_limits<qreal>::lowest();
    qreal centres = 0, limit = std::numeric_limits<qreal>::max();
    int counted = 0;
    for (const QXLabel *label : labels) {
        if (!drawn(label))
            continue;
        const QFont font = label->drawnFont();
        const QRectF line = label->lineRect(font);
        const auto rows = label->letterRows(font, line);
        if (!rows)
            continue;
        const qreal y = label->mapTo(label->window(), QPoint(0, 0)).y();
        top = std::min(top, y + line.top() + rows->first);
        bottom = std::max(bottom, y + line.top() + rows->last);
        centres += y + label->textBox().center().y();
        limit = std::min(limit, QFontMetricsF(font).height() / 4);
        ++counted;
    }
    if (counted == 0)
        return 0;
    return std::clamp(qreal(std::round(centres / counted - (top + bottom) / 2)), -limit, limit);
}

void QXLabel::alignAsOneRow(const QList<QXLabel *> &labels)
{
    auto row = std::make_shared<Row>();
    for (QXLabel *label : labels) {
        row->labels.append(label);
        label->m_row = row;
        label->update();
    }
}

qreal QXLabel::baseline() const
{
    const QFont drawn = drawnFont();
    const QString firstLine = text().section(u'\n', 0, 0);
    return textRect(drawn).top() + textfit::lineExtent(drawn, firstLine).ascent;
}

void QXLabel::standOnBaseline(qreal y)
{
    // Text lands on whole pixel rows: the rows the two baselines round to are matched.
    move(x(), this->y() + int(std::lround(y) - std::lround(this->y() + baseline())));
}

int QXLabel::drawFlags() const
{
    int flags = int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextDontClip;
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    return flags;
}

int QXLabel::wrappedHeight(int labelWidth) const
{
    const QMargins margins = contentsMargins();
    const int room = std::max(0, labelWidth - margins.left() - margins.right() - 2 * int(kTextPadding) - roomAtRight());
    const QRect needed = QFontMetrics(textfit::readable(font(), text()))
                             .boundingRect(QRect(0, 0, room, 1 << 20),
                                           int(alignment() & Qt::AlignHorizontal_Mask) | Qt::TextWordWrap, text());
    return needed.height() + margins.top() + margins.bottom();
}

QSize QXLabel::sizeHint() const
{
    const QSize plain = QLabel::sizeHint();
    if (wordWrap() || text().isEmpty() || !pixmap().isNull())
        return plain;
    // The whole text at the size it is drawn at, with the padding it keeps.
    const QFontMetricsF metrics(textfit::readable(font(), text()));
    qreal widest = 0;
    const QStringList lines = text().split(u'\n');
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QMargins margins = contentsMargins();
    const int width = int(std::ceil(widest + 2 * kTextPadding)) + margins.left() + margins.right() + roomAtRight();
    const int height = int(std::ceil(lines.size() * metrics.lineSpacing())) + margins.top() + margins.bottom();
    return {std::max(plain.width(), width), std::max(plain.height(), height)};
}

qreal QXLabel::textRoom() const
{
    // The text is not clipped to its padding, only to the label: a left- or
    // right-aligned line may use the padding on its far side.
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    const bool centred = horizontal & (Qt::AlignHCenter | Qt::AlignJustify);
    return contentsRect().width() - (centred ? 0 : kTextPadding) - roomAtRight();
}

QFont QXLabel::drawnFont() const
{
    // Never below the size its script reads at, wrapped or not.
    if (wordWrap() || text().isEmpty())
        return textfit::readable(font(), text());
    QString widest;
    qreal widestWidth = -1;
    const QFontMetricsF metrics(font());
    for (const QString &line : text().split(u'\n')) {
        if (const qreal w = metrics.horizontalAdvance(line); w > widestWidth) {
            widest = line;
            widestWidth = w;
        }
    }
    // In a face covering every line, not only the widest.
    return textfit::fitted(textfit::covering(font(), text()), widest, textRoom());
}

bool QXLabel::drawsCut() const
{
    return cutShort(drawnFont());
}

bool QXLabel::cutShort(const QFont &drawn) const
{
    if (wordWrap() || text().isEmpty() || text().contains(u'\n'))
        return false;
    const qreal room = m_elide != Qt::ElideNone ? textBox().width() : textRoom();
    return QFontMetricsF(drawn).horizontalAdvance(text()) > room;
}

bool QXLabel::drawsShrunk() const
{
    return drawsCut() || drawnFont() != textfit::readable(font(), text());
}

void QXLabel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_background.isValid() && m_background.alpha() > 0)
        painter.fillRect(rect(), m_background);
    if (text().isEmpty()) {
        painter.end();
        // A picture or movie label draws as a plain label does.
        if (!pixmap().isNull())
            QLabel::paintEvent(event);
        return;
    }
    const int flags = drawFlags();
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // A line longer than the label (a longer translation) is drawn smaller; past the
    // smallest size it is cut with "…" and the whole text becomes the tool tip.
    const QFont shown = drawnFont();
    painter.setFont(shown);
    const QRectF unshifted = lineRect(shown);
    const qreal shift = lettersShift(shown, unshifted);
    const QRectF rect = unshifted.translated(0, shift);
    QString line = text();
    if (cutShort(shown))
        line = QFontMetricsF(shown).elidedText(line, m_elide != Qt::ElideNone ? m_elide : Qt::ElideRight,
                                               m_elide != Qt::ElideNone ? rect.width() : textRoom());
    const bool cut = line != text();
    textfit::showWholeTextWhenCut(*this, cut, text(), m_autoToolTip);
    textdirection::drawText(
        painter, rect, textdirection::drawTextFlags(textdirection::directionFor(*this, text()), line, flags), line);
    // A row moved by this label's text (a new translation) moves its other labels too.
    // What the row asks is compared, not where this label went: each keeps its own ink
    // inside its box, and two kept apart would ask each other to paint for ever.
    if (!m_row)
        return;
    if (const qreal row = rowShift(); m_row->drawnShift != row) {
        m_row->drawnShift = row;
        for (QXLabel *label : std::as_const(m_row->labels))
            if (label && label != this)
                label->update();
    }
}
