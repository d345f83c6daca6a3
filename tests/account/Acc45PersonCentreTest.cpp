// The personal centre and its pages, offscreen: the tile grid's columns and selection,
// the recharge form and its goods row, the account strip, the change-password form,
// the inert login panel, and the centre's tabs and forms together.
#include "PageWorld.h"

#include "NotificationNames.h"
#include "QXLoginView.h"
#include "QXModifyPasswordView.h"
#include "QXPersonCenterView.h"
#include "QXRechargeView.h"
#include "QXUserInfoView.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/QXSecureTextField.h"
#include "drawing/KitAppearance.h"
#include "views/TileGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Posts the title-update notification on the world's notification centre, the event the tests
// below send to check what each page keeps and what it resets.
void retitle(PageWorld &world)
{
    world.notifications.post(QString::fromLatin1(qx::notify::kUpdateTitleNotification));
}

TEST(Acc45TileGrid, ColumnsFollowTheWidthAndOneTileIsSelected)
{
    TileGrid::Metrics m;
    m.insets = QMargins(0, 20, 100, 0);
    // Insets are left 0, top 20, right 100, bottom 0; any width too narrow for two tiles, zero or
    // negative included, still gives one column.
    for (const auto &[width, columns] : {std::pair{375, 1}, {600, 3}, {10, 1}, {0, 1}, {-50, 1}})
        EXPECT_EQ(TileGrid::columns(width, m), columns) << width;
    // With no tile size and no margin the column count must still come out as one rather than
    // divide by zero.
    m.tileSize = {0, 0};
    m.horizontalMargin = 0;
    EXPECT_EQ(TileGrid::columns(600, m), 1) << "no division by zero";

    // A source counting zero items: index 0 is out of range, so the selection stays at -1.
    TileGrid empty;
    empty.setSource({[] { return 0; }, [](QWidget *p) { return new QWidget(p); }, {}});
    empty.reloadData();
    empty.selectItem(0);
    EXPECT_EQ(empty.selectedIndex(), -1);
}

TEST(Acc45Recharge, NineFixedTilesTheFirstSelectedAtEveryShow)
{
    PageWorld world;
    QXRechargeView form;
    form.resize(375, 400);
    form.show();
    ASSERT_EQ(form.collectionView()->count(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(form.item(i)->priceLabel()->text(), "$9.9");
        EXPECT_EQ(form.item(i)->infoLabel()->text(), "录音包60分钟");
    }
    // At 375 px the second tile sits below the first, 90 px lower; at 600 px it moves up to the
    // first row at x 165.
    EXPECT_EQ(form.item(0)->geometry().topLeft(), QPoint(0, 20));
    EXPECT_EQ(form.item(1)->geometry().topLeft(), QPoint(0, 110));
    form.resize(600, 400);
    EXPECT_EQ(form.item(1)->geometry().topLeft(), QPoint(165, 20));

    EXPECT_TRUE(form.item(0)->isSelected());
    QTest::mouseClick(form.item(4), Qt::LeftButton);
    EXPECT_TRUE(form.item(4)->isSelected());
    EXPECT_FALSE(form.item(0)->isSelected());
    // The chosen tile is marked by an accent-coloured border, and initUIData moves the selection
    // back to the first tile.
    EXPECT_EQ(form.item(4)->layerStyle().borderColor, qxAccentColor());
    form.initUIData();
    EXPECT_EQ(form.collectionView()->selectedIndex(), 0);

    bool hiddenFirst = false;
    // With no sure block the press does nothing; with one, the form stays shown.
    form.sureBtnClicked(); // no block: nothing
    form.sureBlock = [] {};
    form.sureBtnClicked();
    EXPECT_TRUE(form.isVisible());
    // The block records whether the form is already hidden, so this checks that cancel hides the
    // form before calling it.
    form.cancelBlock = [&] { hiddenFirst = form.isHidden(); };
    form.cancelBtnClicked();
    EXPECT_TRUE(hiddenFirst);
}

TEST(Acc45Recharge, AGoodsRowReportsOnlyGoodsNotYetChosen)
{
    RechargeCellView row;
    row.resize(500, 50);
    row.show();
    EXPECT_TRUE(row.radioBtn()->isHidden() && row.contentLabel()->isHidden() && row.priceLabel()->isHidden());
    QList<QString> chosen;
    row.selectedBlock = [&](const QXGoodsSpecsModel &m) { chosen << m.name; };
    QXGoodsSpecsModel goods;
    goods.name = QStringLiteral("A");
    goods.priceShow = QStringLiteral("$1");
    row.setGoodsSpecsModel(goods);
    EXPECT_EQ(row.radioImageName(), "6_radio_nor");
    EXPECT_EQ(row.contentLabel()->text(), "A");
    // Clicked near the right end of the 500-px row, on its full-row button named row.
    QTest::mouseClick(row.findChild<QXButton *>(QStringLiteral("row")), Qt::LeftButton, {}, QPoint(490, 25));
    EXPECT_EQ(chosen, QList<QString>{"A"}) << "a click anywhere on the row";
    // Once the goods is marked selected, the radio shows its selected image and pressing it
    // reports nothing more.
    goods.isSelected = true;
    row.setGoodsSpecsModel(goods);
    EXPECT_EQ(row.radioImageName(), "6_radio_sel");
    row.radioBtnClicked();
    EXPECT_EQ(chosen.size(), 1);
}

TEST(Acc45Forms, StripPasswordFormAndLoginPanel)
{
    PageWorld world;
    QXUserInfoView strip;
    strip.resize(900, 70);
    strip.show();
    strip.modifyPasswordBtnClicked(); // no blocks: nothing
    int presses = 0;
    strip.rechargeBlock = [&] { ++presses; };
    strip.rechargeBtnClicked();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(strip.nickNameLabel()->pos(), QPoint(20, 10));
    // The recharge button is 50 by 18 px and ends 15 px short of the strip's 900-px right edge
    // (835 + 50 = 885).
    EXPECT_EQ(strip.rechargeBtn()->geometry(), QRect(835, strip.rechargeBtn()->y(), 50, 18));
    // A re-title updates the strip in place: the child widget count stays the same and the
    // duration label keeps its value.
    const auto children = strip.findChildren<QWidget *>().size();
    retitle(world);
    EXPECT_EQ(strip.findChildren<QWidget *>().size(), children);
    EXPECT_EQ(strip.durtionTimeLabel()->text(), "1024");

    QXModifyPasswordView form;
    QList<int> captionEnds, lineEnds; // a right-to-left caption ends where its underline does
    // Direct children only: the caption labels and the 1-px-high underlines, each collected in
    // child order, must end at the same right edges.
    for (const QWidget *w : form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<const QXLabel *>(w))
            captionEnds << w->geometry().right();
        else if (w->height() == 1)
            lineEnds << w->geometry().right();
    }
    EXPECT_EQ(captionEnds, lineEnds);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form.textField(i)->text(), "123");
        EXPECT_EQ(form.textField(i)->echoMode(), QLineEdit::Password);
    }
    form.textField(1)->setText(QStringLiteral("typed"));
    retitle(world);
    EXPECT_EQ(form.textField(1)->text(), "123") << "a re-title puts the filler back";

    QXLoginView panel;
    int beeps = 0;
    panel.setBeep([&] { ++beeps; });
    // A paste holding letters is refused whole: the phone field stays empty and the beep sounds
    // once.
    QApplication::clipboard()->setText(QStringLiteral("12ab"));
    panel.phoneNumTextField()->paste();
    EXPECT_EQ(panel.phoneNumTextField()->text(), "");
    EXPECT_EQ(beeps, 1);
    panel.initUIData();
    EXPECT_EQ(panel.qrCodeImageView()->pixmap().size(), QSize(100, 100));
    // Choosing password mode hides the code button; choosing the same mode again still empties the
    // code field.
    panel.changeLoginMode(panel.passwordBtn());
    panel.authCodeTextField()->setText(QStringLiteral("secret"));
    EXPECT_TRUE(panel.authCodeBtn()->isHidden());
    panel.changeLoginMode(panel.passwordBtn());
    EXPECT_EQ(panel.authCodeTextField()->text(), "") << "every switch empties the field";
    // After a re-title the code caption is back at its text and the panel stays in password mode.
    retitle(world);
    EXPECT_EQ(panel.authCodeLabel()->text(), "验证码");
    EXPECT_TRUE(panel.authCodeBtn()->isHidden()) << "the mode stays";
}

TEST(Acc45PersonCentre, TabsAndFormsShareTheContentArea)
{
    PageWorld world;
    QXPersonCenterView centre(world.transferAudioView);
    centre.resize(900, 600);
    centre.show();
    const QList<QXButton *> &tabs = centre.btnArray();
    ASSERT_EQ(tabs.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tabs[i]->geometry().topLeft(), QPoint(20, 110 + 60 * i));
    EXPECT_EQ(tabs[0]->titleColor(), qxAccentColor());
    // The selected tab's title is in the accent colour, the others at alpha 204 of 255.
    EXPECT_EQ(tabs[1]->titleColor().alpha(), 204);
    EXPECT_TRUE(centre.transferAudioView()->isVisible());
    // The transcription page spans from x 140 to the centre's right edge and from y 110 to its
    // bottom (110 + 490 = 600); the recharge form is 375 wide at x 100.
    EXPECT_EQ(centre.transferAudioView()->geometry(), QRect(140, 110, 760, 490));
    EXPECT_EQ(centre.rechargeView()->geometry(), QRect(100, 110, 375, 490));
    EXPECT_FALSE(centre.loginView()->isVisible());

    // Tab 3 has no page; the password form and its cancel come back to the empty area.
    centre.selectItem(tabs[2]);
    EXPECT_FALSE(centre.transferAudioView()->isVisible());
    // The password form opens from the strip while tab 3 stays the selected tab.
    centre.userInfoView()->modifyPasswordBtnClicked();
    EXPECT_TRUE(centre.modifyPasswordView()->isVisible());
    EXPECT_EQ(tabs[2]->titleColor(), qxAccentColor());
    centre.modifyPasswordView()->cancelBtnClicked();
    EXPECT_FALSE(centre.modifyPasswordView()->isVisible());
    EXPECT_FALSE(centre.transferAudioView()->isVisible());

    // With tab 1 the transcription page comes back; the recharge form starts over each time.
    centre.selectItem(tabs[0]);
    // Each recharge press reinitialises the form, so two presses add two inits and the tile picked
    // between them is dropped.
    const int inits = centre.rechargeView()->initCount();
    centre.userInfoView()->rechargeBtnClicked();
    centre.rechargeView()->collectionView()->selectItem(4);
    centre.userInfoView()->rechargeBtnClicked();
    EXPECT_EQ(centre.rechargeView()->initCount(), inits + 2);
    EXPECT_EQ(centre.rechargeView()->collectionView()->selectedIndex(), 0);
    centre.rechargeView()->cancelBtnClicked();
    EXPECT_TRUE(centre.transferAudioView()->isVisible());

    // Language storms keep the selection and the widget count; an unknown button hides all.
    centre.selectItem(tabs[1]);
    const auto widgets = centre.findChildren<QWidget *>().size();
    for (int i = 0; i < 5; ++i)
        retitle(world);
    EXPECT_EQ(centre.findChildren<QWidget *>().size(), widgets);
    EXPECT_EQ(centre.currentSelectBtn(), tabs[1]);
    // A button with tag 1 that is none of the centre's tabs: selecting it leaves no page shown.
    QXButton stray;
    stray.setTag(1);
    centre.selectItem(&stray);
    EXPECT_FALSE(centre.transferAudioView()->isVisible());
}

} // namespace
