#pragma once

#include <QLabel>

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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    Qt::TextElideMode m_elide = Qt::ElideNone;
    bool m_autoToolTip = false; // the tool tip is the text a cut drew short

    qreal textRoom() const;
    // The alignment and wrapping the text is drawn with.
    int drawFlags() const;
    // textRect() and drawsCut() for the text drawn in `drawn` (drawnFont()), which a
    // paint works out once.
    QRectF textRect(const QFont &drawn) const;
    bool cutShort(const QFont &drawn) const;
    // How much taller than the font's own line the text's line is drawn, kept while the
    // text and the font stay (laying the line out is the costly part of centring it).
    qreal extraLineHeight(const QFont &drawn) const;

    // Where the letters of a text drawn off its line's middle have theirs, kept while
    // the text, its font and its box stay.
    struct LettersMiddle {
        QString text;
        QFont font;
        QSizeF size;
        int flags = 0;
        std::optional<qreal> middle;
    };
    mutable LettersMiddle m_lettersCache;
    struct ExtraLineHeight {
        QString text;
        QFont font;
        qreal extra = 0; // also right for the empty text it starts with
    };
    mutable ExtraLineHeight m_lineHeightCache;
};
