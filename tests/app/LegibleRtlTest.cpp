// In Arabic every text reads right to left inside windows that stay left to right: the
// drawn order of a mixed line, read from the pixels of the real widgets, with the
// interface language followed by the root, there and back.
#include "AppWorld.h"

#include "HRVLocalizedString.h"
#include "NotificationCenter.h"
#include "NotificationNames.h"
#include "QXLanguageManager.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/QXTextView.h"
#include "desktop/MessageBoxAlertPresenter.h"
#include "desktop/QXToolManagerUI.h"
#include "drawing/KitAppearance.h"
#include "tray/TrayStatusItem.h"

#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QMessageBox>
#include <QToolTip>

#include <functional>
#include <memory>

namespace {

const QString kArabic = QStringLiteral(u"فتح");

// The mean x of the ink of a line's Latin run and of the rest of it. The Latin run's
// ink is what changes when its letters are swapped (the same letters: the same
// advance, so nothing else moves); the rest is the other ink on its rows.
struct Runs {
    qreal latin = -1;
    qreal rest = -1;
};

Runs runs(const QImage &line, const QImage &swapped)
{
    int left = line.width(), right = -1, top = line.height(), bottom = -1;
    qreal latin = 0;
    int latinCount = 0;
    for (int y = 0; y < line.height(); ++y)
        for (int x = 0; x < line.width(); ++x)
            if (line.pixel(x, y) != swapped.pixel(x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                latin += x, ++latinCount;
            }
    if (!latinCount)
        return {};
    QHash<QRgb, int> colours; // the ground: the commonest colour on those rows
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < line.width(); ++x)
            ++colours[line.pixel(x, y)];
    const QRgb ground = std::max_element(colours.cbegin(), colours.cend()).key();
    qreal rest = 0;
    int restCount = 0;
    // Clear of the widget's sides, where a frame may be drawn.
    for (int y = top; y <= bottom; ++y)
        for (int x = 3; x < line.width() - 3; ++x)
            if ((x < left - 1 || x > right + 1) && line.pixel(x, y) != ground)
                rest += x, ++restCount;
    return {latin / latinCount, restCount ? rest / restCount : -1};
}

// Whether the Latin run of the line is drawn right of its Arabic run.
bool latinDrawnRight(const std::function<QImage(const QString &)> &render, const QString &line, const QString &latin,
                     const QString &swappedLatin)
{
    QString swapped = line;
    swapped.replace(latin, swappedLatin);
    const Runs r = runs(render(line), render(swapped));
    EXPECT_TRUE(r.latin >= 0 && r.rest >= 0) << "no two runs found in " << line.toStdString();
    return r.latin > r.rest;
}

QImage grabbed(QWidget &w)
{
    return w.grab().toImage();
}

QWidget *topLevel(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits(className) && w->isVisible())
            return w;
    return nullptr;
}

// The status item's menu with one entry, as the tray builds it.
QImage statusMenu(const QString &entry)
{
    const std::unique_ptr<QMenu> menu = makeStatusMenu({{entry, {}}});
    return grabbed(*menu);
}

// The text of the message box open now, which then goes.
QImage messageText()
{
    std::unique_ptr<QWidget> box(topLevel("QMessageBox"));
    auto *text = box ? box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")) : nullptr;
    return text ? grabbed(*text) : QImage();
}

struct Row {
    const char *what;
    std::function<QImage(const QString &)> render;
};

// Each kind of widget the application shows text in, made anew for each line.
QList<Row> widgets()
{
    return {
        {"kit label",
         [](const QString &t) {
             QXLabel w(t);
             w.resize(300, 30);
             return grabbed(w);
         }},
        {"kit button",
         [](const QString &t) {
             QXButton w(t);
             w.resize(300, 30);
             return grabbed(w);
         }},
        {"kit text view",
         [](const QString &t) {
             QXTextView w;
             w.setString(t);
             w.resize(300, int(w.textH()));
             return grabbed(w);
         }},
        {"kit text view, a line above the last",
         [](const QString &t) {
             QXTextView w;
             w.setString(t + QChar(u'\n') + t);
             w.resize(300, int(w.textH()));
             const QList<qreal> tops = QXTextView::lineTops(w.string(), w.font(), w.width());
             return grabbed(w).copy(0, 0, w.width(), int(tops.value(1)));
         }},
        {"status menu", statusMenu},
        {"question",
         [](const QString &t) {
             MessageBoxAlertPresenter().showAlert(t, {QStringLiteral("OK")}, {});
             return messageText();
         }},
        {"error message",
         [](const QString &t) {
             QXToolManagerUI::sharedInstance().showErrorMsg(t, QString());
             QCoreApplication::processEvents();
             return messageText();
         }},
        {"tool tip",
         [](const QString &t) {
             QToolTip::showText(QPoint(200, 200), t);
             QWidget *tip = topLevel("QTipLabel");
             const QImage shown = tip ? grabbed(*tip) : QImage();
             QToolTip::hideText();
             return shown;
         }},
    };
}

class LegibleRtl : public AppTest {
protected:
    LegibleRtl() : app(world.options())
    {
        app.configData();
        app.configUI();
        settle();
    }
    void switchTo(quint64 language)
    {
        QXLanguageManager::sharedInstance().setUiLanguageIndex(language);
        NotificationCenter::defaultCenter().post(QString::fromLatin1(qx::notify::kUpdateTitleNotification));
        settle();
    }
    AppWorld world;
    CompanionApp app;
};

TEST_F(LegibleRtl, MixedLinesReadInOrderInArabicAndLeftToRightAgainAfterTheSwitchBack)
{
    // Latin first: a right-to-left paragraph still begins at the right, as "Quorvex
    // Companion يحتاج ..." in the permissions window.
    const QString latinFirst = QStringLiteral("mnmn ") + kArabic;
    for (const Row &row : widgets()) {
        SCOPED_TRACE(row.what);
        switchTo(6);
        EXPECT_TRUE(latinDrawnRight(row.render, latinFirst, QStringLiteral("mnmn"), QStringLiteral("nmnm")));
        switchTo(2);
        EXPECT_FALSE(latinDrawnRight(row.render, latinFirst, QStringLiteral("mnmn"), QStringLiteral("nmnm")));
    }
    // The status menu's own entry, verb first: "فتح" at the right.
    switchTo(6);
    const QString open = hrvAppLocalizedString(QStringLiteral("打开Quorvex"));
    EXPECT_FALSE(latinDrawnRight(statusMenu, open, QStringLiteral("Quorvex"), QStringLiteral("xevrouQ")));
}

TEST_F(LegibleRtl, AWidgetShownBeforeASwitchFollowsItBothWays)
{
    QXLabel label(QStringLiteral("mnmn ") + kArabic);
    label.resize(300, 30);
    label.show();
    const auto render = [&label](const QString &t) {
        label.setText(t);
        return grabbed(label);
    };
    const QString line = label.text();
    for (const quint64 language : {6, 2, 6}) {
        switchTo(language);
        EXPECT_EQ(latinDrawnRight(render, line, QStringLiteral("mnmn"), QStringLiteral("nmnm")), language == 6)
            << language;
    }
}

} // namespace
