#include "KitAppearance.h"

#include "TextDirection.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QWidget>

#include <algorithm>

void qxFillBackground(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

QWidget *qxWhitePage(const QString &objectName)
{
    auto *page = new QWidget;
    page->setObjectName(objectName);
    qxFillBackground(page, Qt::white);
    return page;
}

QFont qxSystemFont(qreal pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(weight);
    return font;
}

namespace {
// A painter begins in the application's direction, which stays left to right: while a
// control of a right-to-left widget is drawn, its painter runs right to left, so the
// style lays out the control's text (a menu entry, a button's title) as the widget's
// paragraph and aligns it at the widget's leading edge.
class PainterDirection {
public:
    PainterDirection(QPainter *painter, const QStyleOption *option)
        : m_painter(option && option->direction == Qt::RightToLeft ? painter : nullptr)
    {
        if (m_painter) {
            m_old = m_painter->layoutDirection();
            m_painter->setLayoutDirection(Qt::RightToLeft);
        }
    }
    ~PainterDirection()
    {
        if (m_painter)
            m_painter->setLayoutDirection(m_old);
    }
    PainterDirection(const PainterDirection &) = delete;
    PainterDirection &operator=(const PainterDirection &) = delete;

private:
    QPainter *m_painter;
    Qt::LayoutDirection m_old = Qt::LeftToRight;
};

// The label a painter draws, if it draws one.
const QLabel *paintedLabel(const QPainter *painter)
{
    QPaintDevice *device = painter->device();
    if (!device || device->devType() != QInternal::Widget)
        return nullptr;
    return qobject_cast<const QLabel *>(static_cast<QWidget *>(device));
}

// Fusion drawing text in the direction of the widget that shows it, and with a grey
// scroll-bar handle: its own handle is a near-white gradient over a light grey groove,
// hard to find on the light palette.
class KitStyle : public QProxyStyle {
public:
    explicit KitStyle(QStyle *base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const PainterDirection direction(painter, option);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const PainterDirection direction(painter, option);
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette, bool enabled,
                      const QString &text, QPalette::ColorRole textRole) const override
    {
        Qt::LayoutDirection direction = painter->layoutDirection();
        // A plain label orders and aligns its text by the text's first letter, so a
        // right-to-left label reading "Quorvex Companion يحتاج ..." would run left to
        // right from the left edge: there the label's own direction decides.
        if (const QLabel *label = paintedLabel(painter); label && label->layoutDirection() == Qt::RightToLeft) {
            direction = Qt::RightToLeft;
            flags = (flags & ~int(Qt::AlignHorizontal_Mask)) | int(label->alignment() & Qt::AlignHorizontal_Mask);
        }
        QProxyStyle::drawItemText(painter, rect, textdirection::drawTextFlags(direction, text, flags), palette, enabled,
                                  text, textRole);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const PainterDirection direction(painter, option);
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarSlider)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionSlider rest = *bar;
        rest.subControls &= ~SC_ScrollBarSlider;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
        const QRect handle = subControlRect(control, bar, SC_ScrollBarSlider, widget);
        if (handle.isEmpty() || !(bar->state & State_Enabled))
            return;
        const bool active =
            (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
        const QRectF r = QRectF(handle).adjusted(2, 2, -2, -2);
        const qreal radius = std::min(r.width(), r.height()) / 2;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(active ? QColor(0, 0, 0, 130) : QColor(0, 0, 0, 90));
        painter->drawRoundedRect(r, radius, radius);
        painter->restore();
    }
};
} // namespace

QStyle *qxCreateApplicationStyle()
{
    // The kit's style has no name to be made from.
    if (dynamic_cast<const KitStyle *>(QApplication::style()))
        return new KitStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    return QStyleFactory::create(QApplication::style()->name());
}

void qxApplyLightAppearance()
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new KitStyle(fusion));
    QApplication::setPalette(QApplication::style()->standardPalette());
}
