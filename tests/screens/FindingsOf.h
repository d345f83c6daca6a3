#pragma once

// What the layout check finds on a window made for a rule.
#include "LayoutCheck.h"

#include <QList>
#include <QString>
#include <QWidget>

// The findings of a kind on the window, shown, read in a language of `direction` (held
// to `reference` where one is given).
inline QList<LayoutFinding> found(QWidget &window, const QString &kind, Qt::LayoutDirection direction = Qt::LeftToRight,
                                  const LayoutReference *reference = nullptr)
{
    window.show();
    QList<LayoutFinding> out = inspectLayout(&window, direction, reference);
    out.removeIf([&](const LayoutFinding &f) { return f.kind != kind; });
    return out;
}

inline qsizetype count(QWidget &window, const QString &kind, Qt::LayoutDirection direction = Qt::LeftToRight,
                       const LayoutReference *reference = nullptr)
{
    return found(window, kind, direction, reference).size();
}
