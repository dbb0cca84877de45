#pragma once

// The drawing of one map from the coastline data: GMT rasterises the GSHHG shorelines into a land
// mask of exactly the map's pixels and dumps the national borders of its box; the map is that mask in
// two colours, with the shore and the borders drawn over it.

#include "tools/mapgen/maptable.h"

#include <QByteArray>
#include <QImage>
#include <QPolygonF>
#include <QString>

#include <optional>
#include <vector>

namespace mapgen {

// Colours of the maps (the tests tell land from water by them).
inline constexpr QRgb WaterColour = qRgb(164, 200, 228);
inline constexpr QRgb LandColour = qRgb(226, 214, 170);
inline constexpr QRgb ShoreColour = qRgb(140, 124, 86);
inline constexpr QRgb BorderColour = qRgb(176, 146, 116);

// One byte a pixel, rows from north to south: 1 for land, 0 for water (sea and lakes).
std::optional<QByteArray> landMask(const QString& gmt, const MapSpec& map, const QString& workFolder,
                                   QString* error);

// The national borders in the map's box, as lines of (longitude, latitude) points.
std::optional<std::vector<QPolygonF>> borderLines(const QString& gmt, const MapSpec& map,
                                                  const QString& workFolder, QString* error);

QImage drawMap(const MapSpec& map, const QByteArray& mask, const std::vector<QPolygonF>& borders);

} // namespace mapgen
