#pragma once

// What the layout check finds on a window made for a rule.
#include "LayoutCheck.h"

#include <QList>
#include <QString>
#include <QWidget>

// The findings of a kind on the window, shown, read in a language of `direction`.
inline QList<LayoutFinding> found(QWidget &window, const QString &kind, Qt::LayoutDirection direction = Qt::LeftToRight)
{
    window.show();
    QList<LayoutFinding> out = inspectLayout(&window, direction);
    out.removeIf([&](const LayoutFinding &f) { return f.kind != kind; });
    return out;
}

inline qsizetype count(QWidget &window, const QString &kind, Qt::LayoutDirection direction = Qt::LeftToRight)
{
    return found(window, kind, direction).size();
}
