#include "TextFit.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace textfit {

namespace {
bool inPixels(const QFont &font)
{
    return font.pixelSize() > 0;
}

qreal sizeOf(const QFont &font)
{
    return inPixels(font) ? qreal(font.pixelSize()) : font.pointSizeF();
}

void setSize(QFont &font, qreal size)
{
    if (inPixels(font))
        font.setPixelSize(qRound(size));
    else
        font.setPointSizeF(size);
}

// The text's floor in the font's own unit.
qreal floorSize(const QFont &font, const QString &text)
{
    const int px = readableFloorPx(text);
    if (inPixels(font) || px == 0)
        return px;
    // Points as the screen turns them into pixels.
    const int fontPx = QFontInfo(font).pixelSize();
    return fontPx > 0 ? px * font.pointSizeF() / fontPx : px * 72.0 / 96.0;
}

// Whether every face `font` lays `sample` out in, its fallbacks included, has the
// sample's letters and is proportional (unless the font itself is monospaced).
bool drawnInCoveringFaces(const QFont &font, const QString &sample)
{
    QTextLayout layout(sample, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const bool fixedAsked = QFontInfo(font).fixedPitch();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return std::all_of(runs.begin(), runs.end(), [&](const QGlyphRun &run) {
        const QRawFont face = run.rawFont();
        return !run.glyphIndexes().contains(0)
               && (fixedAsked || !QFontDatabase::isFixedPitch(face.familyName(), face.styleName()));
    });
}

// Which faces a weight falls to depends on the font's families and style and on the
// script, not on the text or its size: known per script once tried.
bool weightCoversScript(const QFont &font, QChar::Script script, const QString &text)
{
    static QHash<QString, bool> known;
    QFont probe = font;
    probe.setPixelSize(16);
    const QString key = probe.key() + u'/' + QString::number(int(script));
    if (const auto it = known.constFind(key); it != known.constEnd())
        return *it;
    QString sample;
    for (const QChar ch : text)
        if (ch.script() == script && sample.size() < 32)
            sample.append(ch);
    return *known.insert(key, drawnInCoveringFaces(probe, sample));
}

// The largest of the readable `font` and its smaller sizes down to smallestSize for
// which `fits` holds; the smallest when none does.
template <typename Fits> QFont largestFitting(const QFont &font, const QString &text, Fits fits)
{
    const QFont start = readable(font, text);
    if (fits(start))
        return start;
    const qreal size = sizeOf(start);
    const qreal smallest = smallestSize(font, text);
    QFont smaller = start;
    // Half-point (or whole-pixel) steps: the largest size that fits.
    const qreal step = inPixels(start) ? 1.0 : 0.5;
    for (qreal s = size - step; s >= smallest - 1e-6; s -= step) {
        setSize(smaller, s);
        if (fits(smaller))
            return smaller;
    }
    return smaller;
}
} // namespace

int readableFloorPx(const QString &text)
{
    int floor = 0;
    for (const QChar ch : text) {
        int px = 0;
        switch (ch.script()) {
        case QChar::Script_Thai:
            px = 12;
            break;
        case QChar::Script_Arabic:
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Hangul:
            px = 10;
            break;
        case QChar::Script_Latin:
        case QChar::Script_Cyrillic:
        case QChar::Script_Greek:
            px = 9;
            break;
        default:
            break;
        }
        floor = std::max(floor, px);
        if (floor == 12)
            break;
    }
    return floor;
}

QFont covering(const QFont &font, const QString &text)
{
    // The regular weight is where every script falls back to.
    if (font.weight() == QFont::Normal)
        return font;
    QList<QChar::Script> tried;
    for (const QChar ch : text) {
        const QChar::Script script = ch.script();
        // Spaces, digits and punctuation are drawn in whatever face their neighbours are.
        if (script <= QChar::Script_Common || tried.contains(script))
            continue;
        tried.append(script);
        if (!weightCoversScript(font, script, text)) {
            QFont regular = font;
            regular.setWeight(QFont::Normal);
            return regular;
        }
    }
    return font;
}

QFont readable(const QFont &font, const QString &text)
{
    const QFont covered = covering(font, text);
    const qreal floor = floorSize(covered, text);
    if (sizeOf(covered) >= floor - 1e-6)
        return covered;
    QFont raised = covered;
    setSize(raised, inPixels(font) ? std::ceil(floor) : floor);
    return raised;
}

qreal smallestSize(const QFont &font, const QString &text)
{
    const qreal size = sizeOf(font);
    const qreal shrunk = inPixels(font) ? std::ceil(size * kMinimumScale - 1e-6) : size * kMinimumScale;
    return std::max(shrunk, floorSize(font, text));
}

QFont fitted(const QFont &font, const QString &text, qreal width)
{
    return largestFitting(font, text, [&](const QFont &f) {
        return text.isEmpty() || QFontMetricsF(f).horizontalAdvance(text) <= width;
    });
}

QFont fittedWrapped(const QFont &font, const QString &text, const QSizeF &box)
{
    return largestFitting(font, text, [&](const QFont &f) {
        const QRectF needed =
            QFontMetricsF(f).boundingRect(QRectF(0, 0, box.width(), 1e6), Qt::TextWordWrap | Qt::AlignLeft, text);
        return needed.width() <= box.width() && needed.height() <= box.height();
    });
}

void showWholeTextWhenCut(QWidget &widget, bool cut, const QString &whole, bool &autoToolTip)
{
    if (cut && (widget.toolTip().isEmpty() || autoToolTip)) {
        widget.setToolTip(whole);
        autoToolTip = true;
    } else if (!cut && autoToolTip) {
        widget.setToolTip(QString());
        autoToolTip = false;
    }
}

} // namespace textfit
