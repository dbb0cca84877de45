#include "tools/mapgen/mapdrawing.h"

#include <QFile>
#include <QPainter>
#include <QProcess>

#include <vector>

namespace mapgen {

namespace {

constexpr int GmtTimeoutMs = 60'000;

QString number(double value) {
    return QString::number(value, 'g', 10);
}

// The arguments every GMT call shares: the box and the low-resolution shorelines. GMT runs in the
// work folder, where it leaves its history file.
QStringList commonArguments(const MapSpec& map) {
    return {QStringLiteral("-R%1/%2/%3/%4")
                .arg(number(map.west), number(map.east), number(map.south), number(map.north)),
            QStringLiteral("-Dl")};
}

std::optional<QByteArray> runGmt(const QString& gmt, const QStringList& arguments, const QString& workFolder,
                                 QString* error) {
    QProcess process;
    process.setWorkingDirectory(workFolder);
    process.start(gmt, arguments);
    if (!process.waitForFinished(GmtTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *error = QStringLiteral("gmt %1 failed: %2")
                     .arg(arguments.join(QLatin1Char(' ')),
                          QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

bool isLand(const QByteArray& mask, const MapSpec& map, int x, int y) {
    if (x < 0 || y < 0 || x >= map.width || y >= map.height) return true; // the frame is no shore
    return mask[qsizetype(y) * map.width + x] != 0;
}

// Lakes of a pixel or two would show as specks of shore colour: they become land. The sea and the lakes
// that stay have at least this many pixels (or reach the map's edge).
constexpr int SmallestLake = 4;

void fillSmallLakes(QByteArray& mask, const MapSpec& map) {
    std::vector<bool> seen(std::size_t(mask.size()), false);
    std::vector<qsizetype> component, stack;
    for (qsizetype start = 0; start < mask.size(); ++start) {
        if (mask[start] != 0 || seen[std::size_t(start)]) continue;
        component.clear();
        stack = {start};
        seen[std::size_t(start)] = true;
        bool reachesEdge = false;
        while (!stack.empty()) {
            const qsizetype cell = stack.back();
            stack.pop_back();
            component.push_back(cell);
            const int x = int(cell % map.width), y = int(cell / map.width);
            reachesEdge |= x == 0 || y == 0 || x == map.width - 1 || y == map.height - 1;
            for (const auto& [dx, dy] :
                 {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= map.width || ny >= map.height) continue;
                const qsizetype next = qsizetype(ny) * map.width + nx;
                if (mask[next] == 0 && !seen[std::size_t(next)]) {
                    seen[std::size_t(next)] = true;
                    stack.push_back(next);
                }
            }
        }
        if (!reachesEdge && component.size() < SmallestLake)
            for (const qsizetype cell : component)
                mask[cell] = 1;
    }
}

} // namespace

std::optional<QByteArray> landMask(const QString& gmt, const MapSpec& map, const QString& workFolder,
                                   QString* error) {
    const QString grid = workFolder + QStringLiteral("/M%1.mask").arg(map.number);
    // Pixel registration with the size given as a count of cells makes every grid cell one pixel;
    // -N gives sea 0, land 1, lake 0, island in a lake 1, pond 0.
    QStringList arguments = {QStringLiteral("grdlandmask"), QStringLiteral("-r"),
                             QStringLiteral("-I%1+n/%2+n").arg(map.width).arg(map.height),
                             QStringLiteral("-N0/1/0/1/0"),
                             QStringLiteral("-G") + grid + QStringLiteral("=bb")};
    arguments += commonArguments(map);
    if (!runGmt(gmt, arguments, workFolder, error)) return std::nullopt;
    QFile file(grid);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = grid + QStringLiteral(": cannot be read");
        return std::nullopt;
    }
    // A native GMT grid of bytes: its header, then the cells row by row from the north.
    const QByteArray bytes = file.readAll();
    const qsizetype cells = qsizetype(map.width) * map.height;
    if (bytes.size() < cells) {
        *error = grid + QStringLiteral(": shorter than the map");
        return std::nullopt;
    }
    QByteArray mask = bytes.right(cells);
    fillSmallLakes(mask, map);
    return mask;
}

std::optional<std::vector<QPolygonF>> borderLines(const QString& gmt, const MapSpec& map,
                                                  const QString& workFolder, QString* error) {
    QStringList arguments = {QStringLiteral("coast"), QStringLiteral("-N1"), QStringLiteral("-M")};
    arguments += commonArguments(map);
    const auto output = runGmt(gmt, arguments, workFolder, error);
    if (!output) return std::nullopt;
    // Multi-segment text: a line starting with '>' opens a segment, the others are "longitude latitude".
    std::vector<QPolygonF> lines;
    for (const QByteArray& line : output->split('\n')) {
        if (line.startsWith('>')) {
            lines.emplace_back();
            continue;
        }
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool lonOk = false, latOk = false;
        const double lon = fields.value(0).toDouble(&lonOk);
        const double lat = fields.value(1).toDouble(&latOk);
        if (!lonOk || !latOk) continue;
        if (lines.empty()) lines.emplace_back();
        lines.back().append(QPointF(lon, lat));
    }
    return lines;
}

QImage drawMap(const MapSpec& map, const QByteArray& mask, const std::vector<QPolygonF>& borders) {
    QImage image(map.width, map.height, QImage::Format_RGB32);
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) {
            QRgb colour = WaterColour;
            if (isLand(mask, map, x, y)) {
                const bool shore = !isLand(mask, map, x - 1, y) || !isLand(mask, map, x + 1, y) ||
                                   !isLand(mask, map, x, y - 1) || !isLand(mask, map, x, y + 1);
                colour = shore ? ShoreColour : LandColour;
            }
            image.setPixel(x, y, colour);
        }
    QPainter painter(&image);
    painter.setPen(QPen(QColor(BorderColour), 0));
    const double xScale = map.width / (map.east - map.west);
    const double yScale = map.height / (map.north - map.south);
    for (const QPolygonF& line : borders) {
        QPolygonF pixels;
        for (const QPointF& point : line)
            pixels.append(QPointF((point.x() - map.west) * xScale, (map.north - point.y()) * yScale));
        painter.drawPolyline(pixels);
    }
    return image;
}

} // namespace mapgen
