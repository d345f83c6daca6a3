// Right-to-left text keeps its edges: every line of a wrapped caption ends at the same
// right edge (Qt stood a line broken at a space short of it by that space), and a
// drop-down's value keeps the room from its arrow it keeps from the other edge.
#include "DarkInk.h"
#include "controls/QXLabel.h"
#include "controls/QXPopUpButton.h"
#include "drawing/KitAppearance.h"

#include <gtest/gtest.h>

TEST(Legible3Edges, ARightToLeftCaptionEndsEveryLineAtItsEdgeAndAValueKeepsClearOfItsArrow)
{
    QXLabel label(QString::fromUtf8("انقر هنا لإضافة كلمات مخصصة، كلمة في كل سطر"));
    label.setLayoutDirection(Qt::RightToLeft);
    label.setFont(qxSystemFont(16));
    label.setWordWrap(true);
    label.resize(70, label.wrappedHeight(70));
    qxFillBackground(&label, Qt::white);
    const QImage shot = label.grab().toImage();
    const int lineHeight = label.fontMetrics().lineSpacing();
    QList<int> ends; // of each line's ink, from the first line's highest mark down
    for (int top = darkInk(shot, shot.rect(), 128).top(); top < shot.height(); top += lineHeight)
        ends << darkInk(shot, QRect(0, top, shot.width(), lineHeight) & shot.rect(), 128).right();
    ASSERT_GE(ends.size(), 3);
    EXPECT_LE(*std::max_element(ends.begin(), ends.end()) - *std::min_element(ends.begin(), ends.end()), 2);

    QXPopUpButton popUp; // not mirrored: its arrow stays at the right in every language
    popUp.resize(200, 34);
    popUp.setItemsArr({QString::fromUtf8("مجلد")});
    const QList<QLabel *> parts = popUp.findChildren<QLabel *>(Qt::FindDirectChildrenOnly); // the value, the arrow
    ASSERT_EQ(parts.size(), 2);
    EXPECT_GE(parts[1]->x() - parts[0]->geometry().right() - 1, parts[0]->x());
}
