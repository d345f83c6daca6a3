// The layout check reading what is drawn rather than what the widgets say: the order
// and side a text is painted in, ink measured on the glyphs in every script, the face
// each run is drawn in (the AI page's texts: Legible2CheckRun).
#include "FindingsOf.h"
#include "LayoutCheck.h"
#include "LayoutCheckParts.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "drawing/KitAppearance.h"

#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
// A label painting its text in a direction of its own, at that direction's leading
// side, whatever its widget's direction says.
class PaintedLabel : public QLabel {
public:
    PaintedLabel(const QString &text, Qt::LayoutDirection painted, QWidget *parent)
        : QLabel(text, parent), m_painted(painted)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawText(rect(),
                         Qt::AlignVCenter | Qt::AlignAbsolute
                             | (m_painted == Qt::RightToLeft ? Qt::AlignRight | Qt::TextForceRightToLeft
                                                             : Qt::AlignLeft | Qt::TextForceLeftToRight),
                         text());
    }

private:
    Qt::LayoutDirection m_painted;
};

// The columns of what the widget paints alone where a quarter of a pixel is covered at
// least (widget coordinates).
std::pair<int, int> inkColumns(QWidget *w)
{
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), {});
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) >= 64) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}
} // namespace

// A right-to-left label painted left to right: the product's name leading an Arabic
// sentence stands at its left, a line of Arabic at its box's left side. The widget's
// own direction says nothing of it.
TEST(Legible2Check, ATextIsReadInTheDirectionItIsPaintedIn)
{
    const struct {
        const char *text;
        Qt::LayoutDirection painted;
        qsizetype found;
    } rows[] = {
        {"Quorvex Companion يحتاج إلى إذن", Qt::RightToLeft, 0},
        {"Quorvex Companion يحتاج إلى إذن", Qt::LeftToRight, 1},
        {"فتح Quorvex", Qt::LeftToRight, 1},
        {"إمكانية الوصول", Qt::RightToLeft, 0},
        {"إمكانية الوصول", Qt::LeftToRight, 1},
    };
    for (const auto &r : rows) {
        QWidget window;
        window.resize(320, 60);
        auto *label = new PaintedLabel(QString::fromUtf8(r.text), r.painted, &window);
        label->setFont(qxSystemFont(13));
        label->setLayoutDirection(Qt::RightToLeft);
        label->setGeometry(10, 10, 300, 30);
        EXPECT_EQ(count(window, QStringLiteral("direction"), Qt::RightToLeft), r.found) << r.text << " " << r.painted;
    }
}

// Ink 2 px from the window's side is found in every script, 4 px clear is not, at
// either side: the glyphs are measured as drawn (an estimate from the fonts' metrics
// reads a Vietnamese line's marks or an Arabic line holding a Latin name as touching
// the side 4 px off, and let an Arabic line 2 px off pass).
TEST(Legible2Check, InkNearTheWindowsSideIsMeasuredOnTheGlyphsInEveryScript)
{
    for (const char *text : {"إمكانية الوصول", "إنهاء Quorvex", "นาทีคงเหลือ", "Đặt lại mật khẩu", "Пополнить", "录音包"})
        for (const Qt::AlignmentFlag side : {Qt::AlignLeft, Qt::AlignRight})
            for (const int gap : {2, 4}) {
                QWidget window;
                window.resize(300, 60);
                auto *label = new QXLabel(QString::fromUtf8(text), &window);
                label->setFont(qxSystemFont(13));
                label->setAlignment(side | Qt::AlignAbsolute | Qt::AlignVCenter);
                if (QString::fromUtf8(text).isRightToLeft())
                    label->setLayoutDirection(Qt::RightToLeft);
                label->setGeometry(0, 10, 200, 30);
                const auto [left, right] = inkColumns(label);
                label->move(side == Qt::AlignLeft ? gap - left : window.width() - gap - 1 - right, 10);
                EXPECT_EQ(count(window, QStringLiteral("edge")), gap < 3 ? 1 : 0) << text << " " << side << " " << gap;
            }
}

// The login form's light weight has no Arabic face but a monospaced one, whose evenly
// spaced letters cannot join; a letter no face has is drawn as a box.
TEST(Legible2Check, ATextDrawnInAFaceWithoutItsLettersIsFound)
{
    const struct {
        const char *text;
        QFont::Weight weight;
        qsizetype found;
    } rows[] = {
        {"تذكر كلمة المرور", QFont::Light, 1},
        {"تذكر كلمة المرور", QFont::Normal, 0},
        {"Remember password", QFont::Light, 0},
        {"\xf0\x93\x80\x80", QFont::Normal, 1}, // an Egyptian hieroglyph
    };
    for (const auto &r : rows) {
        QWidget window;
        window.resize(300, 60);
        auto *label = new QLabel(QString::fromUtf8(r.text), &window);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(16);
        font.setWeight(r.weight);
        label->setFont(font);
        label->setGeometry(10, 10, 280, 30);
        EXPECT_EQ(count(window, QStringLiteral("face")), r.found) << r.text << " " << r.weight;
    }
}

// A widget's painting is clipped to its box: a line whose marks or tails go past it is
// read as cut. The kit keeps its texts' ink inside where the box has room (a wrapped
// Vietnamese description as tall as its lines, an Arabic caption on a button as tall
// as its line); a line taller than its box is cut whatever the kit does.
TEST(Legible2Check, ALineCutByItsOwnBoxIsFound)
{
    const QString vietnamese = QString::fromUtf8("Quorvex Companion cần quyền Trợ năng để nhập văn bản bằng giọng nói");
    const QString arabic = QString::fromUtf8("تذكر كلمة المرور");
    QWidget window;
    window.resize(420, 200);
    auto *wrapped = new QXLabel(vietnamese, &window);
    wrapped->setFont(qxSystemFont(10));
    wrapped->setWordWrap(true);
    wrapped->setGeometry(10, 10, 356, 16);
    wrapped->resize(356, wrapped->wrappedHeight(356));
    auto *button = new QXButton(&window);
    button->setFont(qxSystemFont(16, QFont::Light));
    button->setTitle(arabic);
    button->setGeometry(10, 60, button->widthShowingWhole(arabic), 20);
    EXPECT_TRUE(found(window, QStringLiteral("clipped")).isEmpty());
    // Closer than the rule looks: the glyphs drawn again apart from the painting stay
    // within half a pixel of the box.
    layoutcheck::Paintings paintings;
    for (QWidget *w : std::initializer_list<QWidget *>{wrapped, button}) {
        const QRectF ink = layoutcheck::inkBounds(paintings.textOf(w).uncut).translated(0, -w->height());
        EXPECT_GE(ink.top(), -0.5) << w->metaObject()->className();
        EXPECT_LE(ink.bottom(), w->height() + 0.5) << w->metaObject()->className();
    }

    auto *plain = new QLabel(QString::fromUtf8("Nhấp đúp"), &window);
    plain->setFont(qxSystemFont(16));
    plain->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    plain->setGeometry(10, 120, 200, 10);
    plain->show();
    const QList<LayoutFinding> cut = found(window, QStringLiteral("clipped"));
    ASSERT_EQ(cut.size(), 1);
    EXPECT_TRUE(cut.first().widget.contains(QStringLiteral("Nhấp"))) << cut.first().widget.toStdString();
}
