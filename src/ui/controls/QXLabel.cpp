#include "QXLabel.h"

#include "QXBaseTextFieldCell.h"
#include "drawing/TextDirection.h"
#include "drawing/TextFit.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace {
// Arabic letters stand on their baseline in the lower part of the line their fallback
// font lays out; Thai, and Vietnamese in its letters with a mark below (ị, ụ) or two
// above (ả, ấ), stack marks over and under the letters: centred by the line, each is
// read off the middle of a control beside it.
bool drawnOffItsLine(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar ch) {
        constexpr char16_t kStackedMarksFirst = 0x1EA0, kStackedMarksLast = 0x1EF9;
        return ch.script() == QChar::Script_Arabic || ch.script() == QChar::Script_Thai
               || (ch.unicode() >= kStackedMarksFirst && ch.unicode() <= kStackedMarksLast);
    });
}

// The middle of the letters of `text` drawn with `flags` from the top of a `box`
// (pixels from its top), as a reader finds it: the rows a lone dot, tone mark or tail
// crosses (less than a tenth of the fullest row's ink) left out above and below. None
// for a text with no ink.
std::optional<qreal> lettersMiddle(const QFont &font, const QString &text, int flags, const QSizeF &box)
{
    // Room above and below: a fallback line may stand taller than the box.
    const qreal margin = box.height();
    // Hinted to the pixel rows as a screen at scale 1 shows them, whatever this
    // screen's scale (which decides whether glyphs are hinted): the same middle at
    // every scale.
    QFont outlines = font;
    outlines.setHintingPreference(QFont::PreferVerticalHinting);
    const QSize pixels = QSizeF(box.width(), box.height() + 2 * margin).toSize().expandedTo(QSize(1, 1));
    QImage image(pixels, QImage::Format_Alpha8);
    image.fill(0);
    QPainter painter(&image);
    painter.setFont(outlines);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(QPointF(0, margin), box), flags, text);
    painter.end();
    QList<qint64> rows(image.height(), 0);
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        rows[y] = std::accumulate(line, line + image.width(), qint64(0));
    }
    const qint64 fullest = *std::max_element(rows.begin(), rows.end());
    if (fullest == 0)
        return std::nullopt;
    qsizetype first = 0, last = rows.size() - 1;
    while (rows[first] * 10 < fullest)
        ++first;
    while (rows[last] * 10 < fullest)
        --last;
    return (first + last + 1) / 2.0 - margin;
}
} // namespace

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

QRectF QXLabel::textBox() const
{
    return QRectF(contentsRect()).adjusted(kTextPadding, 0, -kTextPadding, 0);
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
    const QRectF inner = textBox();
    QRectF rect;
    if (!wordWrap()) {
        rect = QXBaseTextFieldCell::adjustedFrameToVerticallyCenterText(inner, drawn, extraLineHeight(drawn));
    } else {
        // Wrapped: the lines together are centred.
        const qreal h = QFontMetricsF(drawn)
                            .boundingRect(inner, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::TextWordWrap, text())
                            .height();
        const qreal d = std::max<qreal>(0, (inner.height() - h) / 2);
        rect = inner.adjusted(0, d, 0, -d);
    }
    if (!drawnOffItsLine(text()))
        return rect;
    // The letters' middle on the label's middle, where a control beside it has its own.
    // Moved by whole pixels, so that a screen at scale 2 shows the line where scale 1
    // has it.
    const int flags = textdirection::drawTextFlags(layoutDirection(), text(), drawFlags());
    if (m_lettersCache.text != text() || m_lettersCache.font != drawn || m_lettersCache.size != rect.size()
        || m_lettersCache.flags != flags) {
        m_lettersCache = {text(), drawn, rect.size(), flags, lettersMiddle(drawn, text(), flags, rect.size())};
    }
    if (!m_lettersCache.middle)
        return rect;
    // Never more than a quarter line.
    const qreal limit = QFontMetricsF(drawn).height() / 4;
    const qreal shift =
        std::clamp(qreal(std::round(inner.center().y() - rect.top() - *m_lettersCache.middle)), -limit, limit);
    return rect.translated(0, shift);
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
    const int room = std::max(0, labelWidth - margins.left() - margins.right() - 2 * int(kTextPadding));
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
    const int width = int(std::ceil(widest + 2 * kTextPadding)) + margins.left() + margins.right();
    const int height = int(std::ceil(lines.size() * metrics.lineSpacing())) + margins.top() + margins.bottom();
    return {std::max(plain.width(), width), std::max(plain.height(), height)};
}

qreal QXLabel::textRoom() const
{
    // The text is not clipped to its padding, only to the label: a left- or
    // right-aligned line may use the padding on its far side.
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    const bool centred = horizontal & (Qt::AlignHCenter | Qt::AlignJustify);
    return contentsRect().width() - (centred ? 0 : kTextPadding);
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
    return textfit::fitted(font(), widest, textRoom());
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
    const QRectF rect = textRect(shown);
    QString line = text();
    if (cutShort(shown))
        line = QFontMetricsF(shown).elidedText(line, m_elide != Qt::ElideNone ? m_elide : Qt::ElideRight,
                                               m_elide != Qt::ElideNone ? rect.width() : textRoom());
    const bool cut = line != text();
    textfit::showWholeTextWhenCut(*this, cut, text(), m_autoToolTip);
    painter.drawText(rect, textdirection::drawTextFlags(layoutDirection(), line, flags), line);
}
