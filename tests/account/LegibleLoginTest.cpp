// The login forms in longer and right-to-left languages: placeholders whole, at the
// reading start of their line and clear of the button ending their row, that button on
// the row's underline, the links at the form's size and in faces that have their letters.
#include "DarkInk.h"
#include "LoginView.h"
#include "ManualScheduler.h"
#include "PageWorld.h"
#include "QXInputView.h"
#include "QXLoginView.h"
#include "controls/QXButton.h"
#include "controls/QXSecureTextField.h"
#include "desktop/QtOwnTexts.h"
#include "drawing/KitAppearance.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {
// Where `field` draws its placeholder, black on white, in its own pixels.
QRect placeholderInk(QXTextField &field)
{
    QPalette palette = field.palette();
    palette.setColor(QPalette::PlaceholderText, Qt::black);
    field.setPalette(palette);
    QImage image(field.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    field.render(&image);
    return darkInk(image, image.rect(), 128);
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
        // Read off the drawing: a placeholder the field cuts or elides draws less ink
        // than with room to spare.
        for (QXTextField *field : {phone, code}) {
            const int drawn = placeholderInk(*field).width();
            field->resize(2000, field->height());
            EXPECT_EQ(drawn, placeholderInk(*field).width()) << field->placeholderText().toStdString();
        }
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

// The links ask for a light weight, which has no Arabic face here.
TEST(Legible2Faces, TheLoginFormsTextsAreDrawnInProportionalFacesThatHaveTheirLetters)
{
    for (const quint64 language : {6, 14, 4}) { // ar, th, vi
        PageWorld world;
        world.data.languages().setUiLanguageIndex(language);
        LoginView form(world.context());
        for (const QXButton *button : form.findChildren<QXButton *>()) {
            QTextLayout layout(button->title(), button->drawnTitleFont());
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            for (const QGlyphRun &run : layout.glyphRuns()) {
                const QRawFont face = run.rawFont();
                EXPECT_TRUE(!run.glyphIndexes().contains(0)
                            && !QFontDatabase::isFixedPitch(face.familyName(), face.styleName()))
                    << button->title().toStdString() << " in " << face.familyName().toStdString();
            }
        }
    }
}

TEST(Legible2Fields, TheCodePlaceholderStartsWhereItsUnderlineStartsInEitherDirection)
{
    for (const quint64 language : {0, 6, 14, 4}) { // zh-Hans, ar, th, vi
        PageWorld world;
        world.data.languages().setUiLanguageIndex(language);
        QtOwnTexts qtTexts; // lays the texts out in the language's direction
        qtTexts.follow(language);
        QXLoginView panel;
        panel.resize(700, 400);
        panel.ensurePolished();
        QXTextField *code = panel.authCodeTextField();
        const QRect ink = placeholderInk(*code).translated(code->pos());
        ASSERT_FALSE(ink.isEmpty()) << language;
        QRect underline;
        for (const QWidget *w : panel.findChildren<QWidget *>())
            if (w->height() == 1 && w->y() == code->geometry().bottom() + 1)
                underline = w->geometry();
        ASSERT_FALSE(underline.isEmpty()) << "no line right under the code field in " << language;
        EXPECT_LE(language == 6 ? underline.right() - ink.right() : ink.left() - underline.left(), 4) << language;
    }
}
