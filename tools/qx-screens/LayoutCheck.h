#pragma once

#include <QHash>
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
// drawn in a face that lacks its letters; the cards of a list run into each other, the
// texts of a row off one baseline, the lines of a right-aligned paragraph ending apart,
// a caption stopping short of its field's underline, a right-aligned text crowding the
// arrow or field beside it; the captions of one column starting at no one edge, a
// caption over a control lined up with neither of its ends.
struct LayoutFinding {
    QString kind;   // "clipped", "elided", "overlap", "covered", "outside-window", "outside-screen",
                    // "field-text", "small", "direction", "edge", "underline", "off-centre", "face",
                    // "touching", "baseline", "ragged", "short-caption", "crowded", "column",
                    // "caption-ends"
    QString widget; // class, object name and text of the control
    QString detail;
};

// What the same window measures in the language the others are held to (Chinese, read
// left to right, whose texts are the shortest): the room between the cards of each
// list and between each text and the arrow or field after it, keyed by the widgets'
// places in the window, which are the same in every language.
struct LayoutReference {
    QHash<QString, qreal> room;
};

// Measures the window and its other visible top-level windows, as inspectLayout reads them.
LayoutReference measureReference(QWidget *window);

// Inspects the window and the other visible top-level windows (its pop-ups) as shown,
// in a language read in `textDirection`. A control marked as a layer (qxMarkLayer) may
// lie over its siblings. The rules on the room between widgets hold it against the
// reference's where one is given.
QList<LayoutFinding> inspectLayout(QWidget *window, Qt::LayoutDirection textDirection = Qt::LeftToRight,
                                   const LayoutReference *reference = nullptr);

// Whether a finding of a scene is a named exception; its reason comes back in `why`.
bool isLayoutException(const QString &scene, const LayoutFinding &finding, QString *why = nullptr);

// Whether a scene may look the same in every language (it shows no interface text, or
// only the user's own); its reason comes back in `why`.
bool isFixedTextScene(const QString &scene, QString *why = nullptr);
