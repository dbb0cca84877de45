// Writes the standard board themes into a DATA folder: for each theme n its description <n>.dat and
// its bitmap archive B<n>.dat (seven records, each a 32-bit little-endian byte count and a complete
// BMP file); and the start-up picture Splash.bmp.
//
//     themegen <DATA folder>

#include "tools/themegen/artwork.h"
#include "tools/themegen/themes.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <string>

namespace {

QByteArray bmpFile(const QImage& image, bool monochrome) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QImage stored = monochrome ? image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
                                     : image.convertToFormat(QImage::Format_RGB32);
    stored.save(&buffer, "BMP");
    return bytes;
}

QByteArray archive(const std::array<QImage, 7>& bitmaps) {
    QByteArray out;
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        // The masks are black and white only, so they are kept with one bit a pixel.
        const QByteArray bmp = bmpFile(bitmaps[i], i == 6);
        const auto size = static_cast<quint32>(bmp.size());
        for (int shift = 0; shift < 32; shift += 8)
            out.append(static_cast<char>((size >> shift) & 0xFF));
        out.append(bmp);
    }
    return out;
}

bool writeFile(const QString& path, const QByteArray& contents) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(contents);
    return file.commit();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: themegen <DATA folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // The generator draws with its own fonts, so the pictures do not depend on the machine's choice.
    for (const char* file : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"})
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            std::fprintf(stderr, "themegen: cannot load %s\n", file);

    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    for (const int number : {1, 2}) {
        const themegen::ThemeSpec& spec = themegen::theme(number);
        const std::string description = themegen::descriptionText(spec);
        const QString n = QString::number(number);
        if (!writeFile(folder + n + QStringLiteral(".dat"), QByteArray::fromStdString(description)) ||
            !writeFile(folder + QStringLiteral("B") + n + QStringLiteral(".dat"),
                       archive(themegen::themeBitmaps(spec)))) {
            std::fprintf(stderr, "themegen: cannot write theme %d into %s\n", number, argv[1]);
            return 1;
        }
    }
    if (!writeFile(folder + QStringLiteral("Splash.bmp"), bmpFile(themegen::splashPicture(), false))) {
        std::fprintf(stderr, "themegen: cannot write the start-up picture into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
