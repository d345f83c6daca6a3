#pragma once

#include <QImage>
#include <QRect>

// Where a picture drawn on white is dark inside `area` (in its pixels): the bounds of
// every pixel whose grey is under `below`; an empty rectangle where nothing is.
inline QRect darkInk(const QImage &image, const QRect &area, int below)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < below)
                ink |= QRect(x, y, 1, 1);
    return ink;
}
