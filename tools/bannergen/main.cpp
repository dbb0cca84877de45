// bannergen: draws the first banner DATA/INIT.GIF and the pages and pictures of the loopback banner
// server.
//   bannergen INIT.GIF BANNER-FOLDER

#include "tools/bannergen/gifwriter.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The picture tag in page() repeats 468 and 60 as text, so a change of size has to be made there
// too.
constexpr int Width = 468;
constexpr int Height = 60;

// The few colours every banner is drawn in: felt, dark felt, gold, ivory, red.
const std::vector<std::array<std::uint8_t, 3>> Palette = {
    {0x0B, 0x4D, 0x2C}, {0x06, 0x2E, 0x1A}, {0xE8, 0xC2, 0x4A}, {0xF4, 0xEE, 0xDC},
    {0xB0, 0x2A, 0x2A}, {0x00, 0x00, 0x00}, {0x5A, 0x3A, 0x1E}, {0xFF, 0xFF, 0xFF}};

// n must be 0 to 7, an index into the palette.
QColor colour(int n) {
    const auto& c = Palette[static_cast<std::size_t>(n)];
    return QColor(c[0], c[1], c[2]);
}

// One frame: the felt, a row of points, the name and a line of text.
QImage drawFrame(const QString& title, const QString& line, int accent) {
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(colour(0));
    QPainter painter(&image);
    // Smoothed edges would blend colours that are not in the palette, and indexed() would then
    // turn them into the nearest entry, leaving ragged specks.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    for (int n = 0; n < 12; ++n) {
        // The twelve points start at x = 8 to 140 and the last ends at 150, clear of the text,
        // which begins at 160.
        const int x = 8 + n * 12;
        const QPolygon point({QPoint(x, 0), QPoint(x + 10, 0), QPoint(x + 5, 24)});
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour(n % 2 ? 4 : 3));
        painter.drawPolygon(point);
    }
    // Covers rows 54 to 59; the lower text box ends at row 51.
    painter.fillRect(QRect(0, Height - 6, Width, 6), colour(1));
    QFont big(QStringLiteral("DejaVu Sans"), 20, QFont::Bold);
    big.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(big);
    painter.setPen(colour(2));
    // 468 - 168 leaves a box 300 wide that ends at 460, 8 short of the right edge.
    painter.drawText(QRect(160, 2, Width - 168, 32), Qt::AlignLeft | Qt::AlignVCenter, title);
    QFont small(QStringLiteral("DejaVu Sans"), 10);
    small.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(small);
    painter.setPen(colour(accent));
    painter.drawText(QRect(160, 32, Width - 168, 20), Qt::AlignLeft | Qt::AlignVCenter, line);
    return image;
}

// The frame's pixels as indexes of the nearest palette colour.
bannergen::GifFrame indexed(const QImage& image, int delayMs) {
    bannergen::GifFrame frame;
    frame.delayMs = delayMs;
    // Pixels are added row by row, the order the GIF writer expects.
    frame.pixels.reserve(static_cast<std::size_t>(image.width() * image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y);
            // The greatest possible distance is 3 x 255 x 255 = 195075, so the first palette entry
            // always replaces this start value.
            int best = 0, bestDistance = 1 << 30;
            for (std::size_t n = 0; n < Palette.size(); ++n) {
                const int dr = qRed(rgb) - Palette[n][0], dg = qGreen(rgb) - Palette[n][1],
                          db = qBlue(rgb) - Palette[n][2];
                const int distance = dr * dr + dg * dg + db * db;
                // On a tie the lower index stays. An exact palette colour has distance 0 and
                // cannot be displaced.
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = static_cast<int>(n);
                }
            }
            frame.pixels.push_back(static_cast<std::uint8_t>(best));
        }
    return frame;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    QFile file(QString::fromStdString(path));
    // The folder must already exist, since opening a file does not create it. A short write counts
    // as a failure, just as a failed open does.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

std::string banner(const std::vector<std::pair<QString, QString>>& lines, int delayMs) {
    bannergen::GifPicture picture;
    picture.width = Width;
    picture.height = Height;
    picture.palette = Palette;
    // The second line of text alternates between ivory (3) and gold (2), so successive frames
    // differ in colour as well as in words.
    int accent = 3;
    for (const auto& [title, line] : lines) {
        picture.frames.push_back(indexed(drawFrame(title, line, accent), delayMs));
        accent = accent == 3 ? 2 : 3;
    }
    return bannergen::writeGif(picture);
}

// The picture's path starts with a slash and is taken from the server's root, while the link is
// relative to the page.
std::string page(const std::string& image, const std::string& effect, const std::string& link) {
    return "<html><head><title>Brevalune</title></head><body>\n<!-- the banner of the loopback server -->\n"
           "<a href=\"" +
           link + "\"><img src=\"" + image + "\" effect=\"" + effect +
           "\" width=468 height=60 border=0></a>\n</body></html>\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: bannergen INIT.GIF BANNER-FOLDER\n", stderr);
        return 2;
    }
    // Has to come before the application object, which picks its platform plugin when it is built.
    // Offscreen drawing needs no display, but the fonts still need the application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::string folder = std::string(argv[2]) + "/";
    // The files are written in this order and the first failure skips the rest, while those
    // already written stay. The second banner has a single frame, so its delay of 0 has no effect.
    const bool written =
        writeFile(argv[1],
                  banner({{QStringLiteral("Brevalune"), QStringLiteral("Backgammon on the Internet")},
                          {QStringLiteral("Brevalune"), QStringLiteral("Invite, play, talk")}},
                         4000)) &&
        writeFile(
            folder + "b1.gif",
            banner({{QStringLiteral("Tournament tonight"), QStringLiteral("Seven-point matches, rated")},
                    {QStringLiteral("Tournament tonight"), QStringLiteral("Ask in the lobby")}},
                   3000)) &&
        writeFile(folder + "b2.gif", banner({{QStringLiteral("Learn the cube"),
                                              QStringLiteral("The evaluation dialog shows take points")}},
                                            0)) &&
        writeFile(folder + "index.htm", page("/b1.gif", "LeftToRight", "tournament")) &&
        writeFile(folder + "index2.htm", page("/b2.gif", "255", "cube"));
    if (!written) {
        std::fputs("bannergen: cannot write the banners\n", stderr);
        // Status 1 means a failed write, 2 a wrong command line.
        return 1;
    }
    return 0;
}
