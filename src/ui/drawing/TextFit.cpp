#include "TextFit.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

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
    return *known.insert(key, !uncoveredFace(probe, sample));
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

std::optional<FaceProblem> uncoveredFace(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const bool fixedAsked = QFontInfo(font).fixedPitch();
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont face = run.rawFont();
        if (run.glyphIndexes().contains(0))
            return FaceProblem{face.familyName(), face.styleName(), true};
        if (!fixedAsked && QFontDatabase::isFixedPitch(face.familyName(), face.styleName()))
            return FaceProblem{face.familyName(), face.styleName(), false};
    }
    return std::nullopt;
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

LineExtent lineExtent(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? LineExtent{line.ascent(), line.descent()} : LineExtent{};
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

bool drawnOffItsLine(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar ch) {
        constexpr char16_t kStackedMarksFirst = 0x1EA0, kStackedMarksLast = 0x1EF9;
        return ch.script() == QChar::Script_Arabic || ch.script() == QChar::Script_Thai
               || (ch.unicode() >= kStackedMarksFirst && ch.unicode() <= kStackedMarksLast);
    });
}

std::optional<InkRows> inkRows(const QFont &font, const QString &text, int flags, const QSizeF &box, qreal offset)
{
    // Room above and below: a fallback line may stand taller than the box.
    const qreal margin = box.height();
    const QSize pixels = QSizeF(box.width(), box.height() + 2 * margin).toSize().expandedTo(QSize(1, 1));
    const auto drawn = [&](QFont::HintingPreference hinting, int ratio, QImage::Format format) {
        QImage image(pixels * ratio, format);
        image.setDevicePixelRatio(ratio);
        image.fill(0);
        QFont outlines = font;
        outlines.setHintingPreference(hinting);
        QPainter painter(&image);
        painter.setFont(outlines);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(QPointF(0, margin + offset), box), flags, text);
        return image;
    };
    // The letters hinted to the pixel rows as a screen at scale 1 shows them, whatever
    // this screen's scale (which decides whether glyphs are hinted): the same middle at
    // every scale.
    const QImage letters = drawn(QFont::PreferVerticalHinting, 1, QImage::Format_Alpha8);
    QList<qint64> rows(letters.height(), 0);
    for (int y = 0; y < letters.height(); ++y) {
        const uchar *line = letters.constScanLine(y);
        rows[y] = std::accumulate(line, line + letters.width(), qint64(0));
    }
    const qint64 fullest = *std::max_element(rows.begin(), rows.end());
    if (fullest == 0)
        return std::nullopt;
    qsizetype first = 0, last = rows.size() - 1;
    while (rows[first] * 10 < fullest)
        ++first;
    while (rows[last] * 10 < fullest)
        --last;
    const qreal top = margin + offset;
    InkRows out{first - top, last + 1 - top, first - top, last + 1 - top};
    constexpr uchar kCovered = 64;
    const auto inkOf = [&](QImage image) -> std::optional<std::pair<qreal, qreal>> {
        image = image.convertToFormat(QImage::Format_Alpha8);
        const qreal ratio = image.devicePixelRatio();
        std::optional<std::pair<qreal, qreal>> ink;
        for (int y = 0; y < image.height(); ++y) {
            const uchar *line = image.constScanLine(y);
            if (std::any_of(line, line + image.width(), [](uchar a) { return a >= kCovered; }))
                ink = std::pair{ink ? ink->first : y / ratio - top, (y + 1) / ratio - top};
        }
        return ink;
    };
    if (const auto ink = inkOf(letters))
        std::tie(out.inkFirst, out.inkLast) = *ink;
    // The ink as any screen draws it, the same measure at every scale: into a window's
    // pixels (a format with a glyph cache) hinted at scale 1, unhinted at 2. Glyphs
    // hinted otherwise are a little wider, and a text that just fits may wrap there
    // where it does not here: only a pixel or two of ink more counts.
    const QImage::Format window = QImage::Format_ARGB32_Premultiplied;
    for (const QImage &image : {drawn(QFont::PreferFullHinting, 1, window), drawn(QFont::PreferNoHinting, 2, window)}) {
        const auto ink = inkOf(image);
        if (ink && std::abs(ink->first - out.inkFirst) <= 2 && std::abs(ink->second - out.inkLast) <= 2) {
            out.inkFirst = std::min(out.inkFirst, ink->first);
            out.inkLast = std::max(out.inkLast, ink->second);
        }
    }
    return out;
}

const std::optional<InkRows> &InkRowsCache::rows(const QFont &font, const QString &text, int flags, const QSizeF &box,
                                                 qreal offset)
{
    if (!m_measured || m_text != text || m_font != font || m_box != box || m_flags != flags || m_offset != offset) {
        m_measured = true;
        m_text = text;
        m_font = font;
        m_box = box;
        m_flags = flags;
        m_offset = offset;
        m_rows = inkRows(font, text, flags, box, offset);
    }
    return m_rows;
}

qreal keptInside(qreal shift, const InkRows &rows, qreal lineTop, const QRectF &box)
{
    const qreal lowest = std::ceil(box.top() - (lineTop + rows.inkFirst));
    const qreal highest = std::floor(box.bottom() - (lineTop + rows.inkLast));
    if (lowest > highest)
        return std::round((lowest + highest) / 2);
    return std::clamp(shift, lowest, highest);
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
