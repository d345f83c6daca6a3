// The login forms in longer and right-to-left languages: placeholders whole and clear
// of the button that ends their row, the row's button on its underline, the links
// under the password at the form's size.
#include "LoginView.h"
#include "ManualScheduler.h"
#include "PageWorld.h"
#include "QXInputView.h"
#include "QXLoginView.h"
#include "controls/QXButton.h"
#include "controls/QXSecureTextField.h"
#include "controls/QXTextField.h"
#include "drawing/KitAppearance.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {
// The 1-pixel line right under `field`.
const QWidget *underline(const QWidget &panel, const QWidget *field)
{
    for (const QWidget *w : panel.findChildren<QWidget *>())
        if (w->height() == 1 && w->y() == field->geometry().bottom() + 1 && w->x() == field->x())
            return w;
    return nullptr;
}
} // namespace

TEST(LegibleLogin, PanelPlaceholdersAreWholeAndTheCodeButtonEndsOnItsUnderline)
{
    for (const int language : {0, 5, 7, 9, 15, 6, 14}) { // zh-Hans, ru, de, fr, fil, ar, th
        PageWorld world;
        world.data.languages().setUiLanguageIndex(quint64(language));
        QXLoginView panel;
        panel.resize(700, 400);
        for (QXTextField *field : {panel.phoneNumTextField(), panel.authCodeTextField()}) {
            EXPECT_GE(field->width(), field->widthShowingWhole(field->placeholderText())) << language;
            ASSERT_TRUE(underline(panel, field)) << language;
        }
        const QXButton *code = panel.authCodeBtn();
        EXPECT_EQ(code->drawnTitleFont(), code->font()) << language;
        EXPECT_LE(code->geometry().right(), underline(panel, panel.phoneNumTextField())->geometry().right())
            << language;
        EXPECT_TRUE(language || (panel.phoneNumTextField()->width() == 140 && code->x() == 182));
    }
}

TEST(LegibleLogin, AnArabicPlaceholderKeepsClearOfTheButtonEndingItsField)
{
    for (const quint64 type : {1, 2}) { // the eye, "send code"
        ManualScheduler clock;
        QXInputView view(clock);
        view.resize(330, 35);
        view.setInputType(type);
        QXTextField *field = type == 1 ? static_cast<QXTextField *>(view.secureTextField()) : view.textField();
        // Laid out right to left, as the interface lays out every text in Arabic.
        field->setLayoutDirection(Qt::RightToLeft);
        field->setPlaceholderText(QString::fromUtf8("أعد إدخال كلمة المرور"));
        view.rightBtn()->setTitleColor(Qt::white); // only the placeholder's ink counts
        view.rightBtn()->setImage({});
        QPalette palette = field->palette();
        palette.setColor(QPalette::PlaceholderText, Qt::black);
        field->setPalette(palette);
        qxFillBackground(&view, Qt::white);
        const QImage image = view.grab().toImage();
        int right = -1;
        for (int y = 0; y < field->height(); ++y)
            for (int x = 0; x < view.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    right = std::max(right, x);
        ASSERT_GE(right, 0) << type;
        EXPECT_LE(right, view.rightBtn()->x() - 5) << type;
    }
}

TEST(LegibleLogin, LongerLinksTakeALineOfTheirOwnAtTheFormsSize)
{
    for (const int language : {0, 9, 15}) { // zh-Hans, fr, fil
        PageWorld world;
        world.data.languages().setUiLanguageIndex(quint64(language));
        LoginView form(world.context());
        const QXButton *remember = form.rememberPasswordBtn();
        const QXButton *forget = form.forgetPasswordBtn();
        for (const QXButton *link : {remember, forget})
            EXPECT_EQ(link->drawnTitleFont(), link->font()) << language;
        EXPECT_FALSE(remember->geometry().intersects(forget->geometry())) << language;
        EXPECT_EQ(forget->geometry().right(), form.passwordInputView()->geometry().right());
        EXPECT_EQ(forget->y() == remember->y(), language == 0) << language;
    }
}
