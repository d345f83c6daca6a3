/*
 * A tab button that shows a picture and a title side by side, both centred vertically. Each child
 * label is made on first use by its accessor, laid out at once and shown, so calling a setter is
 * enough to bring its label into being. resizeEvent runs layoutSubviews again so both children
 * follow the button's height and width.
 */
#include "QXTabItem.h"

#include "controls/QXLabel.h"
#include "drawing/KitAppearance.h"
#include "drawing/NamedImage.h"

#include <QLabel>

#include <algorithm>

namespace {
// The picture is a 24×24 square 24 from the left edge, and the title starts 5 past it, at x = 53.
constexpr int kImageLeft = 24;
constexpr int kImageSize = 24;
constexpr int kTitleGap = 5;
constexpr int kTitleHeight = 20;
} // namespace

QXTabItem::QXTabItem(QWidget *parent) : QXButton(QString(), parent) {}

QLabel *QXTabItem::imageView()
{
    if (!m_imageView) {
        m_imageView = new QLabel(this);
        m_imageView->setScaledContents(true);
        // Clicks pass through the picture to the button underneath.
        m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The button may already have its size, so the new label is placed now rather than waiting
        // for the next resize.
        layoutSubviews();
        m_imageView->show();
    }
    return m_imageView;
}

QXLabel *QXTabItem::titleLabel()
{
    if (!m_titleLabel) {
        m_titleLabel = new QXLabel(this);
        m_titleLabel->setTextColor(QColor(38, 12, 12));
        m_titleLabel->setFont(qxSystemFont(14));
        // Beside its picture in every language: the tab bar is not mirrored, and a
        // right-aligned title would stand against the bar's far edge.
        m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
        m_titleLabel->setTextFormat(Qt::PlainText);
        layoutSubviews();
        m_titleLabel->show();
    }
    return m_titleLabel;
}

void QXTabItem::setImageName(const QString &name)
{
    m_imageName = name;
    imageView()->setPixmap(namedPixmap(name));
}

void QXTabItem::setTitleName(const QString &title)
{
    m_titleName = title;
    titleLabel()->setText(title);
}

void QXTabItem::setTitleColor(const QColor &color)
{
    titleLabel()->setTextColor(color);
}

void QXTabItem::resizeEvent(QResizeEvent *event)
{
    QXButton::resizeEvent(event);
    layoutSubviews();
}

void QXTabItem::layoutSubviews()
{
    // Example: height 40 gives midY 20, the picture at y 8 and the title at y 10.
    const int midY = height() / 2;
    if (m_imageView)
        m_imageView->setGeometry(kImageLeft, midY - kImageSize / 2, kImageSize, kImageSize);
    if (m_titleLabel) {
        const int left = kImageLeft + kImageSize + kTitleGap;
        // A button narrower than 53 gives the title zero width, never a negative one.
        m_titleLabel->setGeometry(left, midY - kTitleHeight / 2, std::max(0, width() - left), kTitleHeight);
    }
}
