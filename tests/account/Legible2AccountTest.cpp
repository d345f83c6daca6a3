// The account page's lines as a reader meets them in every language: the recharge
// tile's package never parts a number from its unit, and the header's expiry line
// stands clear of the name and the location or evenly between them.
#include "MineHeaderView.h"
#include "PageWorld.h"
#include "QXLanguageManager.h"
#include "QXRechargeView.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {
// The lines a wrapping label breaks its text into, at the font and width it draws with.
QStringList wrappedLines(const QXLabel &label)
{
    QTextLayout layout(label.text(), label.drawnFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.textBox().width());
        lines << label.text().mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}
} // namespace

// "แพ็กบันทึกเสียง 60 นาที" wrapped in its tile: "60" ended the first line and "นาที" began
// the second.
TEST(Legible2Account, ARechargeTileNeverPartsANumberFromItsUnit)
{
    static const QRegularExpression numberEnds(QStringLiteral(R"(\d\s*$)")), wordBegins(QStringLiteral(R"(^\s*\p{L})"));
    for (quint64 language = 0; language < QXLanguageManager::kUiLanguageCount; ++language) {
        PageWorld world;
        world.data.languages().setUiLanguageIndex(language);
        QXRechargeItem tile;
        const QXLabel *info = tile.infoLabel();
        if (!info->wordWrap())
            continue;
        const QStringList lines = wrappedLines(*info);
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            EXPECT_FALSE(numberEnds.match(lines[i]).hasMatch() && wordBegins.match(lines[i + 1]).hasMatch())
                << language << ": " << lines.join(u'|').toStdString();
    }
}

// In Russian the expiry line stood between the name and the location, overlapping the
// name's span: it belongs beside the button, clear of both, or on its own line between
// them, the three lines evenly apart.
TEST(Legible2Account, TheExpiryLineStandsClearOfTheNameOrEvenlyBetweenItsLines)
{
    for (quint64 language = 0; language < QXLanguageManager::kUiLanguageCount; ++language) {
        PageWorld world;
        world.data.languages().setUiLanguageIndex(language);
        QWidget page;
        page.resize(800, 600);
        auto *header = new MineHeaderView(world.context(), &page);
        header->setGeometry(0, 50, 800, 110);
        page.show();
        world.state().setIsLogin(true);
        header->getUserInfo();
        world.ports.requests.back().second(
            true, QJsonObject{{"account", "user@example.org"}, {"expiredTime", "1767139200000"}}, {});
        const QRect name = header->nameLabel()->geometry(), location = header->locationLabel()->geometry(),
                    expiry = header->moneyLabel()->geometry();
        const int columnEnd = std::max(name.left() + header->nameLabel()->sizeHint().width(),
                                       location.left() + header->locationLabel()->sizeHint().width());
        const bool beside = expiry.left() >= columnEnd + 20 && expiry.right() < header->rechargeBtn()->x();
        const bool between =
            expiry.left() == name.left() && expiry.top() > name.bottom()
            && expiry.bottom() < header->locationImageView()->y()
            && std::abs((expiry.center().y() - name.center().y()) - (location.center().y() - expiry.center().y())) <= 2;
        EXPECT_TRUE(beside || between) << language << " " << header->moneyLabel()->text().toStdString();
    }
}
