#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

// Vertical centring of one line of text, shared by the label and the input field:
// the rectangle is inset by d = floor(H/2 - (ascent - descent)) + 2 at top and
// bottom, and the text is drawn from the inset rectangle's top. (Qt's descent is
// positive, so ascent - descent is the part of the line above the baseline less the
// part below it.)
class QXBaseTextFieldCell {
public:
    static int verticalInset(qreal height, const QFont &font);
    static QRectF adjustedFrameToVerticallyCenterText(const QRectF &rect, const QFont &font);
    // The same for a text as drawn, its line `extraHeight` taller than the font's
    // (extraLineHeight): a script the font lacks is drawn in a fallback font whose
    // taller line (Thai's) would push the line down; the rectangle moves up by half of
    // that, so the line keeps its middle where the font's own line has it.
    static QRectF adjustedFrameToVerticallyCenterText(const QRectF &rect, const QFont &font, qreal extraHeight);
    // How much taller than `font`'s own line the line of `text` is drawn. It lays the
    // line out: a caller that draws the same text again keeps the answer.
    static qreal extraLineHeight(const QFont &font, const QString &text);
};
