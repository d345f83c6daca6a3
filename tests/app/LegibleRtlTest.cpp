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
#include "tray/TrayStatusItem.h"

#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QToolTip>

#include <functional>
#include <memory>

namespace {

using Render = std::function<QImage(const QString &)>;

// Whether the Latin run `latin` of `line` is drawn right of the rest of the line. Its
// ink is what changes when its letters are swapped (the same letters: the same
// advance, nothing else moves); the rest is the other ink on its rows, clear of the
// sides where a frame may be drawn.
bool latinDrawnRight(const Render &render, const QString &line, const QString &latin, const QString &swapped)
{
    const QImage a = render(line), b = render(QString(line).replace(latin, swapped));
    QRect run;
    qreal latinX = 0, restX = 0;
    int latinN = 0, restN = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                run |= QRect(x, y, 1, 1), latinX += x, ++latinN;
    QHash<QRgb, int> colours; // the ground: the commonest colour on those rows
    for (int y = run.top(); y <= run.bottom(); ++y)
        for (int x = 0; x < a.width(); ++x)
            ++colours[a.pixel(x, y)];
    const QRgb ground = colours.isEmpty() ? 0 : std::max_element(colours.cbegin(), colours.cend()).key();
    for (int y = run.top(); y <= run.bottom(); ++y)
        for (int x = 3; x < a.width() - 3; ++x)
            if ((x < run.left() - 1 || x > run.right() + 1) && a.pixel(x, y) != ground)
                restX += x, ++restN;
    EXPECT_TRUE(latinN && restN) << "no two runs drawn for " << line.toStdString();
    return latinN && restN && latinX / latinN > restX / restN;
}

QImage grabbed(QWidget &w)
{
    return w.grab().toImage();
}

QWidget *shownTopLevel(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits(className) && w->isVisible())
            return w;
    return nullptr;
}

// The status item's menu with one entry, as the tray builds it.
QImage statusMenu(const QString &entry)
{
    return grabbed(*makeStatusMenu({{entry, {}}}));
}

// The text of the message box open now, which then goes.
QImage messageText()
{
    std::unique_ptr<QWidget> box(shownTopLevel("QMessageBox"));
    auto *text = box ? box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")) : nullptr;
    return text ? grabbed(*text) : QImage();
}

// A kit label or button 300 wide with the line.
template <typename W> QImage titled(const QString &t)
{
    W w(t);
    w.resize(300, 30);
    return grabbed(w);
}

// A text view with the line twice: its last line, or the one above it.
QImage textViewLine(const QString &t, int line)
{
    QXTextView w;
    w.setString(t + u'\n' + t);
    w.resize(300, int(w.textH()));
    const int split = int(QXTextView::lineTops(w.string(), w.font(), 300).value(1));
    return line ? grabbed(w).copy(0, split, 300, w.height() - split) : grabbed(w).copy(0, 0, 300, split);
}

// Each kind of widget the application shows text in, made anew for each line.
const std::pair<const char *, Render> kWidgets[] = {
    {"kit label", titled<QXLabel>},
    {"kit button", titled<QXButton>},
    {"kit text view's last line", [](const QString &t) { return textViewLine(t, 1); }},
    {"kit text view's line above the last", [](const QString &t) { return textViewLine(t, 0); }},
    {"status menu", statusMenu},
    {"question",
     [](const QString &t) {
         MessageBoxAlertPresenter().showAlert(t, {"OK"}, {});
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
         QWidget *tip = shownTopLevel("QTipLabel");
         const QImage shown = tip ? grabbed(*tip) : QImage();
         QToolTip::hideText();
         return shown;
     }},
};

class LegibleRtl : public AppTest {
protected:
    void switchTo(quint64 language)
    {
        QXLanguageManager::sharedInstance().setUiLanguageIndex(language);
        NotificationCenter::defaultCenter().post(QString::fromLatin1(qx::notify::kUpdateTitleNotification));
        settle();
    }
};

TEST_F(LegibleRtl, MixedLinesReadInOrderInArabicAndLeftToRightAgainAfterTheSwitchBack)
{
    AppWorld world;
    CompanionApp app(world.options());
    app.configData();
    app.configUI();
    // Latin first: a right-to-left paragraph still begins at the right, as "Quorvex
    // Companion يحتاج ..." in the permissions window.
    const QString line = QStringLiteral(u"mnmn فتح");
    const auto latinRight = [&line](const Render &render) {
        return latinDrawnRight(render, line, QStringLiteral("mnmn"), QStringLiteral("nmnm"));
    };
    // Shown before the switches, it follows each of them.
    QXLabel shown(line);
    shown.resize(300, 30);
    shown.show();
    const Render live = [&shown](const QString &t) {
        shown.setText(t);
        return grabbed(shown);
    };
    for (const quint64 language : {6, 2, 6, 2}) {
        switchTo(language);
        EXPECT_EQ(latinRight(live), language == 6) << language;
        for (const auto &[what, render] : kWidgets)
            EXPECT_EQ(latinRight(render), language == 6) << what << " in " << language;
    }
    // The status menu's own entry, verb first: "فتح" at the right.
    switchTo(6);
    EXPECT_FALSE(latinDrawnRight(statusMenu, hrvAppLocalizedString(QStringLiteral("打开Quorvex")),
                                 QStringLiteral("Quorvex"), QStringLiteral("xevrouQ")));
}

} // namespace
