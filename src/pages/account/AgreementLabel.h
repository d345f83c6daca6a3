#pragma once

#include "controls/QXLabel.h"

#include <QPointer>
#include <QTextLayout>

#include <array>

// The registration form's acceptance line: a sentence that names two agreements, each
// between its language's quotation marks, and two link areas (title-less buttons laid
// over the line), each taking clicks only over the words of its own agreement, wherever
// the language puts them and on whichever line they fall. The line keeps its font (which the page
// sets no smaller than its script reads at) and wraps where it is too long for one
// line, rather than being drawn smaller.
class AgreementLabel : public QXLabel {
    Q_OBJECT
public:
    explicit AgreementLabel(QWidget *parent = nullptr);

    // Re-lays the line out and moves the link areas over their words.
    void setText(const QString &text);
    // The same, after a change the label is not told of (its word wrap).
    void relayout();
    // The areas that open the first and the second agreement: laid over the label,
    // they take clicks where linkRegion() says.
    void setLinkAreas(QWidget *first, QWidget *second);

    // The lines the text takes wrapped at `width` (padding included), as it would draw.
    struct Fit {
        QSize size; // the widest line with the padding, by the lines' height
        int lines = 0;
    };
    Fit fitWithin(int width) const;

    // Where the words of agreement `index` (0 or 1) are drawn, line by line, in the
    // label's coordinates; empty without text.
    QRegion linkRegion(int index) const;
    // The layout the label draws, and where it draws it (label coordinates).
    const QTextLayout &textLayout() const;
    QPointF layoutOrigin() const;
    // Characters [start, end) of each agreement's name, its quotation marks included;
    // without the marks (a translation that lost them), the first and the second half.
    std::array<std::pair<int, int>, 2> linkRanges() const;

    QFont drawnFont() const override { return font(); }
    bool drawsCut() const override { return false; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layOut(QTextLayout &layout, qreal width) const;
    void placeLinkAreas();

    QTextLayout m_layout;
    std::array<QPointer<QWidget>, 2> m_areas;
};
