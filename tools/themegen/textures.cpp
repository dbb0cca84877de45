/*
 * Builds board surfaces as RGB32 images, computing each pixel from its coordinates and the seed.
 * An integer hash supplies values at lattice points, valueNoise blends them smoothly, and fractal
 * sums octaves of that noise. The surface functions turn the result into a blend between colours
 * or a brightness factor on a base colour. No state passes between pixels, so the order of filling
 * does not matter.
 */
#include "tools/themegen/textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace themegen {

namespace {

// The arithmetic is unsigned so that overflow wraps and negative coordinates convert in a defined
// way. The result lies in 0..1, both ends included.
double hashAt(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return h / 4294967295.0;
}

double smooth(double t) {
    return t * t * (3.0 - 2.0 * t);
}

// Dividing by the summed amplitudes keeps the result in 0..1: three octaves weigh 0.5 + 0.25 +
// 0.125 = 0.875. octaves must be at least 1, or this is 0/0.
double fractal(double x, double y, int seed, int octaves) {
    double sum = 0.0, amplitude = 0.5, frequency = 1.0, norm = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(x * frequency, y * frequency, seed + i * 101);
        norm += amplitude;
        amplitude *= 0.5;
        frequency *= 2.0;
    }
    return sum / norm;
}

QRgb mix(QRgb a, QRgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    const auto channel = [t](int u, int v) { return static_cast<int>(std::lround(u + (v - u) * t)); };
    return qRgb(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)));
}

QRgb scaled(QRgb c, double f) {
    // qRgb keeps only the low eight bits, so without the clamp 275 would wrap to 19.
    const auto channel = [f](int u) { return std::clamp(static_cast<int>(std::lround(u * f)), 0, 255); };
    return qRgb(channel(qRed(c)), channel(qGreen(c)), channel(qBlue(c)));
}

} // namespace

double valueNoise(double x, double y, int seed) {
    // floor, not a cast, keeps cells continuous below zero: -0.25 gives cell -1 and fraction 0.75.
    const double fx = std::floor(x), fy = std::floor(y);
    const int xi = static_cast<int>(fx), yi = static_cast<int>(fy);
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    const double a = hashAt(xi, yi, seed), b = hashAt(xi + 1, yi, seed);
    const double c = hashAt(xi, yi + 1, seed), d = hashAt(xi + 1, yi + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

QImage walnut(QSize size, int seed, bool horizontal, double rings) {
    QImage image(size, QImage::Format_RGB32);
    const QRgb dark = qRgb(0x3B, 0x22, 0x12);
    const QRgb mid = qRgb(0x62, 0x3C, 0x21);
    const QRgb light = qRgb(0x86, 0x58, 0x33);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double along = horizontal ? x : y;
            const double across = horizontal ? y : x;
            // Growth rings bent by slow noise, fine pores along the grain.
            const double bend = fractal(along * 0.004, across * 0.02, seed, 3) * 9.0;
            // 0.0628 is about 2π/100, so 3.3 rings give some 20.7 radians over 100 pixels.
            const double ring = 0.5 + 0.5 * std::sin(across * rings * 0.0628 + bend * 2.2);
            const double pores = fractal(along * 0.12, across * 1.3, seed + 7, 2);
            // The powers confine the tints to the extremes: ring 1 goes 55% towards light, ring 0
            // halfway to dark, and ring 0.5 stays nearly mid.
            QRgb c = mix(mid, light, std::pow(ring, 3.0) * 0.55);
            c = mix(c, dark, std::pow(1.0 - ring, 6.0) * 0.5);
            c = scaled(c, 0.9 + pores * 0.2);
            line[x] = c;
        }
    }
    return image;
}

QImage baize(QSize size, int seed) {
    QImage image(size, QImage::Format_RGB32);
    const QRgb base = qRgb(0x1E, 0x5B, 0x38);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double cloud = fractal(x * 0.03, y * 0.03, seed, 3);
            const double fibre = hashAt(x, y, seed + 3);
            // The factor stays within 0.86..1.10.
            line[x] = scaled(base, 0.9 + cloud * 0.16 + (fibre - 0.5) * 0.08);
        }
    }
    return image;
}

QImage linen(QSize size, int seed) {
    QImage image(size, QImage::Format_RGB32);
    const QRgb base = qRgb(0xE2, 0xD6, 0xBE);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Every third row and column is darker; where they cross, the factor is about 0.970.
            const double weave = ((x % 3 == 0) ? 0.985 : 1.0) * ((y % 3 == 0) ? 0.985 : 1.0);
            const double cloud = fractal(x * 0.02, y * 0.02, seed, 3);
            line[x] = scaled(base, weave * (0.95 + cloud * 0.07 + (hashAt(x, y, seed) - 0.5) * 0.03));
        }
    }
    return image;
}

} // namespace themegen
