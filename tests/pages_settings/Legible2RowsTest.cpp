// A slider's two ends, a caption with its value and a caption with its choices stand on
// one baseline in every script, read off what they draw.
#include "HRVLocalizedString.h"
#include "MineContentView.h"
#include "PageWorld.h"
#include "PreferencesViewController.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "drawing/KitAppearance.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The baseline `label` draws `text` in `font` on, in its window: the darkness of its
// pixel rows matched against the text drawn black on white on a known baseline (`margin`).
int drawnBaseline(QWidget &label, const QFont &font, const QString &text)
{
    const int margin = label.height();
    QImage shot(label.size(), QImage::Format_ARGB32), known(2 * label.width(), 3 * margin, QImage::Format_ARGB32);
    shot.fill(Qt::white);
    known.fill(Qt::white);
    label.render(&shot);
    QPainter painter(&known);
    painter.setFont(font);
    painter.drawText(QPoint(10, margin), text);
    painter.end();
    const auto ink = [](const QImage &image, int y) {
        int sum = 0;
        for (int x = 0; x < image.width(); ++x)
            sum += 255 - qGray(image.pixel(x, y));
        return sum;
    };
    int best = 0, least = INT_MAX;
    for (int baseline = 0; baseline < margin; ++baseline) {
        int difference = 0;
        for (int y = 0; y < shot.height(); ++y)
            difference += std::abs(ink(shot, y) - ink(known, y - baseline + margin));
        if (difference < least)
            least = difference, best = baseline;
    }
    return label.mapTo(label.window(), QPoint(0, best)).y();
}

int drawnBaseline(QXLabel &label)
{
    label.setTextColor(Qt::black);
    return drawnBaseline(label, label.drawnFont(), label.text());
}
} // namespace

TEST(Legible2Rows, ASlidersEndsAndACaptionWithItsValueStandOnOneBaselineInEveryScript)
{
    for (const quint64 language : {14, 6, 4, 5, 0}) { // th, ar, vi, ru, zh-Hans
        PageWorld world;
        world.data.languages().setUiLanguageIndex(language);
        PreferencesViewController lighting(world.context());
        MineContentView mine(world.context());
        const auto end = [&](const char *key) {
            for (QXLabel *label : lighting.view()->findChildren<QXLabel *>())
                if (label->text() == hrvAppLocalizedString(QString::fromUtf8(key)))
                    return label;
            return static_cast<QXLabel *>(nullptr);
        };
        const std::pair<QXLabel *, QXLabel *> rows[] = {
            {end("低"), end("高")}, {end("暗"), end("亮")}, {mine.tipLabel(4), mine.electricLabel()}};
        for (const auto &[first, second] : rows) {
            ASSERT_TRUE(first && second) << language;
            EXPECT_EQ(drawnBaseline(*first), drawnBaseline(*second)) << first->text().toStdString();
        }
        // A caption and the choices on its row: a Thai caption centring its own letters stood 2 px low.
        for (const auto &[key, name] : {std::pair{"模式选择", "modeButton0"}, {"使用习惯", "leftBehaviorButton"}}) {
            QXLabel *caption = end(key);
            auto *choice = lighting.view()->findChild<QXButton *>(QString::fromLatin1(name));
            ASSERT_TRUE(caption && choice) << key;
            choice->setTitleColor(Qt::black);
            choice->setImage({}); // its title alone
            EXPECT_EQ(drawnBaseline(*caption), drawnBaseline(*choice, choice->face().font, choice->face().title))
                << key << " " << language;
        }
    }
}

// A slider's value reads on its title's line in every script: each centred alone, a Thai
// title or an Arabic one stood off the value's baseline.
TEST(Day4Rows, ASlidersValueStandsOnItsTitlesBaseline)
{
    for (const quint64 language : {14, 6, 4, 5, 0}) { // th, ar, vi, ru, zh-Hans
        PageWorld world;
        world.data.languages().setUiLanguageIndex(language);
        PreferencesViewController lighting(world.context());
        const QList<QXLabel *> labels = lighting.view()->findChildren<QXLabel *>();
        for (const auto &[key, value] : {std::pair{"速度等级", lighting.speedValueLabel()},
                                         std::pair{"亮度调节", lighting.brightnessValueLabel()}}) {
            const auto title = std::find_if(labels.begin(), labels.end(), [&](const QXLabel *label) {
                return label->text() == hrvAppLocalizedString(QString::fromUtf8(key));
            });
            ASSERT_NE(title, labels.end()) << key;
            EXPECT_EQ(drawnBaseline(**title), drawnBaseline(*value)) << key << " " << language;
        }
    }
}

// Two labels of one row, one of them too low for its line: the kit keeps that one's
// ink inside its box, so the two are drawn moved apart. Each paint is the row's last
// word on where it stands; neither asks the other to paint again and again.
TEST(Legible2Rows, ARowWhoseLabelsAreKeptApartIsPaintedOnceAndStops)
{
    QWidget window;
    window.resize(300, 60);
    auto *low = new QXLabel(QStringLiteral("单击"), &window);
    auto *tall = new QXLabel(QString::fromUtf8("ต่ำ"), &window);
    for (QXLabel *label : {low, tall})
        label->setFont(qxSystemFont(16));
    low->setGeometry(10, 20, 100, 12);
    tall->setGeometry(150, 10, 100, 40);
    QXLabel::alignAsOneRow({low, tall});
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            count += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    low->installEventFilter(&paints);
    tall->installEventFilter(&paints);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int round = 0; round < 40; ++round)
        QCoreApplication::processEvents();
    const int settled = paints.count;
    for (int round = 0; round < 40; ++round)
        QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, settled) << "the row's labels keep painting each other";
}
