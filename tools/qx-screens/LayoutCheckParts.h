#pragma once

// What the layout check's rule files share: which widgets are controls, what they
// show, how a finding names them, and the widgets' own paintings.
#include "LayoutCheck.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>

class QWidget;

namespace layoutcheck {

bool isControl(const QWidget *w);
// A label's or a button's text as drawn (a button's mnemonic "&" taken out).
QString shownText(const QWidget *w);
// Class, object name and text of the control, for a finding.
QString describe(const QWidget *w);
bool shown(const QWidget *w, const QWidget *window);
// The part of the widget a viewer can see (window coordinates).
QRect visiblePart(const QWidget *w, const QWidget *window);

// Where the control draws its text: the rectangle the text is aligned in, how (the
// visual alignment, right for a leading text in a right-to-left paragraph), and the
// rectangle that clips it (the control's own, as the kit's labels draw past their padding).
struct TextBox {
    QRectF rect;
    Qt::Alignment align = Qt::AlignHCenter;
    QRectF clip;
    bool wraps = false;
};
TextBox textBox(const QWidget *w);
// Where a line `advance` wide starts, aligned in the box.
qreal lineLeft(const TextBox &box, qreal advance);
// The top of a text `height` high placed in the box.
qreal textTop(const QWidget *w, const TextBox &box, qreal height);

// What a widget paints, with its children, on a transparent ground. Each widget is
// drawn once per window.
class Paintings {
public:
    const QImage &of(const QWidget *w);

private:
    QHash<const QWidget *, QImage> m_images;
};

// Whether anything of the picture shows in the area (the picture's widget's coordinates).
bool paintsIn(const QImage &painted, const QRectF &area);

// The rules on each text a reader meets: whole in its field, at a readable size, in
// its language's reading direction, clear of the edges and frames around it, level
// with the other half of its row.
void checkLegibility(QWidget *window, Qt::LayoutDirection textDirection, Paintings &paintings,
                     QList<LayoutFinding> &out);

} // namespace layoutcheck
