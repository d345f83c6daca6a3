// The text a widget paints, read from its painting: a paint device that keeps each run
// of glyphs the text engine hands it, and draws those glyphs alone onto an image.
#include "LayoutCheckParts.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QWidget>

#include <climits>
#include <cmath>
#include <optional>

namespace layoutcheck {
namespace {

// Keeps the runs of text painted on it and draws their glyphs, in one opaque colour,
// onto the ink image; shapes, pictures and fills draw nothing.
class TextEngine : public QPaintEngine {
public:
    // m_toWidget divides by the pixel ratio: at ratio 2, a device point (40, 20) becomes (20, 10)
    // in widget coordinates.
    TextEngine(PaintedText &out, qreal ratio)
        : QPaintEngine(QPaintEngine::AllFeatures), m_out(out), m_toWidget(QTransform::fromScale(1 / ratio, 1 / ratio))
    {
    }

    bool begin(QPaintDevice *) override { return true; }
    // Destroying the two painters ends their painting, so the ink images are finished before
    // textOf reads them or nulls them.
    bool end() override
    {
        m_ink.reset();
        m_uncut.reset();
        return true;
    }
    void updateState(const QPaintEngineState &state) override
    {
        // The painter's matrix reaches the device's pixels; the runs are kept in the
        // widget's coordinates.
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform() * m_toWidget;
    }
    // Every drawing call other than text does nothing, so only glyphs ever reach the ink images.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawPath(const QPainterPath &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawPoints(const QPointF *, int) override {}

    // The run's box goes from the pen position up by the ascent and down by the descent: at (10,
    // 30) with ascent 12 and descent 4, the box is (10, 18, width, 16) before mapping. The
    // painters are opened only on the first run, so a widget that draws no text leaves its images
    // untouched.
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        const QRectF box(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        m_out.runs.append({item.text(), item.font(), m_transform.mapRect(box), m_transform.map(at).y()});
        if (!m_ink) {
            m_ink.emplace(&m_out.ink);
            m_ink->setPen(Qt::black);
            m_uncut.emplace(&m_out.uncut);
            m_uncut->setPen(Qt::black);
        }
        m_ink->setTransform(m_transform);
        m_ink->drawTextItem(at, item);
        // The uncut image is three times the widget's height, so a third of it equals the widget's
        // height: for a widget 30 high, the glyphs move down 30 and the widget's box fills rows 30
        // to 60.
        m_uncut->setTransform(m_transform
                              * QTransform::fromTranslate(0, m_out.uncut.deviceIndependentSize().height() / 3));
        m_uncut->drawTextItem(at, item);
    }
    Type type() const override { return QPaintEngine::User; }

private:
    PaintedText &m_out;
    QTransform m_toWidget;
    QTransform m_transform;
    std::optional<QPainter> m_ink;
    std::optional<QPainter> m_uncut;
};

// Reports the widget's size, pixel ratio and logical DPI, so fonts are laid out and hinted as they
// are on screen.
class TextDevice : public QPaintDevice {
public:
    TextDevice(const QWidget *w, PaintedText &out)
        : m_size(w->size()), m_ratio(w->devicePixelRatioF()), m_dpiX(w->logicalDpiX()), m_dpiY(w->logicalDpiY()),
          m_engine(out, m_ratio)
    {
    }
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    // Millimetres are derived from the DPI: 192 px at 96 dpi gives 51 mm. The integer pixel ratio
    // is rounded, so 1.5 reports 2.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / m_dpiX);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / m_dpiY);
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_dpiY;
        case PdmDevicePixelRatio:
            return qRound(m_ratio);
        case PdmDevicePixelRatioScaled:
            return qRound(m_ratio * devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        }
        return 0;
    }

private:
    QSize m_size;
    qreal m_ratio;
    int m_dpiX, m_dpiY;
    // This is mutable because paintEngine() is const but must hand out a non-const engine.
    mutable TextEngine m_engine;
};

} // namespace

// Scans rows from floor(top × ratio) to ceil(bottom × ratio), clamped to the image, and returns
// device pixels divided by the ratio. At ratio 2, inked columns 10 to 13 give left 5 and width 2.
// When nothing reaches minAlpha, the result is an empty rectangle.
QRectF alphaBounds(const QImage &image, int minAlpha, qreal top, qreal bottom)
{
    const qreal ratio = image.devicePixelRatio();
    const int first = qMax(0, int(std::floor(top * ratio)));
    const int last = qMin(image.height(), int(std::ceil(bottom * ratio)));
    int left = image.width(), right = -1, upper = image.height(), lower = -1;
    for (int y = first; y < last; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) >= minAlpha) {
                left = qMin(left, x);
                right = qMax(right, x);
                upper = qMin(upper, y);
                lower = qMax(lower, y);
            }
    }
    if (right < 0)
        return {};
    return QRectF(left / ratio, upper / ratio, (right - left + 1) / ratio, (lower - upper + 1) / ratio);
}

QRectF inkBounds(const QImage &ink, qreal top, qreal bottom)
{
    // 64 of 255 alpha is the quarter coverage the declaration speaks of.
    constexpr int kCovered = 64;
    return alphaBounds(ink, kCovered, top, bottom);
}

// Each widget is rendered only once; later calls return the cached result. Both images start
// transparent at the widget's device size, so the engine's painters draw glyphs onto an empty
// ground.
const PaintedText &Paintings::textOf(const QWidget *w)
{
    auto it = m_texts.find(w);
    if (it != m_texts.end())
        return *it;
    PaintedText &text = *m_texts.insert(w, {});
    const qreal ratio = w->devicePixelRatioF();
    text.ink = QImage(w->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    text.ink.setDevicePixelRatio(ratio);
    text.ink.fill(Qt::transparent);
    text.uncut = QImage(QSize(w->width(), 3 * w->height()) * ratio, QImage::Format_ARGB32_Premultiplied);
    text.uncut.setDevicePixelRatio(ratio);
    text.uncut.fill(Qt::transparent);
    TextDevice device(w, text);
    // Its own painting only: no background, no children.
    const_cast<QWidget *>(w)->render(&device, QPoint(), QRegion(), {});
    // A widget that drew no runs gets null images, which callers can test for.
    if (text.runs.isEmpty())
        text.ink = text.uncut = QImage();
    return text;
}

} // namespace layoutcheck
