// A key title too long for one line wraps at its one-line neighbours' size, in two lines
// where the drop-downs can move right to hold it so.
#include "KeySettingView.h"
#include "MouseSettingViewController.h"
#include "ProfileWorld.h"
#include "controls/QXLabel.h"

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
    const QXLabel *single = vc.keyViews()[0]->rows().at(0)->titleLabel();
    const QXLabel *wrapped = vc.keyViews()[0]->rows().at(1)->titleLabel();
    EXPECT_TRUE(wrapped->wordWrap() && !single->wordWrap());
    EXPECT_EQ(wrapped->drawnFont(), single->drawnFont());
    const QFontMetricsF metrics(wrapped->drawnFont());
    const qreal needed =
        metrics.boundingRect(QRectF(0, 0, wrapped->textRect().width(), 1e6), Qt::TextWordWrap, wrapped->text())
            .height();
    EXPECT_LE(needed, std::min(2 * metrics.lineSpacing() + 1, qreal(wrapped->height())));
}
