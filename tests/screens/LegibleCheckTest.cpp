// The layout check's rules on what a reader meets, each on a window made for it, and
// its comparisons of pictures.
#include "FindingsOf.h"
#include "LayoutCheck.h"
#include "PictureCheck.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/QXTextField.h"
#include "drawing/KitAppearance.h"
#include "views/QXBaseView.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
QXLabel *label(QWidget *parent, const QString &text, qreal px, const QRect &at)
{
    auto *l = new QXLabel(text, parent);
    l->setFont(qxSystemFont(px));
    l->setGeometry(at);
    return l;
}

QXButton *filledButton(QWidget *parent, const QString &title, const QRect &at)
{
    auto *b = new QXButton(title, parent);
    b->setFont(qxSystemFont(13));
    b->setLayerBackgroundColor(QColor(0, 175, 204));
    b->setGeometry(at);
    return b;
}
} // namespace

// The login page's number field: a placeholder longer than the field, or one running
// under the "get code" button laid over the field's right part, is read cut.
TEST(LegibleCheck, AFieldsTextIsReadWholeLessWhatLiesOverItsEnd)
{
    const struct {
        const char *placeholder;
        int buttonLeft;   // over the field from here; 0: no button
        bool buttonUnder; // made before the field, so drawn under it
        qsizetype found;
    } rows[] = {
        {"Phone", 0, false, 0},      {"Enter your mobile number", 0, false, 1},
        {"Mobile no.", 0, false, 0}, {"Mobile no.", 60, false, 1},
        {"Mobile no.", 60, true, 0}, {"Mobile no.", 120, false, 0},
    };
    for (const auto &r : rows) {
        QWidget window;
        window.resize(300, 80);
        QXButton *under =
            r.buttonLeft && r.buttonUnder ? filledButton(&window, {}, QRect(20 + r.buttonLeft, 20, 80, 20)) : nullptr;
        auto *field = new QXTextField(&window);
        field->setFont(qxSystemFont(13));
        field->setGeometry(20, 20, 140, 20);
        field->setPlaceholderText(QString::fromUtf8(r.placeholder));
        if (r.buttonLeft && !under)
            filledButton(&window, {}, QRect(20 + r.buttonLeft, 20, 80, 20));
        EXPECT_EQ(count(window, QStringLiteral("field-text")), r.found) << r.placeholder << " " << r.buttonLeft;
    }
}

// The readable floor holds for the size a text is drawn at: a plain label draws at its
// font; the kit's label raises a font below the floor before it draws.
TEST(LegibleCheck, NoTextIsDrawnBelowItsScriptsFloor)
{
    const struct {
        const char *text;
        qreal px;
        bool kit;
        qsizetype found;
    } rows[] = {
        {"นาทีคงเหลือ:", 12, false, 0},   {"นาทีคงเหลือ:", 10, false, 1}, {"Minutes left:", 9, false, 0},
        {"Minutes left:", 8, false, 1}, {"นาทีคงเหลือ:", 10, true, 0},
    };
    for (const auto &r : rows) {
        QWidget window;
        window.resize(300, 60);
        QLabel *shown = r.kit ? label(&window, QString::fromUtf8(r.text), r.px, QRect(10, 10, 200, 30))
                              : new QLabel(QString::fromUtf8(r.text), &window);
        if (!r.kit) {
            shown->setFont(qxSystemFont(r.px));
            shown->setGeometry(10, 10, 200, 30);
        }
        EXPECT_EQ(count(window, QStringLiteral("small")), r.found) << r.text << " " << r.px << " " << r.kit;
    }
}

// In a right-to-left language every text widget lays its text out right to left; the
// window holding them stays left to right.
TEST(LegibleCheck, TextsFollowTheLanguagesDirectionAndWindowsStayLeftToRight)
{
    const struct {
        Qt::LayoutDirection language, label, window;
        qsizetype found;
    } rows[] = {
        {Qt::RightToLeft, Qt::RightToLeft, Qt::LeftToRight, 0},
        {Qt::RightToLeft, Qt::LeftToRight, Qt::LeftToRight, 1},
        {Qt::LeftToRight, Qt::RightToLeft, Qt::LeftToRight, 1},
        {Qt::RightToLeft, Qt::RightToLeft, Qt::RightToLeft, 1},
    };
    for (const auto &r : rows) {
        QWidget window;
        window.resize(300, 60);
        window.setLayoutDirection(r.window);
        label(&window, QString::fromUtf8("فتح Quorvex"), 13, QRect(10, 10, 200, 30))->setLayoutDirection(r.label);
        EXPECT_EQ(count(window, QStringLiteral("direction"), r.language), r.found) << r.language << r.label << r.window;
    }
}

// Ink stands 3 px clear of the window's sides, of its button's face (a title exactly
// as wide as its room touches it) and of a bordered view's border (the recharge tiles).
// The kit's own button keeps its title's ink clear of its sides itself.
TEST(LegibleCheck, InkStandsClearOfTheWindowTheButtonAndTheBorderAroundIt)
{
    const QString caption = QStringLiteral("Recharge");
    const qreal advance = QFontMetricsF(qxSystemFont(13)).horizontalAdvance(caption);
    for (const int room : {0, 4, 12}) {
        QWidget window;
        window.resize(300, 240);
        // On the window's left side, on a button and in a bordered tile.
        label(&window, caption, 13, QRect(room - 2, 10, int(advance) + 30, 24));
        auto *push = new QPushButton(caption, &window);
        push->setFont(qxSystemFont(13));
        push->setGeometry(10, 50, int(std::ceil(advance)) + 2 * room, 24);
        filledButton(&window, caption, QRect(10, 180, int(std::ceil(advance)), 24));
        auto *tile = new QXBaseView(&window);
        tile->setLayerBorder(Qt::gray, 1);
        tile->setGeometry(10, 100, int(std::ceil(advance)) + 2 + 2 * room, 40);
        auto *inTile = label(tile, caption, 13, QRect(0, 8, tile->width(), 24));
        inTile->setAlignment(Qt::AlignCenter);
        EXPECT_EQ(count(window, QStringLiteral("edge")), room >= 4 ? 0 : 3) << room;
    }
}

// A control on a field's row ends within the field's underline.
TEST(LegibleCheck, AControlOnAFieldsRowEndsWithinItsUnderline)
{
    for (const int end : {250, 262}) {
        QWidget window;
        window.resize(320, 80);
        auto *field = new QXTextField(&window);
        field->setGeometry(37, 20, 140, 20);
        auto *underline = new QWidget(&window);
        underline->setAutoFillBackground(true);
        underline->setGeometry(37, 40, 220, 1);
        filledButton(&window, QStringLiteral("Code"), QRect(182, 20, end - 182, 20));
        EXPECT_EQ(count(window, QStringLiteral("underline")), end > 257 ? 1 : 0) << end;
    }
}

// A caption and the switch on its row share a vertical centre, measured on their ink.
TEST(LegibleCheck, ACaptionAndItsControlShareAVerticalCentre)
{
    for (const int drop : {0, 5, -5}) {
        QWidget window;
        window.resize(300, 80);
        label(&window, QStringLiteral("Start at login"), 13, QRect(10, 20 + drop, 150, 24));
        filledButton(&window, {}, QRect(200, 22, 40, 20));
        EXPECT_EQ(count(window, QStringLiteral("off-centre")), std::abs(drop) > 2 ? 1 : 0) << drop;
    }
}

// The kit's captions in the scripts whose letters stand off their line's middle
// (Arabic low on its baseline, Thai and Vietnamese with stacked marks), one line or
// two, at the sizes the pages give them: on the middle of the switch beside them.
TEST(LegibleCheck, KitCaptionsInEveryScriptShareTheirSwitchsCentre)
{
    for (const char *caption : {"تمييز", "معدل الاستطلاع", "แจ้งเตือนแบตเตอรี่ต่ำ", "Dịch ảnh chụp màn hình"})
        for (const auto &[px, height, wraps] :
             {std::tuple{13, 20, false}, {16, 27, false}, {20, 34, false}, {14, 48, true}}) {
            QWidget window;
            window.resize(360, 80);
            window.setLayoutDirection(Qt::LeftToRight);
            QXLabel *l =
                label(&window, QString::fromUtf8(caption), px, QRect(10, 34 - height / 2, wraps ? 110 : 230, height));
            l->setWordWrap(wraps);
            if (QString::fromUtf8(caption).front().script() == QChar::Script_Arabic)
                l->setLayoutDirection(Qt::RightToLeft);
            filledButton(&window, {}, QRect(260, 17, 40, 34));
            EXPECT_EQ(count(window, QStringLiteral("off-centre")), 0) << caption << " " << px << " " << wraps;
        }
}

namespace {
// A picture of the fixture kind: a gradient with a few lines of text, at a scale.
QImage desk(qreal scale, bool tiled = false)
{
    QImage image((QSizeF(320, 200) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(QColor(46, 94, 146));
    QPainter p(&image);
    p.fillRect(QRectF(40, 30, 240, 140), QColor(250, 250, 248));
    p.setFont(qxSystemFont(16));
    p.setPen(Qt::black);
    for (int i = 0; i < 3; ++i)
        p.drawText(QPointF(52, 70 + 32 * i), QStringLiteral("Quarterly review %1").arg(i));
    p.end();
    if (!tiled)
        return image;
    // What a grabber reading device pixels from a picture in points draws.
    QImage twice(image.size(), image.format());
    const QImage points = image.scaled(image.deviceIndependentSize().toSize());
    for (int y = 0; y < twice.height(); ++y)
        for (int x = 0; x < twice.width(); ++x)
            twice.setPixel(x, y, points.pixel(x % points.width(), y % points.height()));
    twice.setDevicePixelRatio(scale);
    return twice;
}

QString scaleDiff(const QImage &one, const QImage &two)
{
    return scaleDifference(blockMeans(greyAtWindowSize(one)), blockMeans(greyAtWindowSize(two)));
}
} // namespace

// A scene drawn at scale 2 shows, halved, what it shows at scale 1: text drawn at twice
// the pixels passes, a picture tiled two by two does not.
TEST(LegibleCheck, AScaleTwoPictureHalvedShowsWhatScaleOneShows)
{
    EXPECT_TRUE(scaleDiff(desk(1), desk(2)).isEmpty()) << scaleDiff(desk(1), desk(2)).toStdString();
    EXPECT_FALSE(scaleDiff(desk(1), desk(2, true)).isEmpty());
}

// A scene that draws otherwise twice in one language is unstable; one drawn alike in
// every language shows a fixed text where a table's should be.
TEST(LegibleCheck, AnUnstableSceneAndOneAlikeInEveryLanguageAreFindings)
{
    const QImage plain = desk(1);
    QImage other = desk(1);
    QPainter(&other).fillRect(QRect(52, 120, 90, 20), Qt::black);
    const struct {
        QImage second, redraw;
        const char *found; // "" for none
    } rows[] = {
        {other, plain, ""},
        {plain, plain, "fixed-text"},
        {other, other, "unstable"},
    };
    for (const auto &r : rows) {
        SceneLook look;
        look.add(plain);
        look.addRedraw(r.redraw);
        look.add(r.second);
        const QList<LayoutFinding> found = lookFindings(QStringLiteral("forget"), look, 2);
        EXPECT_EQ(found.isEmpty() ? QString() : found.first().kind, QString::fromUtf8(r.found));
    }
}

// The AI window's own page shows the interface language's texts: each text it ships
// is a table's key and its address carries the key's translation.
TEST(LegibleCheck, TheAiPageCarriesTheInterfaceLanguagesTexts)
{
    const QString page = QStringLiteral("<html><head><title>AI助手</title></head><body><div>AI</div>"
                                        "<h1 id=\"title\">AI助手</h1><script>var t = 'x';</script></body></html>");
    const auto german = [](const QString &key) {
        return key == QStringLiteral("AI助手") ? QStringLiteral("KI-Assistent") : key;
    };
    const auto isKey = [](const QString &text) { return text == QStringLiteral("AI助手"); };
    const struct {
        const char *address;
        QString page;
        qsizetype found;
    } rows[] = {
        {"qrc:/ai/chrome.html?lang=de&title=KI-Assistent", page, 0},
        {"qrc:/ai/chrome.html?lang=de&title=KI%2DAssistent", page, 0},
        {"qrc:/ai/chrome.html?lang=de", page, 1},
        {"qrc:/ai/chrome.html?lang=de&title=KI-Assistent",
         QString(page).replace(u'>' + QStringLiteral("AI<"), QStringLiteral(">AI helper<")), 1},
    };
    for (const auto &r : rows)
        EXPECT_EQ(inspectPageTexts(QUrl(QString::fromLatin1(r.address)), r.page, {german, isKey, isKey}).size(),
                  r.found)
            << r.address;
}
