#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <QTextItem>
#include <QTextLayout>
#include <QWidget>

#include <memory>

// Every text a widget and its children paint, with the font the painter held: read off
// the paint calls, whatever a widget reports about its own fonts.
struct DrawnText {
    QString text;
    QFont font;
};

namespace drawntexts_detail {
class Engine final : public QPaintEngine {
public:
    explicit Engine(QList<DrawnText> &out) : QPaintEngine(AllFeatures), m_out(out) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF &, const QTextItem &item) override { m_out.append({item.text(), item.font()}); }
    Type type() const override { return User; }

private:
    QList<DrawnText> &m_out;
};

class Device final : public QPaintDevice {
public:
    Device(QSize size, QList<DrawnText> &out) : m_size(size), m_engine(std::make_unique<Engine>(out)) {}
    QPaintEngine *paintEngine() const override { return m_engine.get(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
    std::unique_ptr<Engine> m_engine;
};
} // namespace drawntexts_detail

inline QList<DrawnText> drawnTexts(QWidget &widget)
{
    QList<DrawnText> out;
    drawntexts_detail::Device device(widget.size(), out);
    widget.render(&device);
    return out;
}

// The faces `text` is laid out in with `font`, fallbacks included, that lack one of its
// letters or are monospaced, as "family style" names; none when every face fits.
inline QStringList facesNotCovering(const DrawnText &drawn)
{
    QTextLayout layout(drawn.text, drawn.font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont face = run.rawFont();
        if (run.glyphIndexes().contains(0) || QFontDatabase::isFixedPitch(face.familyName(), face.styleName()))
            faces << face.familyName() + u' ' + face.styleName();
    }
    return faces;
}
