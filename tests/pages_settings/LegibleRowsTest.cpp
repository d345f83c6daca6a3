// A key title too long for one line wraps at the size of the one-line titles beside it,
// in two lines where the drop-downs can move right to hold it so.
#include "KeySettingView.h"
#include "MouseSettingViewController.h"
#include "ProfileWorld.h"
#include "controls/QXLabel.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

TEST(LegibleRows, ATwoLineKeyTitleKeepsTheSizeOfItsOneLineNeighbours)
{
    ProfileWorld w;
    MouseSettingViewController vc(w.page.context());
    vc.view()->resize(880, 720);
    vc.profile().handleModelInfo(ProfileWorld::json(R"({"keyInfos":[{"key":"1","name":"k","childs":[
        {"name":"Clic","childs":[{"name":"o"}]},{"name":"Fréquence de scrutation","childs":[{"name":"o"}]}]}]})"),
                                 "523", "S9");
    ASSERT_FALSE(vc.keyViews().isEmpty());
    const QList<KeySettingSubView *> &rows = vc.keyViews().first()->rows();
    ASSERT_EQ(rows.size(), 2);
    const QXLabel *single = rows[0]->titleLabel(), *wrapped = rows[1]->titleLabel();
    EXPECT_FALSE(single->wordWrap());
    EXPECT_TRUE(wrapped->wordWrap());
    EXPECT_EQ(wrapped->drawnFont(), single->drawnFont());
    const QFontMetricsF metrics(wrapped->drawnFont());
    const QRectF needed =
        metrics.boundingRect(QRectF(0, 0, wrapped->textRect().width(), 1e6), Qt::TextWordWrap, wrapped->text());
    EXPECT_LE(needed.height(), 2 * metrics.lineSpacing() + 1);
    EXPECT_LE(needed.height(), wrapped->height());
}
