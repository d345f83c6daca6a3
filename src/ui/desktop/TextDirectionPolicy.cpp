#include "TextDirectionPolicy.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>

TextDirectionPolicy::TextDirectionPolicy(QObject *parent) : QObject(parent)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

Qt::LayoutDirection TextDirectionPolicy::directionOfFolder(const QString &folder)
{
    // The tables' folders are language codes ("ar", "zh-Hans"); the language's own
    // script decides, as QLocale knows it.
    return QLocale(QString(folder).replace(u'-', u'_')).textDirection();
}

bool TextDirectionPolicy::takesDirection(const QWidget &widget)
{
    // Containers are left out on purpose: a plain view, a scroll area or a header
    // would mirror the places of what it holds (a segmented control's segments are
    // buttons, which take it themselves). The kit's own text views by name (the
    // controls' folder includes this one's).
    return qobject_cast<const QLabel *>(&widget) || qobject_cast<const QAbstractButton *>(&widget)
           || qobject_cast<const QLineEdit *>(&widget) || qobject_cast<const QTextEdit *>(&widget)
           || qobject_cast<const QPlainTextEdit *>(&widget) || qobject_cast<const QComboBox *>(&widget)
           || qobject_cast<const QAbstractSpinBox *>(&widget) || qobject_cast<const QMenu *>(&widget)
           || widget.inherits("QXTextView") || widget.inherits("ShortcutRecorder")
           || qobject_cast<const QMessageBox *>(&widget) || qobject_cast<const QFileDialog *>(&widget);
}

void TextDirectionPolicy::apply(QWidget &widget) const
{
    if (widget.layoutDirection() != m_direction && takesDirection(widget))
        widget.setLayoutDirection(m_direction);
}

void TextDirectionPolicy::setDirection(Qt::LayoutDirection direction)
{
    if (direction != Qt::RightToLeft)
        direction = Qt::LeftToRight;
    if (direction == m_direction)
        return;
    m_direction = direction;
    for (QWidget *widget : QApplication::allWidgets())
        apply(*widget);
}

bool TextDirectionPolicy::eventFilter(QObject *watched, QEvent *event)
{
    // Polished once, before a widget is first shown or drawn.
    if (event->type() == QEvent::Polish && watched->isWidgetType())
        apply(*static_cast<QWidget *>(watched));
    return false;
}
