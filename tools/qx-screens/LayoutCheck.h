#pragma once

#include <QHash>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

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
                    // "caption-ends"; a run's own: "reference" (a scene held to none)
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

// The references a run of the check holds its scenes to, one per scene: measured in the
// run's own pass in the reference language, or drawn in it for the purpose before the
// scene is first checked in another, so a run of other languages only holds them too.
class ReferenceBook {
public:
    static constexpr int kLanguage = 0; // simplified Chinese
    // Builds the scene in the reference language, shows it and hands its window to `measure`.
    using DrawInReference = std::function<void(const std::function<void(QWidget *)> &measure)>;

    // Before `scene` is built in `language`: where the language is another and the scene
    // has no reference yet, draws it in the reference language and measures it.
    void prepare(const QString &scene, int language, const DrawInReference &draw);
    // While it is shown in `language` in `window`: its reference, measured on the window
    // where the language is the reference's; none where it was never measured.
    const LayoutReference *heldTo(const QString &scene, int language, QWidget *window);

private:
    QHash<QString, LayoutReference> m_references;
};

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
