#pragma once

#include <QRect>
#include <cmath>

// Screen geometry is given in twips: 15 twips make one pixel at 96 dpi.
namespace twips {

constexpr int kPerPixel = 15;

inline int toPixels(double t)
{
    return static_cast<int>(std::lround(t / kPerPixel));
}

inline int fromPixels(int px)
{
    return px * kPerPixel;
}

inline QRect rect(double left, double top, double width, double height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

} // namespace twips
