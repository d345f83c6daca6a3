// The login forms in longer and right-to-left languages: placeholders whole and clear of
// the button ending their row, that button on the row's underline, the links at the
// form's size.
#include "DarkInk.h"
#include "LoginView.h"
#include "ManualScheduler.h"
#include "PageWorld.h"
#include "QXInputView.h"
#include "QXLoginView.h"
#include "controls/QXButton.h"
#include "controls/QXSecureTextField.h"
#include "drawing/KitAppearance.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {
// How wide `field` draws its placeholder's ink, black on white.
int drawnPlaceholderWidth(QXTextField &field)
{
    QPalette palette = field.palette();
    palette.setColor(QPalette::PlaceholderText, Qt::black);
    field.setPalette(palette);
    QImage image(field.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    field.render(&image);
    return darkInk(image, image.rect(), 128).width();
}

// How wide the ink of `text` is drawn whole in `font`, with room to spare.
int wholeWidth(const QString &text, const QFont &font)
{
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 4 * metrics.height(), 3 * metrics.height(),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(2 * metrics.height(), metrics.height() + metrics.ascent()), text);
    painter.end();
    return darkInk(image, image.rect(), 128).width();
}
} // namespace

TEST(LegibleLogin, PlaceholdersWholeCodeButtonOnItsUnderlineLinksAtTheFormsSize)
{
    for (const int language : {0, 5, 7, 9, 15, 6, 14}) { // zh-Hans, ru, de, fr, fil, ar, th
        PageWorld world;
        world.data.languages().setUiLanguageIndex(quint64(language));
        QXLoginView panel;
        panel.resize(700, 400);
        QXTextField *phone = panel.phoneNumTextField(), *code = panel.authCodeTextField();
        // Read off the drawing: a placeholder the field cuts or elides draws less ink
        // than the whole text does.
        for (QXTextField *field : {phone, code})
            EXPECT_NEAR(drawnPlaceholderWidth(*field), wholeWidth(field->placeholderText(), field->font()), 1)
                << field->placeholderText().toStdString();
        int lineEnd = 0; // the 1-pixel line under the phone field
        for (const QWidget *w : panel.findChildren<QWidget *>())
            if (w->height() == 1 && w->geometry().top() == phone->geometry().bottom() + 1)
                lineEnd = w->geometry().right();
        EXPECT_LE(panel.authCodeBtn()->geometry().right(), lineEnd) << language;
        EXPECT_EQ(panel.authCodeBtn()->drawnTitleFont().pixelSize(), panel.authCodeBtn()->font().pixelSize())
            << language;
        EXPECT_TRUE(language || (phone->width() == 140 && panel.authCodeBtn()->x() == 182));
        // "Forgot password" takes a line of its own rather than both links drawing smaller.
        LoginView form(world.context());
        const QXButton *remember = form.rememberPasswordBtn(), *forget = form.forgetPasswordBtn();
        EXPECT_EQ(remember->drawnTitleFont().pixelSize(), remember->font().pixelSize()) << language;
        EXPECT_EQ(forget->drawnTitleFont().pixelSize(), forget->font().pixelSize()) << language;
        EXPECT_EQ(forget->y() == remember->y(), language == 0 || language == 14 || language == 6) << language;
    }
}

TEST(LegibleLogin, AnArabicPlaceholderKeepsClearOfTheButtonEndingItsField)
{
    for (const quint64 type : {1, 2}) { // the eye, "send code"
        ManualScheduler clock;
        QXInputView view(clock);
        view.resize(330, 35);
        view.setInputType(type);
        QXTextField *field = type == 1 ? view.secureTextField() : view.textField();
        field->setLayoutDirection(Qt::RightToLeft); // as every text is laid out in Arabic
        field->setPlaceholderText(QString::fromUtf8("أعد إدخال كلمة المرور"));
        QPalette palette = field->palette();
        palette.setColor(QPalette::PlaceholderText, Qt::black);
        field->setPalette(palette);
        view.rightBtn()->hide(); // only the placeholder's ink counts
        qxFillBackground(&view, Qt::white);
        const int right = darkInk(view.grab().toImage(), QRect(0, 0, view.width(), field->height()), 128).right();
        EXPECT_GE(right, 0) << type;
        EXPECT_LE(right, view.rightBtn()->x() - 5) << type;
    }
}
