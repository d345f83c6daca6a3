// The login forms as a reader of Arabic, Thai or Vietnamese meets them: every text in a
// proportional face that has its letters, whatever weight the form asks for, and a
// field's placeholder at the reading start of its underline.
#include "DarkInk.h"
#include "DrawnTexts.h"
#include "LoginView.h"
#include "PageWorld.h"
#include "QXLoginView.h"
#include "controls/QXButton.h"
#include "controls/QXTextField.h"
#include "desktop/QtOwnTexts.h"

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

TEST(Legible2Faces, TheLoginFormsTextsAreDrawnInProportionalFacesThatHaveTheirLetters)
{
    for (const quint64 language : {6, 14, 4}) { // ar, th, vi
        PageWorld world;
        world.data.languages().setUiLanguageIndex(language);
        QtOwnTexts qtTexts;
        qtTexts.follow(language);
        LoginView form(world.context());
        form.resize(650, 500);
        form.ensurePolished();
        const QList<DrawnText> texts = drawnTexts(form);
        // The links ("remember", "forgot") ask for a light weight.
        QStringList drawn;
        for (const DrawnText &t : texts) {
            drawn << t.text;
            EXPECT_EQ(facesNotCovering(t), QStringList()) << t.text.toStdString() << " in " << language;
        }
        // (A text falling to several faces is drawn a run at a time.)
        const QString all = drawn.join(u' ');
        for (const QXButton *link : {form.rememberPasswordBtn(), form.forgetPasswordBtn()})
            for (const QString &word : link->title().split(u' '))
                EXPECT_TRUE(all.contains(word)) << all.toStdString();
    }
}

TEST(Legible2Fields, TheCodePlaceholderStartsWhereItsUnderlineStartsInEitherDirection)
{
    for (const quint64 language : {0, 2, 6, 14, 4, 5}) { // zh-Hans, en, ar, th, vi, ru
        PageWorld world;
        world.data.languages().setUiLanguageIndex(language);
        QtOwnTexts qtTexts;
        qtTexts.follow(language);
        QXLoginView panel;
        panel.resize(700, 400);
        panel.ensurePolished();
        QXTextField *code = panel.authCodeTextField();
        QRect line; // the 1-pixel line under the code field
        for (const QWidget *w : panel.findChildren<QWidget *>())
            if (w->height() == 1 && w->geometry().top() == code->geometry().bottom() + 1)
                line = w->geometry();
        ASSERT_FALSE(line.isEmpty()) << language;
        for (QXButton *mode : {panel.verificationCodeBtn(), panel.passwordBtn()}) {
            panel.changeLoginMode(mode);
            const QRect ink = placeholderInk(*code).translated(code->pos());
            ASSERT_FALSE(ink.isEmpty()) << language;
            // The field's own inset and the first letter's bearing lie between them.
            if (language == 6)
                EXPECT_LE(line.right() - ink.right(), 4) << code->placeholderText().toStdString();
            else
                EXPECT_LE(ink.left() - line.left(), 4) << code->placeholderText().toStdString();
        }
    }
}
