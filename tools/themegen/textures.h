#pragma once

// Procedural surfaces of the board: walnut with its grain, green baize, the linen the board lies on.
// Deterministic: the same seed gives the same pixels on every build.

#include <QImage>
#include <QSize>

namespace themegen {

// Walnut; the grain runs along x when `horizontal`, else along y. `rings` is how many growth rings
// cross 100 pixels.
QImage walnut(QSize size, int seed, bool horizontal, double rings = 3.3);
QImage baize(QSize size, int seed);
QImage linen(QSize size, int seed);

// Smooth value noise in 0..1.
double valueNoise(double x, double y, int seed);

} // namespace themegen
