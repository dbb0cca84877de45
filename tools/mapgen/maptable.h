#pragma once

// The table of the player card's maps (data/maps/maps.txt): the region each map shows and its size.

#include <QString>

#include <optional>
#include <vector>

namespace mapgen {

struct MapSpec {
    int number = 0;                                  // the n of M<n>.BMP
    double west = 0, east = 0, south = 0, north = 0; // the box shown, in degrees
    int width = 0, height = 0;                       // pixels
    QString region;
};

// The maps of the table's text; nothing, with the line and the reason in `error`, when a line does not
// hold a number, a box with west < east and south < north inside the globe, a size and a region.
std::optional<std::vector<MapSpec>> parseMapTable(const QString& text, QString* error);

} // namespace mapgen
