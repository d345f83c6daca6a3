/*
 * Provides the recharge form's goods tile, the form itself, and a goods-specification row. Each
 * tile shows a fixed price over a translated package line that layoutTexts fits inside the border,
 * and setSelected swaps the border colour. The form gives a TileGrid a source of nine tiles, with
 * a callback that passes selection on to setSelected, and places cancel and confirm buttons 20 px
 * under the grid; initUIData retitles, reloads the grid and selects the first tile. The row view
 * keeps an optional model, hides its contents while empty, and reports the model on a click unless
 * it is already selected.
 */
#include "QXRechargeView.h"

#include "AccountFormKit.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "drawing/KitAppearance.h"
#include "drawing/NamedImage.h"
#include "drawing/TextFit.h"
#include "views/TileGrid.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>

using accountform::loc;

namespace {
const QColor kTileText(204, 204, 204);
const QColor kRowText(38, 12, 12);
constexpr QSize kTileSize(120, 70);
// The tile's texts keep clear of its border and rounded corners.
constexpr int kTileInset = 4;
constexpr int kPriceHeight = 18;
constexpr int kInfoPixelSize = 12;
} // namespace

QXRechargeItem::QXRechargeItem(QWidget *parent) : QXBaseView(parent)
{
    setLayerBackgroundColor(Qt::transparent);
    setLayerCornerRadius(5);
    setLayerBorder(accountform::kFieldGrey, 1);
    // The price is fixed; the package's line follows the interface language.
    m_price = accountform::makeLabel(this, qxSystemFont(18, QFont::Bold), kTileText);
    m_price->setAlignment(Qt::AlignCenter);
    m_price->setText(QStringLiteral("$9.9"));
    m_info = accountform::makeLabel(this, qxSystemFont(kInfoPixelSize), kTileText);
    m_info->setAlignment(Qt::AlignCenter);
    resize(kTileSize);
    configTitle();
}

namespace {
// A number and the word after it ("60 นาที", "60 мин") stay on one line when the line
// wraps: the blank between them is one that does not break.
QString numbersKeptWithTheirUnits(QString text)
{
    // Static, so the pattern is compiled once. The lookahead keeps the letter out of the match, so
    // only the digit and its blank are replaced: in "60 นาที" the blank after 0 becomes a
    // non-breaking space and the word is untouched.
    static const QRegularExpression numberThenWord(QStringLiteral("(\\d) (?=\\p{L})"));
    return text.replace(numberThenWord, QStringLiteral("\\1\u00a0"));
}
} // namespace

void QXRechargeItem::configTitle()
{
    m_info->setText(numbersKeptWithTheirUnits(loc("录音包60分钟")));
    layoutTexts();
}

void QXRechargeItem::resizeEvent(QResizeEvent *event)
{
    QXBaseView::resizeEvent(event);
    layoutTexts();
}

// The package's line under the price, inside the border: a longer translation is drawn
// a pixel smaller at most, else in two lines, the price and the two lines then centred
// in the tile together.
void QXRechargeItem::layoutTexts()
{
    const int room = std::max(0, width() - 2 * kTileInset);
    const QFont font = qxSystemFont(kInfoPixelSize);
    m_info->setWordWrap(false);
    m_info->setFont(font);
    m_info->setGeometry(kTileInset, 38, room, 18);
    m_price->setGeometry(kTileInset, 10, room, kPriceHeight);
    // The single line is kept when it draws whole and in a font at most one pixel below 12.
    if (!m_info->drawsCut() && m_info->drawnFont().pixelSize() >= kInfoPixelSize - 1)
        return;
    m_info->setWordWrap(true);
    // The height left under the price and its 2-px gap, inside the insets: 70 - 8 - 18 - 2 = 42
    // for a default tile.
    const int below = height() - 2 * kTileInset - kPriceHeight - 2;
    m_info->setFont(textfit::fittedWrapped(font, m_info->text(), QSizeF(m_info->textBox().width(), below)));
    const int infoHeight = std::min(below, m_info->wrappedHeight(room));
    // The price, the gap and the text are centred as one block, never above the top inset. E.g. 30
    // px of text gives (70-18-2-30)/2 = 10.
    const int top = std::max(kTileInset, (height() - kPriceHeight - 2 - infoHeight) / 2);
    m_price->move(kTileInset, top);
    m_info->setGeometry(kTileInset, top + kPriceHeight + 2, room, infoHeight);
}

void QXRechargeItem::setSelected(bool selected)
{
    m_selected = selected;
    setLayerBorder(selected ? qxAccentColor() : accountform::kFieldGrey, 1);
}

QXRechargeView::QXRechargeView(QWidget *parent) : QXBaseView(parent)
{
    m_grid = new TileGrid(this);
    TileGrid::Metrics metrics;
    metrics.tileSize = kTileSize;
    metrics.verticalSpacing = 20;
    metrics.horizontalMargin = 45;
    // In QMargins order: left, top, right, bottom.
    metrics.insets = QMargins(0, 20, 100, 0);
    m_grid->setMetrics(metrics);
    QPalette ground = m_grid->palette();
    ground.setColor(QPalette::Window, QColor(28, 28, 29));
    m_grid->viewport()->setPalette(ground);
    m_grid->viewport()->setAutoFillBackground(true);
    // Count, tile factory and selection callback; the cast holds because the factory only makes
    // QXRechargeItem tiles.
    m_grid->setSource(
        {[] { return kItemCount; }, [](QWidget *parent) { return new QXRechargeItem(parent); },
         [](QWidget *tile, bool selected) { static_cast<QXRechargeItem *>(tile)->setSelected(selected); }});
    m_cancel = accountform::makeFillButton(this, 10, QColor(17, 17, 18), 10);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_sure = accountform::makeFillButton(this, 10, QColor(17, 17, 18), 10);
    m_sure->setObjectName(QStringLiteral("sure"));
    connect(m_cancel, &QXButton::clicked, this, &QXRechargeView::cancelBtnClicked);
    connect(m_sure, &QXButton::clicked, this, &QXRechargeView::sureBtnClicked);
    initUIData();
}

void QXRechargeView::initUIData()
{
    // Counts every call, the constructor's included.
    ++m_initCount;
    configTitle();
    m_grid->reloadData();
    m_grid->selectItem(0);
}

void QXRechargeView::configTitle()
{
    m_cancel->setTitle(loc("取消"));
    m_sure->setTitle(loc("确定"));
}

QXRechargeItem *QXRechargeView::item(int index) const
{
    return static_cast<QXRechargeItem *>(m_grid->tile(index));
}

void QXRechargeView::relayout()
{
    const int w = width(), h = height();
    // The grid leaves 50 px at the bottom, and the 70-px buttons sit 20 px below it, centred 50 px
    // left and right of the middle. E.g. at width 375: cancel at 102, confirm at 202.
    m_grid->setGeometry(0, 0, w, std::max(0, h - 50));
    const int top = m_grid->geometry().bottom() + 1 + 20;
    m_cancel->setGeometry(w / 2 - 50 - 35, top, 70, 20);
    m_sure->setGeometry(w / 2 + 50 - 35, top, 70, 20);
}

void QXRechargeView::resizeEvent(QResizeEvent *event)
{
    QXBaseView::resizeEvent(event);
    relayout();
}

void QXRechargeView::cancelBtnClicked()
{
    hide();
    if (cancelBlock)
        cancelBlock();
}

void QXRechargeView::sureBtnClicked()
{
    if (sureBlock)
        sureBlock();
}

RechargeCellView::RechargeCellView(QWidget *parent) : QWidget(parent)
{
    m_radio = new QXButton(this);
    LayerStyle flat = m_radio->layerStyle();
    flat.borderWidth = 0;
    m_radio->setLayerStyle(flat);
    // The radio picture ignores the mouse, so clicks reach the covering row button.
    m_radio->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_content = accountform::makeLabel(this, qxSystemFont(16), kRowText);
    m_price = accountform::makeLabel(this, qxSystemFont(16), kRowText);
    // The whole row is the radio button's click target.
    m_cover = new QXButton(this);
    m_cover->setObjectName(QStringLiteral("row"));
    m_cover->setLayerStyle(flat);
    m_cover->setLayerBackgroundColor(Qt::transparent);
    connect(m_cover, &QXButton::clicked, this, &RechargeCellView::radioBtnClicked);
    // Starts empty, with all three parts hidden.
    setGoodsSpecsModel(std::nullopt);
}

void RechargeCellView::setGoodsSpecsModel(const std::optional<QXGoodsSpecsModel> &model)
{
    m_model = model;
    m_radio->setVisible(bool(model));
    m_content->setVisible(bool(model));
    m_price->setVisible(bool(model));
    if (!model)
        return;
    // The picture name is kept and returned by radioImageName.
    m_radioImage = model->isSelected ? QStringLiteral("6_radio_sel") : QStringLiteral("6_radio_nor");
    m_radio->setImage(QPixmap::fromImage(namedImage(m_radioImage)));
    m_content->setText(model->name);
    m_price->setText(model->priceShow);
}

void RechargeCellView::radioBtnClicked()
{
    // Nothing is reported while the row is empty, when its model is already selected, or when no
    // callback is set.
    if (m_model && !m_model->isSelected && selectedBlock)
        selectedBlock(*m_model);
}

void RechargeCellView::relayout()
{
    const int w = width(), h = height();
    m_radio->setGeometry(40, (h - 24) / 2, 24, 24);
    m_price->setGeometry(w - 65 - 80, (h - 20) / 2, 80, 20);
    const int contentLeft = m_radio->geometry().right() + 1 + 120;
    // E.g. at width 600 the price starts at 455 and the content at 184, so the content is
    // 455-20-184 = 251 wide.
    m_content->setGeometry(contentLeft, (h - 20) / 2, std::max(0, m_price->x() - 20 - contentLeft), 20);
    m_cover->setGeometry(rect());
    // Raised after every layout, so it stays above the radio and labels and gets every click.
    m_cover->raise();
}

void RechargeCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}
