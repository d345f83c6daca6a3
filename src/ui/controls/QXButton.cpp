#include "QXButton.h"

#include "drawing/TextDirection.h"
#include "drawing/TextFit.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kImageSpacing = 4;
} // namespace

QXButton::QXButton(QWidget *parent) : QXButton(QString(), parent) {}

QXButton::QXButton(const QString &title, QWidget *parent) : QPushButton(title, parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
}

void QXButton::setTitle(const QString &title)
{
    setText(title);
    update();
}

void QXButton::setTitleColor(const QColor &color)
{
    if (!color.isValid())
        return;
    m_titleColor = color;
    update();
}

void QXButton::setLayerStyle(const LayerStyle &style)
{
    m_layer = style;
    update();
}

void QXButton::setLayerBackgroundColor(const QColor &color)
{
    m_layer.backgroundColor = color;
    update();
}

void QXButton::setLayerBorder(const QColor &color, qreal width)
{
    m_layer.borderColor = color;
    m_layer.borderWidth = width;
    update();
}

void QXButton::setLayerBorderColor(const QColor &color)
{
    m_layer.borderColor = color;
    update();
}

void QXButton::setLayerCornerRadius(qreal radius)
{
    m_layer.cornerRadius = radius;
    update();
}

void QXButton::setImage(const QPixmap &image)
{
    m_image = image;
    updateGeometry();
    update();
}

void QXButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    event->accept();
    m_pressed = true;
    // Only colours that exist are saved; an earlier saved one stays otherwise.
    m_originalTitle = m_titleColor;
    if (m_layer.backgroundColor.isValid())
        m_originalBackground = m_layer.backgroundColor;
    if (m_layer.borderColor.isValid())
        m_originalBorder = m_layer.borderColor;
    if (m_highlightTitle.isValid())
        m_titleColor = m_highlightTitle;
    if (m_highlightBorder.isValid())
        m_layer.borderColor = m_highlightBorder;
    if (m_highlightBackground.isValid())
        m_layer.backgroundColor = m_highlightBackground;
    update();
    emit pressed();
}

void QXButton::mouseMoveEvent(QMouseEvent *event)
{
    // No tracking of whether the pointer is still inside: the release decides alone.
    event->accept();
}

void QXButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QPushButton::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_pressed = false;
    setTitleColor(m_originalTitle);
    if (m_originalBackground.isValid())
        m_layer.backgroundColor = m_originalBackground;
    if (m_originalBorder.isValid())
        m_layer.borderColor = m_originalBorder;
    update();
    emit released();
    click();
}

QSize QXButton::sizeHint() const
{
    const QFontMetrics metrics(textfit::readable(font(), text()));
    int w = text().isEmpty() ? 0 : metrics.horizontalAdvance(text()) + 16;
    int h = metrics.height() + 8;
    if (!m_image.isNull()) {
        const QSize s = m_image.deviceIndependentSize().toSize();
        w += s.width() + (text().isEmpty() ? 0 : kImageSpacing);
        h = qMax(h, s.height());
    }
    return QSize(qMax(w, h), h);
}

QSizeF QXButton::drawnImageSize() const
{
    if (m_image.isNull())
        return QSizeF(0, 0); // not QSizeF(), whose -1 would widen the title's room
    const QSizeF imageSize = m_image.deviceIndependentSize();
    // Scaled down proportionally to fit, never up.
    const qreal scale = qMin(qreal(1), qMin(width() / imageSize.width(), height() / imageSize.height()));
    return imageSize * scale;
}

qreal QXButton::titleRoom() const
{
    if (text().isEmpty())
        return width() - drawnImageSize().width();
    const qreal gap = !m_image.isNull() ? kImageSpacing : 0;
    return width() - 2 * kTitleMargin - drawnImageSize().width() - gap;
}

namespace {

// The span a title takes from its pen position: its advance and its ink together. A
// glyph's ink may stand past its advance (an "r" or "f" at the end, a slanted capital),
// and it is the ink that must keep clear of the button's sides.
struct TitleSpan {
    qreal start = 0;
    qreal end = 0;
    qreal width() const { return end - start; }
};

TitleSpan titleSpan(const QFontMetricsF &metrics, const QString &title)
{
    if (title.isEmpty())
        return {};
    const QRectF ink = metrics.boundingRect(title);
    return {qMin(qreal(0), ink.left()), qMax(metrics.horizontalAdvance(title), ink.right())};
}

} // namespace

QFont QXButton::drawnTitleFont() const
{
    // The room the advance may take is what the ink leaves of the title's room.
    const QFont readable = textfit::readable(font(), text());
    const QFontMetricsF metrics(readable);
    const qreal overhang = titleSpan(metrics, text()).width() - metrics.horizontalAdvance(text());
    return textfit::fitted(font(), text(), titleRoom() - overhang);
}

int QXButton::widthShowingWhole(const QString &title, int padding) const
{
    if (!title.isEmpty())
        padding = std::max(padding, kTitleMargin);
    qreal w = titleSpan(QFontMetricsF(textfit::readable(font(), title)), title).width();
    if (!m_image.isNull()) {
        // The picture keeps its size at this height whatever the width.
        const QSizeF imageSize = m_image.deviceIndependentSize();
        w += imageSize.width() * qMin(qreal(1), height() / imageSize.height()) + (title.isEmpty() ? 0 : kImageSpacing);
    }
    return int(std::ceil(w)) + 2 * padding;
}

QXButton::Face QXButton::face() const
{
    Face f;
    const QSizeF imageSize = drawnImageSize();
    // A title too long for the button is drawn smaller; past that it is cut.
    f.font = drawnTitleFont();
    const QFontMetricsF metrics(f.font);
    f.title = text();
    if (!f.title.isEmpty() && titleSpan(metrics, f.title).width() > titleRoom()) {
        const qreal overhang = titleSpan(metrics, f.title).width() - metrics.horizontalAdvance(f.title);
        f.title = metrics.elidedText(f.title, Qt::ElideRight, qMax(qreal(0), titleRoom() - overhang));
    }
    const TitleSpan span = titleSpan(metrics, f.title);
    const qreal textWidth = f.title.isEmpty() ? 0 : metrics.horizontalAdvance(f.title);
    const qreal gap = (!m_image.isNull() && !f.title.isEmpty()) ? kImageSpacing : 0;
    // The picture leads the title: at its left, or at its right in a right-to-left
    // button, as a radio's circle leads its caption. Centred together, the title's ink
    // never nearer a side than its margin.
    qreal left = (width() - imageSize.width() - gap - span.width()) / 2;
    if (!f.title.isEmpty())
        left = std::max(left, qreal(kTitleMargin));
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const qreal x = (rightToLeft || m_image.isNull() ? left : left + imageSize.width() + gap) - span.start;
    if (!f.title.isEmpty()) {
        f.titleRect = QRectF(x, 0, textWidth + 1, height());
        // Centred by its font's line, a title in a taller fallback face (Arabic, Thai,
        // stacked Vietnamese marks), or in a button lower than its line, may reach past
        // the button's top or bottom: moved to keep its ink inside, which the painting
        // clips. Other titles' ink stands within their line.
        if (textfit::drawnOffItsLine(f.title) || metrics.height() > height()) {
            if (const auto &ink = m_titleInk.rows(f.font, f.title, titleFlags(f.title), f.titleRect.size()))
                f.titleRect.translate(0, textfit::keptInside(0, *ink, 0, QRectF(rect())));
        }
    }
    if (!m_image.isNull())
        f.imageRect = QRectF(
            QPointF(rightToLeft ? left + span.width() + gap : left, (height() - imageSize.height()) / 2), imageSize);
    return f;
}

qreal QXButton::titleBaseline() const
{
    const Face f = face();
    if (f.title.isEmpty())
        return 0;
    // Centred by its line, as titleFlags asks.
    const textfit::LineExtent line = textfit::lineExtent(f.font, f.title);
    return f.titleRect.top() + (f.titleRect.height() - line.ascent - line.descent) / 2 + line.ascent;
}

int QXButton::titleFlags(const QString &title) const
{
    return textdirection::drawTextFlags(layoutDirection(), title,
                                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
}

void QXButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds(rect());
    m_layer.paintBackground(painter, bounds);

    const Face f = face();
    // The whole title becomes the tool tip of a title drawn cut.
    textfit::showWholeTextWhenCut(*this, f.title != text(), text(), m_autoToolTip);
    if (!m_image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(f.imageRect, m_image, QRectF(m_image.rect()));
    }
    if (!f.title.isEmpty()) {
        const QColor color =
            m_titleColor.isValid()
                ? m_titleColor
                : palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
        painter.setPen(isEnabled() ? color : QColor(color.red(), color.green(), color.blue(), color.alpha() / 2));
        painter.setFont(f.font);
        painter.drawText(f.titleRect, titleFlags(f.title), f.title);
    }
    m_layer.paintBorder(painter, bounds);
}
