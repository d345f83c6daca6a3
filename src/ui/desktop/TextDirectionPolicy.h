#pragma once

#include <QObject>

class QWidget;

// The direction every text of the application is laid out in. The windows and the
// views that hold controls keep left to right in every language: the pages place their
// controls at fixed places, and a mirrored page would put its scroll bars over its
// captions. In a right-to-left interface language each widget that shows text (labels,
// buttons, fields, drop-downs, menus, tool tips, the kit's text views) lays it out as a
// right-to-left paragraph, so "فتح Quorvex" reads verb first and a leading caption sits
// at the right of its box; Qt's own dialogs (message boxes, the file dialog) mirror
// whole. A widget takes the direction when it is first polished, and every widget takes
// the new one on a switch, both ways.
class TextDirectionPolicy : public QObject {
public:
    // Watches the application's widgets from now on (a QApplication must exist).
    explicit TextDirectionPolicy(QObject *parent = nullptr);

    Qt::LayoutDirection direction() const { return m_direction; }
    // Gives every widget that takes a direction the new one, now and from now on.
    void setDirection(Qt::LayoutDirection direction);

    // The direction of a string-table folder's language ("ar": right to left).
    static Qt::LayoutDirection directionOfFolder(const QString &folder);
    // Whether the policy sets `widget`'s direction: it shows text of its own, or it is
    // one of Qt's dialogs, which mirror whole.
    static bool takesDirection(const QWidget &widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply(QWidget &widget) const;

    Qt::LayoutDirection m_direction = Qt::LeftToRight;
};
