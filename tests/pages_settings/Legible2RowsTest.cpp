// Labels standing side by side on one row read as one line in every script: a slider's
// two ends, a caption and its value stand on one baseline, read off what they draw.
#include "HRVLocalizedString.h"
#include "MineContentView.h"
#include "PageWorld.h"
#include "PreferencesViewController.h"
#include "controls/QXLabel.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <limits>

namespace {
// How dark each pixel row of `image` is (drawn black on white).
QList<qint64> rowInk(const QImage &image)
{
    QList<qint64> rows(image.height(), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            rows[y] += 255 - qGray(image.pixel(x, y));
    return rows;
}

// The y, in `label`'s window, of the baseline the label draws its text on: its rows of
// ink matched against the same text drawn on a known baseline in the same font.
int drawnBaseline(QXLabel &label)
{
    label.setTextColor(Qt::black);
    QImage shot(label.size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::white);
    label.render(&shot);
    const QFontMetrics metrics(label.drawnFont());
    const int margin = label.height();
    QImage known(metrics.horizontalAdvance(label.text()) + 2 * metrics.height(), label.height() + 2 * margin,
                 QImage::Format_ARGB32_Premultiplied);
    known.fill(Qt::white);
    QPainter painter(&known);
    painter.setFont(label.drawnFont());
    painter.setPen(Qt::black);
    painter.drawText(QPoint(metrics.height(), margin), label.text()); // baseline at `margin`
    painter.end();
    const QList<qint64> drawn = rowInk(shot), reference = rowInk(known);
    int best = 0;
    qint64 bestDifference = std::numeric_limits<qint64>::max();
    for (int baseline = 0; baseline < label.height(); ++baseline) {
        qint64 difference = 0;
        for (int y = 0; y < shot.height(); ++y)
            difference += std::abs(drawn[y] - reference[y - baseline + margin]);
        if (difference < bestDifference)
            bestDifference = difference, best = baseline;
    }
    return label.mapTo(label.window(), QPoint(0, best)).y();
}

QXLabel *labelShowing(const QWidget &page, const char *key)
{
    const QString text = hrvAppLocalizedString(QString::fromUtf8(key));
    for (QXLabel *label : page.findChildren<QXLabel *>())
        if (label->text() == text)
            return label;
    return nullptr;
}
} // namespace

TEST(Legible2Rows, ASlidersEndsAndACaptionWithItsValueStandOnOneBaselineInEveryScript)
{
    for (const quint64 language : {14, 6, 4, 5, 0}) { // th, ar, vi, ru, zh-Hans
        PageWorld world;
        world.data.languages().setUiLanguageIndex(language);
        PreferencesViewController lighting(world.context());
        lighting.view()->resize(880, 720);
        MineContentView mine(world.context());
        mine.resize(800, 600);
        const std::pair<QXLabel *, QXLabel *> rows[] = {
            {labelShowing(*lighting.view(), "低"), labelShowing(*lighting.view(), "高")},
            {labelShowing(*lighting.view(), "暗"), labelShowing(*lighting.view(), "亮")},
            {mine.tipLabel(4), mine.electricLabel()},
            {mine.tipLabel(5), mine.firmwareVersionLabel()},
        };
        for (const auto &[first, second] : rows) {
            ASSERT_TRUE(first && second) << language;
            EXPECT_EQ(drawnBaseline(*first), drawnBaseline(*second))
                << first->text().toStdString() << " / " << second->text().toStdString();
        }
    }
}
