/*
 * Decides which way each paragraph of text runs, and where it aligns, inside the widget that shows
 * it. paragraphDirection is the core rule. drawTextFlags, layoutOption and withParagraphMarks turn
 * that rule into QPainter flags, a QTextLayout option, or invisible marks for document-based
 * labels. A widget property switches a widget to each text's own direction. drawText re-lays
 * wrapped right-aligned right-to-left text line by line, and newPlainMessageBox builds boxes that
 * follow these rules.
 */
#include "TextDirection.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace textdirection {

namespace {
// Both force bits together, so they can be cleared before exactly one is set.
constexpr int kForced = Qt::TextForceLeftToRight | Qt::TextForceRightToLeft;
constexpr char kShowsOwnText[] = "qxShowsOwnText";
} // namespace

// Any strong right-to-left letter anywhere in the text counts, not only the first strong one.
bool hasRightToLeftLetter(const QString &text)
{
    for (const QChar ch : text) {
        const QChar::Direction d = ch.direction();
        if (d == QChar::DirR || d == QChar::DirAL)
            return true;
    }
    return false;
}

Qt::LayoutDirection paragraphDirection(Qt::LayoutDirection widgetDirection, const QString &text)
{
    // Traced: "/home/x" in a right-to-left widget has no right-to-left letter, so it runs left to
    // right. In a left-to-right widget, QString::isRightToLeft decides by the first strong letter.
    const bool rightToLeft = widgetDirection == Qt::RightToLeft ? hasRightToLeftLetter(text) : text.isRightToLeft();
    return rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
}

void setShowsOwnText(QWidget &widget, bool on)
{
    widget.setProperty(kShowsOwnText, on);
    // Repaints so the widget's text is drawn by the new rule.
    widget.update();
}

bool showsOwnText(const QWidget &widget)
{
    // An unset property converts to false, so widgets start with the widget's own direction.
    return widget.property(kShowsOwnText).toBool();
}

Qt::LayoutDirection ownDirection(const QString &text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

Qt::LayoutDirection directionFor(const QWidget &widget, const QString &text)
{
    return showsOwnText(widget) ? ownDirection(text) : widget.layoutDirection();
}

int drawTextFlags(Qt::LayoutDirection widgetDirection, const QString &text, int flags)
{
    // visualAlignment makes the alignment absolute. A plain AlignLeft in a right-to-left widget
    // becomes AlignRight|AlignAbsolute, so Arabic text with AlignLeft|AlignVCenter ends up
    // right-aligned with TextForceRightToLeft.
    const Qt::Alignment horizontal =
        QStyle::visualAlignment(widgetDirection, Qt::Alignment(flags & Qt::AlignHorizontal_Mask));
    // Any direction the caller forced is dropped, so the result carries only the one computed
    // here.
    flags &= ~(int(Qt::AlignHorizontal_Mask) | kForced);
    return flags | int(horizontal)
           | (paragraphDirection(widgetDirection, text) == Qt::RightToLeft ? Qt::TextForceRightToLeft
                                                                           : Qt::TextForceLeftToRight);
}

void drawText(QPainter &painter, const QRectF &rect, int flags, const QString &text)
{
    // Only wrapped, forced right-to-left text aligned right takes the line-by-line path; all else
    // draws as QPainter does.
    const bool brokenRightToLeft =
        (flags & Qt::TextWordWrap) && (flags & Qt::TextForceRightToLeft) && (flags & Qt::AlignRight);
    if (!brokenRightToLeft) {
        painter.drawText(rect, flags, text);
        return;
    }
    // The lines broken as QPainter breaks them and stood where it stands them (a line
    // below the last, on a whole pixel, the font's leading between), each then drawn
    // alone without the spaces it ends with.
    QString laidOut = text;
    // One character replaces one, so the layout's line offsets still index `text`, and explicit
    // breaks stay breaks inside a single paragraph.
    laidOut.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laidOut, painter.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(painter.font()).leading();
    // Starting at minus the leading puts the first line's top at 0.
    qreal height = -leading;
    QList<std::pair<QString, qreal>> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(0, rect.width()));
        height = std::ceil(height + leading);
        // Trailing spaces are chopped so the line's last visible letter reaches the right edge.
        QString shown = text.mid(line.textStart(), line.textLength());
        while (!shown.isEmpty() && shown.back().isSpace())
            shown.chop(1);
        lines.append({shown, height});
        height += line.ascent() + line.descent();
    }
    layout.endLayout();
    qreal top = rect.top();
    // The block's total height from the loop places it; with neither bottom nor vertical-centre
    // alignment, it starts at the top.
    if (flags & Qt::AlignBottom)
        top += rect.height() - height;
    else if (flags & Qt::AlignVCenter)
        top += (rect.height() - height) / 2;
    // Keeps the horizontal alignment and forced direction, so each line lands on its precomputed
    // top.
    const int oneLine = (flags & ~(Qt::TextWordWrap | int(Qt::AlignVertical_Mask))) | Qt::AlignTop | Qt::TextSingleLine;
    for (const auto &[shown, y] : std::as_const(lines))
        painter.drawText(QRectF(rect.left(), top + y, rect.width(), height - y), oneLine, shown);
}

QTextOption layoutOption(Qt::LayoutDirection widgetDirection, const QString &text, Qt::Alignment alignment)
{
    QTextOption option(QStyle::visualAlignment(widgetDirection, alignment));
    option.setTextDirection(paragraphDirection(widgetDirection, text));
    return option;
}

QString withParagraphMarks(Qt::LayoutDirection widgetDirection, const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        const Qt::LayoutDirection wanted = paragraphDirection(widgetDirection, line);
        // Traced in a right-to-left widget: "Companion يحتاج" wants right to left but starts with
        // a Latin letter, so it gets an RLM. A line already starting as wanted stays unmarked.
        if (wanted != (line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight))
            line.prepend(wanted == Qt::RightToLeft ? QChar(0x200F) : QChar(0x200E));
    }
    return lines.join(u'\n');
}

QMessageBox *newPlainMessageBox(const QString &title, const QString &text, QWidget *parent)
{
    // The caller owns the box and adds its buttons.
    auto *box = new QMessageBox(QMessageBox::Information, title, QString(), QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    // The box takes the interface's direction when polished.
    box->ensurePolished();
    box->setText(withParagraphMarks(box->layoutDirection(), text));
    // Qt sizes the text's label by its font's lines; a fallback face for other scripts
    // (Arabic marks, Thai vowels) stands taller, and the label would cut its first
    // line's marks and its last line's tails.
    if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
        label->setContentsMargins(0, 3, 0, 3);
    return box;
}

} // namespace textdirection
