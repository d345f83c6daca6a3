#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

// What a reader of a window sees go wrong with its layout: a caption cut off (or cut
// with "…" and whole in its tool tip), two controls drawn over each other, a text
// under a widget drawn after it, a control outside its window, a window outside the
// screen; a field's text or placeholder cut or under a widget lying over the field, a
// text drawn smaller than its script reads, a text laid out or drawn against its
// reading direction (or a window mirrored), ink touching the side of its window, of
// its button or of a bordered view holding it, a control on a field's row running past
// the field's underline, a caption off the centre of the control on its row, a text
// drawn in a face that lacks its letters.
struct LayoutFinding {
    QString kind;   // "clipped", "elided", "overlap", "covered", "outside-window", "outside-screen",
                    // "field-text", "small", "direction", "edge", "underline", "off-centre", "face"
    QString widget; // class, object name and text of the control
    QString detail;
};

// Inspects the window and the other visible top-level windows (its pop-ups) as shown,
// in a language read in `textDirection`. A control marked as a layer (qxMarkLayer) may
// lie over its siblings.
QList<LayoutFinding> inspectLayout(QWidget *window, Qt::LayoutDirection textDirection = Qt::LeftToRight);

// Whether a finding of a scene is a named exception; its reason comes back in `why`.
bool isLayoutException(const QString &scene, const LayoutFinding &finding, QString *why = nullptr);

// Whether a scene may look the same in every language (it shows no interface text, or
// only the user's own); its reason comes back in `why`.
bool isFixedTextScene(const QString &scene, QString *why = nullptr);
