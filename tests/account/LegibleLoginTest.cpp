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

#include <gtest/gtest.h>

TEST(LegibleLogin, PlaceholdersWholeCodeButtonOnItsUnderlineLinksAtTheFormsSize)
{
    for (const int language : {0, 5, 7, 9, 15, 6, 14}) { // zh-Hans, ru, de, fr, fil, ar, th
        PageWorld world;
        world.data.languages().setUiLanguageIndex(quint64(language));
        QXLoginView panel;
        panel.resize(700, 400);
        QXTextField *phone = panel.phoneNumTextField(), *code = panel.authCodeTextField();
        for (QXTextField *field : {phone, code})
            EXPECT_GE(field->width(), field->widthShowingWhole(field->placeholderText())) << language;
        int lineEnd = 0; // the 1-pixel line under the phone field
        for (const QWidget *w : panel.findChildren<QWidget *>())
            if (w->height() == 1 && w->geometry().top() == phone->geometry().bottom() + 1)
                lineEnd = w->geometry().right();
        EXPECT_LE(panel.authCodeBtn()->geometry().right(), lineEnd) << language;
        EXPECT_EQ(panel.authCodeBtn()->drawnTitleFont(), panel.authCodeBtn()->font()) << language;
        EXPECT_TRUE(language || (phone->width() == 140 && panel.authCodeBtn()->x() == 182));
        // "Forgot password" takes a line of its own rather than both links drawing smaller.
        LoginView form(world.context());
        const QXButton *remember = form.rememberPasswordBtn(), *forget = form.forgetPasswordBtn();
        EXPECT_TRUE(remember->drawnTitleFont() == remember->font() && forget->drawnTitleFont() == forget->font());
        EXPECT_EQ(forget->y() == remember->y(), language == 0 || language == 14) << language;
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
