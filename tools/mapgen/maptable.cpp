/*
 * Parses the map table line by line into MapSpec records, stopping at the first line that does not
 * hold a valid map. parseMapTable() strips comments and blank lines and counts lines for the error
 * text; parseLine() converts and checks one entry.
 */
#include "tools/mapgen/maptable.h"

#include <QStringList>

namespace mapgen {

namespace {

constexpr int MaxSide = 2000;

std::optional<MapSpec> parseLine(const QString& line) {
    // Skipping empty parts lets the columns be aligned with several spaces.
    const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.size() < 8) return std::nullopt;
    MapSpec map;
    bool ok[7];
    map.number = fields[0].toInt(&ok[0]);
    map.west = fields[1].toDouble(&ok[1]);
    map.east = fields[2].toDouble(&ok[2]);
    map.south = fields[3].toDouble(&ok[3]);
    map.north = fields[4].toDouble(&ok[4]);
    map.width = fields[5].toInt(&ok[5]);
    map.height = fields[6].toInt(&ok[6]);
    // The region is whatever follows the seven numbers, so its name may contain spaces.
    map.region = fields.mid(7).join(QLatin1Char(' '));
    for (const bool converted : ok)
        if (!converted) return std::nullopt;
    // West must lie below east, so a box cannot cross the 180th meridian. A "nan" fails these
    // comparisons and is rejected too.
    const bool boxValid = map.west >= -180 && map.west < map.east && map.east <= 180 && map.south >= -90 &&
                          map.south < map.north && map.north <= 90;
    const bool sizeValid = map.width > 0 && map.width <= MaxSide && map.height > 0 && map.height <= MaxSide;
    if (map.number < 1 || !boxValid || !sizeValid) return std::nullopt;
    return map;
}

} // namespace

std::optional<std::vector<MapSpec>> parseMapTable(const QString& text, QString* error) {
    std::vector<MapSpec> maps;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A '#' cuts the line wherever it stands, even inside a region's name.
        const QString line = lines[i].section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty()) continue;
        auto map = parseLine(line);
        if (!map) {
            *error = QStringLiteral("line %1: expected \"n west east south north width height region\"")
                         .arg(i + 1);
            return std::nullopt;
        }
        maps.push_back(*map);
    }
    return maps;
}

} // namespace mapgen
