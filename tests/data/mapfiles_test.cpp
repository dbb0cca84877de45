// Checks of the player card's maps in the build's DATA/: four BMP files that Qt reads at the sizes of
// the map table, with land and water where the Earth has them, and the default marker of a player
// without a location on land.

#include "foundation/core/files.h"

#include <QImage>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

const std::string DataDir = std::string(BREVALUNE_BUILD_DIR) + "/DATA/";

struct MapBox {
    double west = 0, east = 0, south = 0, north = 0;
    int width = 0, height = 0;
};

std::map<int, MapBox> mapTable() {
    std::map<int, MapBox> table;
    std::istringstream lines(core::readFile(BREVALUNE_MAP_TABLE).value_or(""));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line.substr(0, line.find('#')));
        int number = 0;
        MapBox box;
        if (fields >> number >> box.west >> box.east >> box.south >> box.north >> box.width >> box.height)
            table[number] = box;
    }
    return table;
}

QImage mapPicture(int number) {
    return QImage(QString::fromStdString(DataDir + "M" + std::to_string(number) + ".BMP"), "BMP");
}

// The maps draw water blue and land, shores and borders in earth colours.
bool isWater(QRgb pixel) {
    return qBlue(pixel) > qRed(pixel) + 30;
}

TEST(Maps, AreFourBitmapsAtTheSizesOfTheTable) {
    const auto table = mapTable();
    ASSERT_EQ(table.size(), 4u);
    for (int number = 1; number <= 4; ++number) {
        ASSERT_TRUE(table.count(number)) << number;
        const QImage picture = mapPicture(number);
        EXPECT_EQ(picture.size(), QSize(table.at(number).width, table.at(number).height)) << "M" << number;
        EXPECT_LE(picture.width(), 320);
        EXPECT_LE(picture.height(), 200);
    }
}

TEST(Maps, ShowLandAndWaterWhereTheyAre) {
    struct Place {
        const char* name;
        double latitude, longitude;
        bool land;
        std::initializer_list<int> maps;
    };
    const Place places[] = {
        {"Paris", 48.9, 2.4, true, {1, 4}},
        {"Bay of Biscay", 45.5, -5.0, false, {1}},
        {"Moscow", 55.8, 37.6, true, {1}},
        {"Baltic Sea", 57.0, 19.0, false, {1}},
        {"Kansas", 38.5, -98.0, true, {2, 4}},
        {"Hudson Bay", 60.0, -85.0, false, {2, 4}},
        {"mid-Atlantic", 30.0, -45.0, false, {2, 4}},
        {"Amazonia", -5.0, -62.0, true, {2, 4}},
        {"Sahara", 23.0, 10.0, true, {3, 4}},
        {"Indian Ocean", -20.0, 75.0, false, {3, 4}},
        {"Caspian Sea", 42.0, 51.0, false, {3}}, // a lake, drawn as water
        {"central Australia", -25.0, 134.0, true, {3, 4}},
        {"Pacific", 0.0, -150.0, false, {4}},
    };
    const auto table = mapTable();
    for (const Place& place : places)
        for (const int number : place.maps) {
            const MapBox& box = table.at(number);
            const QImage picture = mapPicture(number);
            ASSERT_FALSE(picture.isNull()) << number;
            const int x = int((place.longitude - box.west) / (box.east - box.west) * box.width);
            const int y = int((box.north - place.latitude) / (box.north - box.south) * box.height);
            EXPECT_EQ(!isWater(picture.pixel(x, y)), place.land) << place.name << " on M" << number;
        }
}

TEST(Maps, DefaultMarkerOfTheWorldMapIsOnLand) {
    const QImage world = mapPicture(4);
    ASSERT_FALSE(world.isNull());
    // The marker is 13 x 13 around (178, 92): all of it on land.
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx)
            EXPECT_FALSE(isWater(world.pixel(178 + dx, 92 + dy))) << dx << "," << dy;
}

} // namespace
