// A kit button's title room, to the pixel: the button less its margins, and less its
// picture where it has one; a title wider than that room still starts a margin in.
#include "DarkInk.h"
#include "controls/QXButton.h"
#include "drawing/KitAppearance.h"

#include <gtest/gtest.h>

// A button without a picture gives its title the whole width less a margin at each
// side (a picture counted -1 wide once widened it by a pixel); a picture and the gap
// after it come off too, and a picture alone has the whole width.
TEST(Legible2Button, ATitlesRoomIsTheButtonLessItsMarginsAndItsPicture)
{
    QPixmap picture(20, 20);
    picture.fill(Qt::red);
    const struct {
        const char *title;
        bool withPicture;
        qreal room;
    } rows[] = {
        {"Save", false, 100 - 2 * QXButton::kTitleMargin},
        {"Save", true, 100 - 2 * QXButton::kTitleMargin - 20 - 4},
        {"", true, 100 - 20},
    };
    for (const auto &r : rows) {
        QXButton button(QString::fromUtf8(r.title));
        button.resize(100, 30);
        if (r.withPicture)
            button.setImage(picture);
        EXPECT_EQ(button.titleRoom(), r.room) << r.title << " " << r.withPicture;
    }
}

// A title no narrower button can cut (a single letter is never elided) stands at the
// margin from the leading side rather than centred across the button's edge.
TEST(Legible2Button, ATitleWiderThanItsRoomStartsAMarginIn)
{
    for (const int width : {6, 8, 10}) {
        QXButton button(QStringLiteral("W"));
        button.setFont(qxSystemFont(13));
        button.setTitleColor(Qt::black);
        button.setLayerBackgroundColor(Qt::white);
        button.setLayerBorder(Qt::transparent, 0);
        button.resize(width, 25);
        ASSERT_EQ(button.face().title, QStringLiteral("W")) << width;
        QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRect ink = darkInk(image, image.rect(), 200);
        ASSERT_FALSE(ink.isEmpty()) << width;
        EXPECT_GE(ink.left(), QXButton::kTitleMargin) << width;
    }
}
