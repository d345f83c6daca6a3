// A label of several lines in a weight that has no face for one line's script: the
// line that decides the size is the widest, yet every line is drawn in the face chosen.
#include "controls/QXLabel.h"
#include "drawing/KitAppearance.h"
#include "drawing/TextFit.h"

#include <gtest/gtest.h>

TEST(Edge3LabelFaces, EveryLineIsDrawnInAFaceThatHasItsLettersNotOnlyTheWidest)
{
    const struct {
        const char *what;
        const char *text; // the first line is the widest
    } rows[] = {
        {"Arabic under Latin", "Remember the password for a week\nتذكرني"},
        {"Arabic between Latin", "Forgot the password? Reset it here\nنسيت\nok"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const QString text = QString::fromUtf8(row.text);
        const QStringList lines = text.split(u'\n');
        QXLabel label(text);
        label.setFont(qxSystemFont(14, QFont::Light));
        label.resize(label.sizeHint());
        ASSERT_TRUE(textfit::uncoveredFace(label.font(), lines[1]))
            << "the light weight has a face for it here: nothing to tell apart";
        const QFont drawn = label.drawnFont();
        for (const QString &line : lines) {
            const auto problem = textfit::uncoveredFace(drawn, line);
            EXPECT_FALSE(problem) << line.toStdString() << " in " << (problem ? problem->family.toStdString() : "");
        }
    }
}
