#include "QXBaseTextFieldCell.h"

#include "drawing/TextFit.h"

#include <QFontMetricsF>

#include <cmath>

int QXBaseTextFieldCell::verticalInset(qreal height, const QFont &font)
{
    if (!std::isfinite(height))
        return 0;
    const QFontMetricsF metrics(font);
    return int(std::floor(height / 2 - (metrics.ascent() - metrics.descent()))) + 2;
}

QRectF QXBaseTextFieldCell::adjustedFrameToVerticallyCenterText(const QRectF &rect, const QFont &font)
{
    const int d = verticalInset(rect.height(), font);
    return rect.adjusted(0, d, 0, -d);
}

QRectF QXBaseTextFieldCell::adjustedFrameToVerticallyCenterText(const QRectF &rect, const QFont &font,
                                                                qreal extraHeight)
{
    return adjustedFrameToVerticallyCenterText(rect, font).translated(0, -extraHeight / 2);
}

qreal QXBaseTextFieldCell::extraLineHeight(const QFont &font, const QString &text)
{
    if (text.isEmpty())
        return 0;
    // One line of every script the text holds, laid out as QPainter lays it out.
    QString line = text;
    line.replace(u'\n', u' ');
    const textfit::LineExtent laid = textfit::lineExtent(font, line);
    const QFontMetricsF metrics(font);
    const qreal extra = laid.ascent + laid.descent - metrics.ascent() - metrics.descent();
    // Below a pixel (the ideographs' font) nothing moves that one could see.
    return extra >= 1 ? extra : 0;
}
