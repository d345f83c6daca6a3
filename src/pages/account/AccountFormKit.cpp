/*
 * Builds and styles the widgets of the account pages (back and action buttons, filled buttons,
 * plain-text labels, underlines, check boxes) using the accent colour and system fonts, and passes
 * request scenes to the page's API. Each factory creates its widget under the given parent and
 * returns it for the caller to place. setBackTitle and fitActionButton measure a title, so they
 * must run after the title is set. setCheckBoxImage has to be called again after each toggle,
 * because the image only follows isChecked when it is called.
 */
#include "AccountFormKit.h"

#include "HRVLocalizedString.h"
#include "PageContext.h"
#include "PagePorts.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "drawing/KitAppearance.h"
#include "drawing/NamedImage.h"
#include "views/QXBaseView.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace accountform {

namespace {
const QColor kDarkText(38, 12, 12);
constexpr QSize kActionSize(85, 31);
constexpr QSize kBackSize(60, 40);
// Beside a title that needed more than the built width: clear of the rounded corners.
constexpr int kActionPadding = 10;
} // namespace

QString loc(const char *key)
{
    // The key is read as UTF-8 and looked up through hrvAppLocalizedString.
    return hrvAppLocalizedString(QString::fromUtf8(key));
}

QXButton *makeBackButton(QWidget *parent)
{
    auto *button = new QXButton(parent);
    // Placed at (25, 20) with the built size of 60×40; setBackTitle may widen it later.
    button->setGeometry(QRect(QPoint(25, 20), kBackSize));
    button->setTitleColor(qxAccentColor());
    button->setFont(qxSystemFont(12));
    return button;
}

void setBackTitle(QXButton *button)
{
    button->setTitle(QStringLiteral("< ") + loc("返回"));
    // The button only grows: its width is the larger of 60 and the width that shows the whole
    // title, and its height stays 40.
    button->resize(std::max(kBackSize.width(), button->widthShowingWhole(button->title())), kBackSize.height());
}

QXButton *makeActionButton(QWidget *parent, bool outlined)
{
    auto *button = new QXButton(parent);
    button->resize(kActionSize);
    button->setFont(qxSystemFont(14));
    button->setLayerCornerRadius(4);
    if (outlined) {
        button->setLayerBackgroundColor(Qt::white);
        button->setLayerBorder(qxAccentColor(), 1);
        button->setTitleColor(kDarkText);
    } else {
        button->setLayerBackgroundColor(qxAccentColor());
        button->setTitleColor(Qt::white);
    }
    return button;
}

void fitActionButton(QXButton *button, int centreX, int maxWidth)
{
    const qreal title = QFontMetricsF(button->font()).horizontalAdvance(button->title());
    // For example, a title 120.4 px wide gives ceil 121 + 20 = 141. With a maxWidth of 130 that is
    // clamped to 130, while a 40 px title gives 60 and is raised to 85. A maxWidth below 85 still
    // allows 85, so the button never becomes narrower than its built width.
    const int width = std::clamp(int(std::ceil(title)) + 2 * kActionPadding, kActionSize.width(),
                                 std::max(kActionSize.width(), maxWidth));
    // The new width is centred on centreX; y and height are kept.
    button->setGeometry(centreX - width / 2, button->y(), width, button->height());
}

QXButton *makeFillButton(QWidget *parent, qreal fontPx, const QColor &fill, qreal radius)
{
    auto *button = new QXButton(parent);
    button->setFont(qxSystemFont(fontPx));
    button->setTitleColor(Qt::white);
    button->setLayerBackgroundColor(fill);
    button->setLayerCornerRadius(radius);
    LayerStyle style = button->layerStyle();
    // The border width is zeroed through the layer style, so only the fill is drawn.
    style.borderWidth = 0;
    button->setLayerStyle(style);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QXLabel *makeLabel(QWidget *parent, const QFont &font, const QColor &color)
{
    auto *label = new QXLabel(parent);
    label->setFont(font);
    label->setTextColor(color);
    // Plain text, so label text is shown literally and never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget *makeUnderline(QWidget *parent)
{
    auto *line = new QXBaseView(parent);
    // Only the colour is set; the caller gives the line its geometry.
    line->setLayerBackgroundColor(kFieldGrey);
    return line;
}

QXButton *makeCheckBox(QWidget *parent)
{
    auto *box = new QXButton(parent);
    box->setCheckable(true);
    box->resize(16, 16);
    // Sets the image for the initial unchecked state.
    setCheckBoxImage(box);
    return box;
}

void setCheckBoxImage(QXButton *box)
{
    box->setImage(
        namedPixmap(box->isChecked() ? QStringLiteral("6_checkbox_sel_icon") : QStringLiteral("6_checkbox_nor_icon")));
}

void sendScene(const PageContext &context, std::shared_ptr<QXNetBaseScene> scene, QXSceneCallback callback)
{
    // Ownership of the scene and the callback moves to the page context's API.
    context.api.httpRequestWithScene(std::move(scene), std::move(callback));
}

} // namespace accountform
