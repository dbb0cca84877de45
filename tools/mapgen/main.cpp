// Draws the player card's maps DATA/M<n>.BMP from the GSHHG coastlines through GMT, one for each line
// of the map table (data/maps/maps.txt), as 24-bit BMP files.
//
//     mapgen <gmt program> <map table> <work folder> <DATA folder>

#include "tools/mapgen/mapdrawing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>

namespace {

// Returns the exit status so that main can report and leave in one statement; 1 means a failed
// run, while wrong usage gives 2.
int fail(const QString& message) {
    std::fprintf(stderr, "mapgen: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: mapgen <gmt program> <map table> <work folder> <DATA folder>\n");
        return 2;
    }
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString gmt = arguments[1];
    const QString workFolder = arguments[3];
    QFile tableFile(arguments[2]);
    if (!tableFile.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(arguments[2] + QStringLiteral(": cannot be read"));
    QString error;
    const auto maps = mapgen::parseMapTable(QString::fromUtf8(tableFile.readAll()), &error);
    if (!maps) return fail(arguments[2] + QStringLiteral(": ") + error);
    if (!QDir().mkpath(workFolder)) return fail(workFolder + QStringLiteral(" cannot be made"));

    for (const mapgen::MapSpec& map : *maps) {
        const auto mask = mapgen::landMask(gmt, map, workFolder, &error);
        // Without a mask the borders stay empty as well, so the single check below covers both
        // steps and `error` still holds the message of the one that failed.
        const auto borders = mask ? mapgen::borderLines(gmt, map, workFolder, &error) : std::nullopt;
        if (!borders) return fail(error);
        // drawMap returns 32-bit pixels; this conversion is what makes the BMP a 24-bit one.
        const QImage image = mapgen::drawMap(map, *mask, *borders).convertToFormat(QImage::Format_RGB888);
        const QString path = arguments[4] + QStringLiteral("/M%1.BMP").arg(map.number);
        // QSaveFile writes to a temporary file and replaces the target on commit, so a failed
        // write leaves an earlier map as it was. Maps finished before the failure stay written.
        QSaveFile file(path);
        QImageWriter writer(&file, "bmp");
        if (!file.open(QIODevice::WriteOnly) || !writer.write(image) || !file.commit())
            return fail(path + QStringLiteral(" cannot be written"));
    }
    return 0;
}
