// The pointer's pen: a circle and an underline drawn over a fixture desktop (the
// picture a drawing without a compositor stands on).
#include "FakeGlobalShortcuts.h"
#include "FakeScreenGrabber.h"
#include "FixtureDesktop.h"
#include "SceneWorld.h"

#include "PenDrawing.h"
#include "QXDrawView.h"
#include "overlay/EscapeArbiter.h"
#include "platform/ShortcutBinder.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

// Fills the primary screen with the fixture desktop and, once shown, scripts two pen strokes.
class PenDesk : public QWidget {
public:
    // The initialisers use m_keys and m_binder, so the declaration order m_keys, m_binder,
    // m_escape must stay: each is built before the member that takes it.
    explicit PenDesk(SceneWorld &world) : m_binder(world.store(), &m_keys), m_escape(m_binder)
    {
        const QSize size = QGuiApplication::primaryScreen()->geometry().size();
        setFixedSize(size);
        m_desk = fixtureDesktop(size);
        m_grabber.pattern = fixtureScreenPattern(m_desk);
        // The pen reads the pointer only through the lambda returning m_pointer, which is why
        // stroke sets m_pointer before each scheduler step.
        m_pen = std::make_unique<PenDrawing>(PenDrawing::Deps{
            {&m_grabber, [] { return false; }, &m_escape}, [this] { return m_pointer; }, {}, &world.scheduler()});
        const QColor color(world.option(QStringLiteral("color")));
        const double width = world.doubleOption(QStringLiteral("width"));
        world.afterShow([this, &world, color, width, size] {
            m_pen->startDraw(color, width);
            // A ring around the title, then a line under the second sentence.
            const QPointF centre(size.width() / 8 + 110, size.height() / 8 + 64);
            // With 1920×1080 the centre is (350, 199); t·6.6 runs just past 2π, so the 105 by 26
            // ellipse closes with a small overlap over 60 ticks.
            stroke(world, 60,
                   [centre](double t) { return centre + QPointF(105 * std::cos(t * 6.6), 26 * std::sin(t * 6.6)); });
            const QPointF from(size.width() / 8 + 24, size.height() / 8 + 110);
            stroke(world, 40, [from](double t) { return from + QPointF(330 * t, 2 * std::sin(t * 9)); });
        });
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, m_desk); }

private:
    // Puts the pointer at the curve's start before mouseDown, then for i = 1..ticks moves it to
    // at(i/ticks) and advances one sample period, ending exactly at at(1).
    void stroke(SceneWorld &world, int ticks, const std::function<QPointF(double)> &at)
    {
        m_pointer = at(0);
        m_pen->mouseDown();
        for (int i = 1; i <= ticks; ++i) {
            m_pointer = at(double(i) / ticks);
            world.scheduler().advance(QXDrawView::kSampleMs);
        }
        m_pen->mouseUp();
    }

    QImage m_desk;
    FakeScreenGrabber m_grabber;
    FakeGlobalShortcuts m_keys;
    platform::ShortcutBinder m_binder;
    EscapeArbiter m_escape;
    QPointF m_pointer;
    // Declared last, so it is destroyed first, before the grabber and escape arbiter it was given
    // pointers to.
    std::unique_ptr<PenDrawing> m_pen;
};

const SceneRegistrar reg({QStringLiteral("pen"),
                          QStringLiteral("pointer pen: two strokes drawn over the screen"),
                          {{QStringLiteral("color"), QStringLiteral("#e8261c"), QStringLiteral("pen colour")},
                           {QStringLiteral("width"), QStringLiteral("6"), QStringLiteral("pen width in points")}},
                          [](SceneWorld &world) -> QWidget * { return new PenDesk(world); }});

} // namespace
