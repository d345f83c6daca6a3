#pragma once

#include "drawing/TextFit.h"

#include <QLabel>
#include <QPointer>

#include <memory>
#include <optional>

// A label that never takes a click (presses reach whatever lies under it), with its
// text centred vertically the way the input fields centre theirs.
class QXLabel : public QLabel {
    Q_OBJECT
public:
    explicit QXLabel(QWidget *parent = nullptr);
    explicit QXLabel(const QString &text, QWidget *parent = nullptr);

    // At either side of the text, which never touches the label's edges.
    static constexpr int kTextPadding = 2;

    QColor textColor() const;
    void setTextColor(const QColor &color);
    // Filled behind the text; invalid: none.
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);
    // How a single-line text wider than the label is cut: Qt::ElideRight puts "…" at
    // its end (the full text stays the label's text); Qt::ElideNone clips it.
    Qt::TextElideMode elideMode() const { return m_elide; }
    void setElideMode(Qt::TextElideMode mode);

    // Room kept clear at the label's right end while its text is aligned there: a
    // right-to-left caption left of the control it names stops short of it, where a
    // left-to-right one, aligned at its left, has the whole label.
    void setRoomAtRightEnd(int room);

    // The height the text takes wrapped at word breaks in a label `labelWidth` wide, as
    // the label draws it (at least at its readable size): for a page that grows the label to show a whole instruction.
    int wrappedHeight(int labelWidth) const;
    // A one-line (or broken-line) text: wide enough to be drawn whole at its readable
    // size, with the padding the label keeps.
    QSize sizeHint() const override;
    // Where the text is drawn (the contents rectangle inset by the centring rule).
    QRectF textRect() const;
    // The contents rectangle less the padding at the sides: textRect() across, at the
    // full height, without the work of centring the text.
    QRectF textBox() const;
    // The font the text is drawn in: never below the size the text's script reads at
    // (larger than font() where that is smaller); smaller than font() when a line would
    // not fit the label (then, past the smallest size, the line is cut and becomes the
    // tool tip).
    virtual QFont drawnFont() const;
    // Whether the text is drawn cut short with "…": one line wider than the room the
    // label gives it, at any overrun. A subclass that overrides it draws the cut itself.
    virtual bool drawsCut() const;
    // Whether the text is drawn smaller than its readable size or cut short: a page
    // would rather give it another line.
    bool drawsShrunk() const;

    // Labels standing side by side on one row (a slider's two ends, a caption and its
    // value) keep one baseline: where a text of the row is drawn off its line's middle
    // (drawnOffItsLine), the row moves as one so that the letters of all of them are
    // centred together. Each alone would centre its own, and a word with marks above
    // stands lower than one with a tail below. A label alone beside its control keeps
    // centring its own letters.
    static void alignAsOneRow(const QList<QXLabel *> &labels);

    // Where the baseline of its first line stands, in label coordinates.
    qreal baseline() const;
    // A caption beside controls drawing their own text (a row of options) moved up or
    // down by whole pixels so that its baseline stands at `y` in its parent: centred
    // each in its own box, a caption and its options stand on one line only where their
    // fonts' lines are alike, and a caption centring its letters (Thai) leaves it.
    void standOnBaseline(qreal y);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    Qt::TextElideMode m_elide = Qt::ElideNone;
    int m_roomAtRightEnd = 0;
    bool m_autoToolTip = false; // the tool tip is the text a cut drew short

    qreal textRoom() const;
    // setRoomAtRightEnd's room where the text is aligned at the right now, else none.
    int roomAtRight() const;
    // The alignment and wrapping the text is drawn with.
    int drawFlags() const;
    // textRect() and drawsCut() for the text drawn in `drawn` (drawnFont()), which a
    // paint works out once.
    QRectF textRect(const QFont &drawn) const;
    // Where the line is drawn before the letters are centred.
    QRectF lineRect(const QFont &drawn) const;
    // How far the line is moved to centre the letters: its own, or its row's.
    qreal lettersShift(const QFont &drawn, const QRectF &line) const;
    qreal rowShift() const;
    // Where the text drawn in `line` stands (from its top); none for a text with no ink.
    std::optional<textfit::InkRows> letterRows(const QFont &drawn, const QRectF &line) const;
    // `shift` changed as little as it takes to keep the ink of the text drawn in `line`
    // inside the label, which cuts what its painting puts past its top or bottom.
    qreal keptInside(qreal shift, const QFont &drawn, const QRectF &line) const;
    bool cutShort(const QFont &drawn) const;
    // How much taller than the font's own line the text's line is drawn, kept while the
    // text and the font stay (laying the line out is the costly part of centring it).
    qreal extraLineHeight(const QFont &drawn) const;

    // Where the letters of the text stand, kept while the text, its font and its box stay.
    mutable textfit::InkRowsCache m_letters;
    struct Row {
        QList<QPointer<QXLabel>> labels;
        qreal drawnShift = 0; // the row's shift its labels were last drawn with
    };
    std::shared_ptr<Row> m_row;
    struct ExtraLineHeight {
        QString text;
        QFont font;
        qreal extra = 0; // also right for the empty text it starts with
    };
    mutable ExtraLineHeight m_lineHeightCache;
};
