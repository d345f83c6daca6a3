#pragma once

#include <QString>
#include <QTextOption>

class QMessageBox;
class QPainter;
class QWidget;

// Which way a line of text runs in the widget that shows it. The windows keep left to
// right in every language (their controls sit at fixed places); a widget that shows
// text takes the interface's direction (TextDirectionPolicy), and the text inside it
// follows these rules, whether Qt's style or the kit's own paint code draws it.
namespace textdirection {

// Whether `text` holds a letter of a right-to-left script (Arabic, Hebrew, ...).
bool hasRightToLeftLetter(const QString &text);

// The direction of the paragraph `text` makes in a widget laid out `widgetDirection`.
// In a right-to-left widget: right to left when the text holds a right-to-left
// letter, so "Quorvex Companion يحتاج ..." begins at the right; left to right when it
// holds none, so a path, a telephone number or an address keeps its order ("/home/x"
// would otherwise read "home/x/"). In a left-to-right widget: as its first letter
// runs (Arabic speech in the pop-up of an English interface reads right to left).
Qt::LayoutDirection paragraphDirection(Qt::LayoutDirection widgetDirection, const QString &text);

// A widget showing text the user or a server supplies (speech, a translation, the text
// read off a picture, a chat's answer, a command's word and target, a shortcut) lays
// each text out by the text's own first strong letter, whatever the interface
// language: an English or Chinese paragraph from the left, an Arabic one from the
// right. It keeps the interface's direction as a widget (the policy gives it), only its
// text runs its own way.
void setShowsOwnText(QWidget &widget, bool on = true);
bool showsOwnText(const QWidget &widget);

// The direction of `text` by itself: as its first strong letter runs, left to right
// when it has none.
Qt::LayoutDirection ownDirection(const QString &text);

// The direction `widget` lays `text` out in, to pass where the functions below ask for
// the widget's: the text's own (its first strong letter) in a widget showing the user's
// or a server's text, the widget's layout direction otherwise.
Qt::LayoutDirection directionFor(const QWidget &widget, const QString &text);

// QPainter::drawText flags for `text` drawn in such a widget: the horizontal alignment
// made absolute by the widget's direction (a leading text sits at the right edge of a
// right-to-left widget's box) and the paragraph's direction forced.
int drawTextFlags(Qt::LayoutDirection widgetDirection, const QString &text, int flags);

// QPainter::drawText(rect, flags, text) for flags from drawTextFlags, except that every
// line of a wrapped right-to-left paragraph ends at the box's right edge when it is
// aligned there: Qt stands a line that breaks at a space short of that edge by the
// space's width, so the first lines of a wrapped Arabic caption ended left of its last.
void drawText(QPainter &painter, const QRectF &rect, int flags, const QString &text);

// A QTextLayout's option for `text` in such a widget: the paragraph's direction and
// the alignment made absolute as above.
QTextOption layoutOption(Qt::LayoutDirection widgetDirection, const QString &text, Qt::Alignment alignment);

// `text` for a widget that lays it out with a text document (a selectable label, as in
// a message box): the document takes each line's direction from its first letter, so
// a line whose paragraph direction differs from that begins with an invisible mark
// (RLM or LRM) saying it.
QString withParagraphMarks(Qt::LayoutDirection widgetDirection, const QString &text);

// An information box over `parent` (nullptr: none) titled `title`, with no buttons yet,
// showing `text` as it is (never taken for markup) in the interface language's
// direction, its lines marked as above.
QMessageBox *newPlainMessageBox(const QString &title, const QString &text, QWidget *parent);

} // namespace textdirection
