// Kit text in every script: never below its script's readable size, a title's ink off
// its button's sides, a Thai caption (a fallback font's taller line) on its row's middle.
#include "DarkInk.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/QXPopUpButton.h"
#include "drawing/KitAppearance.h"
#include "drawing/TextFit.h"

#include <gtest/gtest.h>

namespace {
// Where `w`, drawn on white, is dark inside `area`.
QRect inkIn(QWidget &w, const QRect &area)
{
    qxFillBackground(&w, Qt::white);
    return darkInk(w.grab().toImage(), area, 160);
}
} // namespace

TEST(LegibleText, KitTextNeverDrawsBelowItsScriptsFloor)
{
    for (const auto &[text, floorPx] : {std::pair{"นาทีคงเหลือ:", 12},
                                        {"可用时长(分钟):", 10},
                                        {"شحن الرصيد", 10},
                                        {"Пополнить", 9},
                                        {"Gói ghi âm", 9}}) {
        const QString s = QString::fromUtf8(text);
        EXPECT_EQ(textfit::readableFloorPx(s), floorPx) << text;
        for (const int px : {8, 10, 16}) { // in a box far too narrow, one line or wrapped
            const int least = std::max(floorPx, int(std::ceil(px * textfit::kMinimumScale)));
            QXLabel label(s);
            QXButton button(s);
            for (QWidget *w : {static_cast<QWidget *>(&label), static_cast<QWidget *>(&button)}) {
                w->setFont(qxSystemFont(px));
                w->resize(12, 16);
            }
            EXPECT_GE(label.drawnFont().pixelSize(), least) << text << px;
            EXPECT_GE(button.drawnTitleFont().pixelSize(), least) << text << px;
            EXPECT_GE(textfit::fittedWrapped(qxSystemFont(px), s, QSizeF(12, 16)).pixelSize(), least) << text << px;
            label.setWordWrap(true);
            EXPECT_GE(label.drawnFont().pixelSize(), floorPx) << text << px;
        }
    }
}

TEST(LegibleText, AButtonTitleKeepsThreePixelsFromEachSide)
{
    for (const char *title :
         {"Hinzufügen", "Добавить", "เพิ่ม", "Examinar", "Parcourir", "Transcribir", "Выйти из Quorvex", "شحن الرصيد"}) {
        QXButton button(QString::fromUtf8(title));
        button.setFont(qxSystemFont(12));
        button.setTitleColor(Qt::black);
        button.setLayerBackgroundColor(Qt::transparent);
        button.setLayerBorder(Qt::transparent, 0);
        // Exactly as wide as the title at its size (it was drawn edge to edge), and as
        // wide as a page gives a title to show it whole (its last letter's ink stood
        // past its advance, into the margin).
        for (const int width : {int(QFontMetricsF(button.drawnTitleFont()).horizontalAdvance(button.title())),
                                button.widthShowingWhole(button.title())}) {
            button.resize(width, 25);
            QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // The title's ink, less the faintest shade a glyph's edge spills into the next pixel.
            const QRect ink = darkInk(image, image.rect(), 200);
            const int left = ink.isEmpty() ? width : ink.left(), right = ink.x() + ink.width();
            EXPECT_GE(left, 3) << title << width;
            EXPECT_LE(right, width - 3) << title << width;
        }
    }
}

TEST(LegibleText, AThaiCaptionSitsOnTheMiddleOfTheControlOnItsRow)
{
    for (const int px : {12, 14, 16}) {
        QWidget row;
        row.resize(260, 34);
        auto *caption = new QXLabel(QString::fromUtf8("นามนอน"), &row);
        caption->setFont(qxSystemFont(px));
        caption->setGeometry(0, 0, 100, 34);
        auto *control = new QXPopUpButton(&row);
        control->setGeometry(110, 2, 140, 30);
        const QRect ink = inkIn(row, caption->geometry());
        EXPECT_NEAR((ink.top() + ink.bottom() + 1) / 2.0, control->y() + control->height() / 2.0, 2.0) << px;
    }
}
