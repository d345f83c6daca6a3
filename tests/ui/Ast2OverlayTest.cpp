// The layer under every full-screen effect: the escape key's owners and the two
// overlay kinds' painting, the frozen desktop's picture laid pixel for pixel.
#include "FakeGlobalShortcuts.h"
#include "KeyValueStore.h"
#include "overlay/EscapeArbiter.h"
#include "overlay/OverlayWindow.h"
#include "platform/ShortcutBinder.h"

#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

#include <vector>

#include <gtest/gtest.h>

// A drawing on screen, then a capture over it: the key goes to the newest owner, stays
// grabbed while either holds it, and goes with the last.
TEST(Ast2EscapeArbiter, TheNewestOwnerGetsTheKeyAndTheLastReleasesIt)
{
    MemoryKeyValueStore store;
    FakeGlobalShortcuts keys;
    platform::ShortcutBinder binder(store, &keys);
    EscapeArbiter arbiter(binder);
    QStringList ran;
    EscapeArbiter::Token snip = 0;
    const EscapeArbiter::Token pen = arbiter.acquire([&] { ran << "pen"; });
    snip = arbiter.acquire([&] {
        ran << "snip";
        arbiter.release(snip);
    });
    EXPECT_EQ(keys.grabs.size(), 1u);
    EXPECT_TRUE(keys.press(53) && keys.press(53)) << "the default is Escape without modifiers";
    EXPECT_EQ(ran, (QStringList{"snip", "pen"}));
    arbiter.release(snip); // twice: ignored
    EXPECT_TRUE(keys.isGrabbed(53));
    arbiter.release(pen);
    EXPECT_FALSE(keys.isGrabbed(53));
    EXPECT_FALSE(store.contains(EscapeArbiter::kEscShortcutKey)) << "the default is never written";
}

namespace {
class HoleOverlay : public OverlayWindow {
public:
    using OverlayWindow::OverlayWindow;

protected:
    void paintOverlay(QPainter &p) override
    {
        QPainterPath outside, hole;
        outside.addRect(rect());
        hole.addRect(10, 10, 20, 20);
        paintDesktop(p, outside.subtracted(hole), 0.3);
    }
};
QImage render(QWidget &w)
{
    w.resize(60, 60);
    QImage out(w.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    w.render(&out);
    return out;
}
} // namespace

TEST(Ast2Overlay, TheTwoKindsDimAroundTheHole)
{
    QImage desk(100, 100, QImage::Format_RGB32);
    desk.fill(QColor(200, 100, 50));
    HoleOverlay frozen(QGuiApplication::primaryScreen(), OverlayWindow::Kind::Snapshot, desk);
    const QImage a = render(frozen);
    EXPECT_EQ(a.pixelColor(20, 20), QColor(200, 100, 50)) << "the hole shows the picture";
    EXPECT_NEAR(a.pixelColor(45, 45).red(), 140, 2);
    EXPECT_EQ(a.pixelColor(45, 45).alpha(), 255);

    HoleOverlay live(QGuiApplication::primaryScreen(), OverlayWindow::Kind::Translucent);
    const QImage b = render(live);
    EXPECT_EQ(b.pixelColor(20, 20).alpha(), 0) << "the hole is clear";
    EXPECT_NEAR(b.pixelColor(45, 45).alpha(), 77, 1);
    int escapes = 0;
    QObject::connect(&live, &OverlayWindow::escapePressed, [&] { ++escapes; });
    QTest::keyClick(&live, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
}

namespace {
// A screen at twice the scale that keeps each picture the painter lays on it: the clip
// it went down under, the device pixels it covered and those it came from.
class DrawLog : public QPaintDevice, public QPaintEngine {
public:
    struct Draw {
        QRegion clip;
        QRectF to, from;
    };
    std::vector<Draw> draws;

    DrawLog() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QPaintEngine *paintEngine() const override { return const_cast<DrawLog *>(this); }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &r, const QImage &, const QRectF &sr, Qt::ImageConversionFlags) override
    {
        draws.push_back({painter()->hasClipping() ? painter()->clipRegion() : QRegion(),
                         painter()->deviceTransform().mapRect(r), sr});
    }
    Type type() const override { return QPaintEngine::User; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        if (m == PdmDevicePixelRatioScaled)
            return int(2 * devicePixelRatioFScale());
        return m == PdmDevicePixelRatio ? 2 : m == PdmDepth ? 32 : 60;
    }
};
} // namespace

// The picture under a capture's dimming goes down as plain copies of its own device
// pixels: under a clip that is not one rectangle, or scaled, Qt composes it a row at a
// time across its thread pool on every repaint of the screen.
TEST(Legible2Overlay, TheDesktopPictureIsCopiedPixelForPixelAroundTheHole)
{
    QImage desk(120, 120, QImage::Format_RGB32);
    desk.fill(QColor(200, 100, 50));
    desk.setDevicePixelRatio(2);
    OverlayWindow frozen(QGuiApplication::primaryScreen(), OverlayWindow::Kind::Snapshot, desk);
    QPainterPath outside, hole;
    outside.addRect(0, 0, 60, 60);
    hole.addRect(10.5, 10, 20, 20);
    const QPainterPath dimmed = outside.subtracted(hole);

    DrawLog log;
    {
        QPainter p(&log);
        frozen.paintDesktop(p, dimmed, 0.3);
    }
    ASSERT_FALSE(log.draws.empty());
    QRegion laid;
    for (const DrawLog::Draw &d : log.draws) {
        EXPECT_LE(d.clip.rectCount(), 1);
        EXPECT_EQ(d.to, d.from);
        laid += d.to.toRect();
    }
    EXPECT_EQ(laid, QRegion(0, 0, 120, 120) - QRegion(21, 20, 40, 40)) << "the hole's device pixels, and no more";
}
