/*
 * A choice button that shows the chosen entry's name and an arrow, and opens a menu of entries
 * when clicked. It paints only its layer look; the name is drawn by a child ElidingLabel and the
 * arrow by a child QLabel, both placed by hand in layoutSubviews, which runs on resize and after
 * every selection. setItemsArr builds one checkable menu action per entry, each carrying its
 * index. Triggering an action goes through selectItem to showSelectIndex, which checks only that
 * action, shows its text, lays the children out again and then notifies. The menu showing or
 * hiding swaps the arrow between its up and down pictures.
 */
#include "QXPopUpButton.h"

#include "QXLabel.h"
#include "desktop/QXToolManagerUI.h"
#include "drawing/KitAppearance.h"
#include "drawing/NamedImage.h"
#include "drawing/TextDirection.h"
#include "views/LayerMark.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {
// The title's distance from the left edge, kept again before the arrow or the right edge.
constexpr int kLabelInset = 14;
// In the arrow-after-text layout, the gap between the centred title's end and the arrow.
constexpr int kArrowGap = 5;
// The menu opens this far below the button's bottom edge.
constexpr int kMenuGap = 5;

// The chosen entry gets a check mark and the others nothing, as a choice menu
// shows it; the style's check boxes in front of every entry would read as a list
// of independent switches.
class CheckMarkMenuStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Only check-box indicators drawn for a QMenu are replaced; every other element goes to the
    // wrapped style.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_IndicatorCheckBox || !qobject_cast<const QMenu *>(widget)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // An unchecked entry draws nothing at all in its indicator's place.
        if (!(option->state & State_On))
            return;
        // For a 16×16 indicator at (0,0), r is (2,2,12,12), so the tick runs through (2, 8.6),
        // (6.8, 14) and (14, 2).
        const QRectF r = QRectF(option->rect).adjusted(2, 2, -2, -2);
        QPainterPath mark;
        mark.moveTo(r.left(), r.top() + r.height() * 0.55);
        mark.lineTo(r.left() + r.width() * 0.4, r.bottom());
        mark.lineTo(r.right(), r.top());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(option->palette.color(QPalette::Text), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(mark);
        painter->restore();
    }
};

// The chosen entry's name, cut short with "…" where the button is too narrow for it
// (a language list from the server may hold long names).
class ElidingLabel final : public QXLabel {
public:
    using QXLabel::QXLabel;

    // The name keeps its size and is cut to the room before the arrow.
    QFont drawnFont() const override { return font(); }
    // Measured at font(), since drawnFont() never shrinks the name, against the text box, which
    // already leaves out the padding and any room kept at the right.
    bool drawsCut() const override
    {
        return !text().isEmpty() && fontMetrics().horizontalAdvance(text()) > textBox().width();
    }

protected:
    // An uncut name keeps QXLabel's painting and centring; only a cut name is drawn here, elided
    // to the width of textRect().
    void paintEvent(QPaintEvent *event) override
    {
        if (!drawsCut()) {
            QXLabel::paintEvent(event);
            return;
        }
        const QRectF r = textRect();
        QPainter painter(this);
        if (backgroundColor().isValid() && backgroundColor().alpha() > 0)
            painter.fillRect(rect(), backgroundColor());
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.setFont(font());
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, int(r.width()));
        // The flags combine the label's horizontal alignment with those worked out from the
        // widget's layout direction and the shown text.
        painter.drawText(r,
                         textdirection::drawTextFlags(layoutDirection(), shown,
                                                      int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop),
                         shown);
    }
};

// A single style serves every pop-up button's menu, made on first use and parented to qApp. If it
// is ever destroyed, the QPointer reads null and the next call makes a new one.
QStyle *checkMarkMenuStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new CheckMarkMenuStyle(qxCreateApplicationStyle());
        style->setParent(qApp);
    }
    return style;
}
} // namespace

QXPopUpButton::QXPopUpButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    m_layer.cornerRadius = 2;
    m_layer.borderWidth = 1;
    m_layer.borderColor = QColor(0, 0, 0, 51);

    m_titleLabel = new ElidingLabel(this);
    m_titleLabel->setFont(qxSystemFont(12));
    m_titleLabel->setTextColor(qxGreyColor());
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_imageView = new QLabel(this);
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    qxMarkLayer(m_imageView); // the arrow, inside the title's box when it follows the text

    m_menu = new QMenu(this);
    m_menu->setStyle(checkMarkMenuStyle());
    // The up picture is shown while the menu is open and the down picture once it closes.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { showImage(m_upImageName); });
    connect(m_menu, &QMenu::aboutToHide, this, [this] { showImage(m_downImageName); });

    // Each setter shows its own picture, so setting the down name last leaves the down arrow
    // showing.
    setUpImageName(QStringLiteral("1_popUpBtn_up"));
    setDownImageName(QStringLiteral("1_popUpBtn_down"));
    connect(this, &QAbstractButton::clicked, this, &QXPopUpButton::showMenu);
}

// Rebuilds the menu from scratch, then applies the stored index again without notifying. The label
// then shows the entry at that index in the new list; an index outside the list checks nothing and
// leaves the label's text as it was.
void QXPopUpButton::setItemsArr(const QStringList &items)
{
    m_items = items;
    m_menu->clear();
    m_menuItems.clear();
    for (int i = 0; i < items.size(); ++i) {
        QAction *action = m_menu->addAction(items.at(i));
        action->setCheckable(true);
        action->setData(i);
        connect(action, &QAction::triggered, this, [this, i] { selectItem(i); });
        m_menuItems.append(action);
    }
    showSelectIndex(m_selectIndex, false);
}

// The menu is at least as wide as the button and opens at its left edge.
void QXPopUpButton::showMenu()
{
    m_menu->setMinimumWidth(width());
    m_menu->popup(mapToGlobal(QPoint(0, height() + kMenuGap)));
}

void QXPopUpButton::selectItem(int index)
{
    if (index >= 0 && index < m_menuItems.size())
        m_titleLabel->setText(m_menuItems.at(index)->text());
    showSelectIndex(index, true);
}

// The index is stored even when no entry matches it. Laying out again is needed because the
// arrow-after-text position depends on the new title's width. Only a call with isCallback reaches
// the block and then the signal, in that order.
void QXPopUpButton::showSelectIndex(int index, bool isCallback)
{
    m_selectIndex = index;
    for (int i = 0; i < m_menuItems.size(); ++i) {
        m_menuItems[i]->setChecked(i == index);
        if (i == index)
            m_titleLabel->setText(m_menuItems[i]->text());
    }
    setImageAlignment(m_imageAlignment);
    if (!isCallback)
        return;
    if (m_selectBlock)
        m_selectBlock(index);
    emit selected(index);
}

void QXPopUpButton::setUpImageName(const QString &name)
{
    m_upImageName = name;
    showImage(name);
}

void QXPopUpButton::setDownImageName(const QString &name)
{
    m_downImageName = name;
    showImage(name);
}

// An empty name clears the arrow picture.
void QXPopUpButton::showImage(const QString &name)
{
    m_shownImage = name;
    m_imageView->setPixmap(name.isEmpty() ? QPixmap() : namedPixmap(name));
}

// Any value is stored, but only the two known layouts change the mode; anything else keeps the
// previous mode and still lays out again.
void QXPopUpButton::setImageAlignment(unsigned alignment)
{
    m_imageAlignment = alignment;
    if (alignment == ArrowAtRightEdge || alignment == ArrowAfterText)
        m_layoutMode = alignment;
    layoutSubviews();
}

void QXPopUpButton::layoutSubviews()
{
    // The down picture's size is used even while the up picture is shown.
    const QSize arrow = m_downImageName.isEmpty() ? QSize() : namedImage(m_downImageName).size();
    const int w = width();
    const int h = height();
    // With w=120, h=34 and a 10×6 arrow, the arrow sits at (110,14) and the label spans x 14 to 96
    // (width 82) at full height.
    if (m_layoutMode == ArrowAtRightEdge) {
        const QRect arrowRect(w - arrow.width(), (h - arrow.height()) / 2, arrow.width(), arrow.height());
        m_imageView->setGeometry(arrowRect);
        // The arrow keeps the right edge in every language (the button is not mirrored):
        // a value keeps the inset from it that it keeps from the left edge, also where a
        // right-to-left one ends beside it.
        m_titleLabel->setGeometry(kLabelInset, 0, qMax(0, arrowRect.left() - 2 * kLabelInset), h);
        return;
    }
    // The arrow is placed as if the title were centred. With w=120 and a title 40 wide, x =
    // round(60 + 20 + 5) = 85.
    m_titleLabel->setGeometry(kLabelInset, 0, qMax(0, w - 2 * kLabelInset), h);
    const double t = QXToolManagerUI::textWidth(m_titleLabel->text(), h, m_titleLabel->font());
    const int x = qRound(w / 2.0 + t / 2 + kArrowGap);
    const QSize shown = m_imageView->pixmap().isNull() ? arrow : m_imageView->pixmap().size();
    m_imageView->setGeometry(x, (h - shown.height()) / 2, shown.width(), shown.height());
}

int QXPopUpButton::widthShowingWhole(const QString &entry) const
{
    // As layoutSubviews places the title: after the inset, and the same inset again
    // before the arrow at the right edge or before the edge; the label pads its text
    // by 2 on each side.
    const QSize arrow = m_downImageName.isEmpty() ? QSize(0, 0) : namedImage(m_downImageName).size();
    // For a 60-wide entry and a 10-wide arrow at the right edge, besides = 14 + 10 + 14 + 4 = 42,
    // giving 102; in the other layout besides is 32.
    const int besides =
        kLabelInset + (m_layoutMode == ArrowAtRightEdge ? arrow.width() + kLabelInset : kLabelInset) + 2 * 2;
    return m_titleLabel->fontMetrics().horizontalAdvance(entry) + besides;
}

void QXPopUpButton::setTextAlignment(Qt::Alignment alignment)
{
    m_titleLabel->setAlignment(alignment);
}

void QXPopUpButton::setTextColor(const QColor &color)
{
    m_titleLabel->setTextColor(color);
}

void QXPopUpButton::setStringValue(const QString &text)
{
    m_titleLabel->setText(text);
}

QString QXPopUpButton::stringValue() const
{
    return m_titleLabel->text();
}

void QXPopUpButton::setHiddenImageView(bool hidden)
{
    m_imageView->setHidden(hidden);
}

// Fills only the area behind the arrow picture; an invalid colour turns the fill off.
void QXPopUpButton::setBgColor(const QColor &color)
{
    m_imageView->setAutoFillBackground(color.isValid());
    QPalette pal = m_imageView->palette();
    pal.setColor(QPalette::Window, color);
    m_imageView->setPalette(pal);
}

void QXPopUpButton::setLayerStyle(const LayerStyle &style)
{
    m_layer = style;
    update();
}

QSize QXPopUpButton::sizeHint() const
{
    // The same size whatever the entries are.
    return QSize(120, 34);
}

void QXPopUpButton::resizeEvent(QResizeEvent *event)
{
    // The children are not in a layout, so each resize has to place them again.
    QAbstractButton::resizeEvent(event);
    layoutSubviews();
}

// Only the background and border are painted here; the label and arrow paint themselves as child
// widgets.
void QXPopUpButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_layer.paintBackground(painter, QRectF(rect()));
    m_layer.paintBorder(painter, QRectF(rect()));
}
