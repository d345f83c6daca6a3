// Kit text in every script: never below the size its script reads at, a title's ink off
// its button's sides, a caption in a fallback font (Thai) on the middle of its row.
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/QXPopUpButton.h"
#include "drawing/KitAppearance.h"
#include "drawing/TextFit.h"

#include <QFontInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {
// The columns and rows of `image` (inside `area`) that are darker than its ground.
QRect inkIn(const QImage &image, const QRect &area)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

QImage drawn(QWidget &w)
{
    qxFillBackground(&w, Qt::white);
    return w.grab().toImage();
}
} // namespace

TEST(LegibleText, KitTextNeverDrawsBelowItsScriptsFloor)
{
    const struct {
        const char *text;
        int floorPx;
    } texts[] = {{"นาทีคงเหลือ:", 12}, {"可用时长(分钟):", 10}, {"شحن الرصيد", 10}, {"Пополнить", 9}, {"Gói ghi âm", 9}};
    for (const auto &t : texts) {
        const QString text = QString::fromUtf8(t.text);
        SCOPED_TRACE(t.text);
        EXPECT_EQ(textfit::readableFloorPx(text), t.floorPx);
        // A small font in a box far too narrow: neither the page's size nor the fit goes
        // below the floor, one line or wrapped.
        for (const qreal fontPx : {8.0, 10.0, 16.0}) {
            const int least = std::max(t.floorPx, int(std::ceil(fontPx * textfit::kMinimumScale)));
            QXLabel label(text);
            label.setFont(qxSystemFont(fontPx));
            label.resize(12, 16);
            QXButton button(text);
            button.setFont(qxSystemFont(fontPx));
            button.resize(12, 16);
            EXPECT_GE(label.drawnFont().pixelSize(), least) << fontPx;
            EXPECT_GE(button.drawnTitleFont().pixelSize(), least) << fontPx;
            EXPECT_GE(textfit::fittedWrapped(qxSystemFont(fontPx), text, QSizeF(12, 16)).pixelSize(), least);
            label.setWordWrap(true);
            EXPECT_GE(label.drawnFont().pixelSize(), t.floorPx) << fontPx;
        }
    }
}

TEST(LegibleText, AButtonTitleKeepsThreePixelsFromEachSide)
{
    for (const char *title : {"Hinzufügen", "Добавить", "เพิ่ม"}) {
        QXButton button(QString::fromUtf8(title));
        button.setFont(qxSystemFont(10));
        button.setTitleColor(Qt::black);
        // Exactly as wide as the title at its own size: it was drawn edge to edge.
        button.resize(int(QFontMetricsF(button.drawnTitleFont()).horizontalAdvance(button.title())), 25);
        const QRect ink = inkIn(drawn(button), button.rect());
        ASSERT_FALSE(ink.isEmpty()) << title;
        EXPECT_GE(ink.left(), 3) << title;
        EXPECT_LE(ink.right(), button.width() - 1 - 3) << title;
    }
}

// Thai is drawn in a fallback font whose line is taller than the page's font's: its
// glyph bodies sit on the middle of the drop-down beside them, as Latin ones do.
TEST(LegibleText, AThaiCaptionSitsOnTheMiddleOfTheControlOnItsRow)
{
    for (const int fontPx : {12, 14, 16}) {
        QWidget row;
        row.resize(260, 34);
        auto *caption = new QXLabel(QString::fromUtf8("นามนอน"), &row);
        caption->setFont(qxSystemFont(fontPx));
        caption->setGeometry(0, 0, 100, 34);
        auto *control = new QXPopUpButton(&row);
        control->setGeometry(110, 2, 140, 30);
        const QRect ink = inkIn(drawn(row), caption->geometry());
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR((ink.top() + ink.bottom() + 1) / 2.0, control->y() + control->height() / 2.0, 2.0) << fontPx;
    }
}
