// Writes the country lists and the flags into a DATA folder:
//   PAYS.FR, PAYS.US, PAYS.SP   "CODE name" lines in French, English and Spanish (Windows-1252);
//   <CODE>.ICO                  the flag as a 32 x 32 icon, for the player card's 47 x 32 box;
//   FLAGS/<CODE>.PNG            the flag at the flag set's own 16 x 11, for list rows and country boxes.
// The countries are those of ISO 3166-1 (iso-codes, with its fr and es catalogues) that the flag set
// has a picture for, or that the shared-flags table lends one.
//
//     countrygen <iso_3166-1.json> <locale folder> <flag folder> <shared-flags table> <DATA folder>

#include "tools/countrygen/countries.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <cstdio>

namespace {

constexpr int IconSide = 32;
// The flag set's own size; its few pictures of another size (a square flag, a pennant) are centred
// on a transparent field of this size, so list rows and boxes line up.
constexpr QSize SmallFlagSize(16, 11);

void report(const QString& message) {
    std::fprintf(stderr, "countrygen: %s\n", qPrintable(message));
}

bool writeFile(const QString& path, const QByteArray& contents) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(contents);
    return file.commit();
}

bool writeImage(const QString& path, const QImage& image, const char* format) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QImageWriter writer(&file, format);
    return writer.write(image) && file.commit();
}

QImage smallFlag(const QImage& flag) {
    if (flag.size() == SmallFlagSize) return flag;
    QImage field(SmallFlagSize, QImage::Format_ARGB32);
    field.fill(Qt::transparent);
    QPainter painter(&field);
    painter.drawImage((field.width() - flag.width()) / 2, (field.height() - flag.height()) / 2, flag);
    return field;
}

// The flag doubled without smoothing, so its colour fields stay sharp, centred on a transparent square.
QImage flagIcon(const QImage& flag) {
    QImage icon(IconSide, IconSide, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    const QImage doubled =
        flag.scaled(flag.width() * 2, flag.height() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPainter painter(&icon);
    painter.drawImage((IconSide - doubled.width()) / 2, (IconSide - doubled.height()) / 2, doubled);
    return icon;
}

std::optional<countrygen::Catalogue> catalogue(const QString& localeFolder, const char* language) {
    QString error;
    auto result = countrygen::readCatalogue(localeFolder + QLatin1Char('/') + QLatin1String(language) +
                                                QStringLiteral("/LC_MESSAGES/iso_3166-1.mo"),
                                            &error);
    if (!result) report(error);
    return result;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: countrygen <iso_3166-1.json> <locale folder> <flag folder> "
                             "<shared-flags table> <DATA folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString flagFolder = arguments[3];
    const QString dataFolder = arguments[5];

    countrygen::CountrySources sources;
    sources.standardFile = arguments[1];
    QString error;
    auto french = catalogue(arguments[2], "fr");
    auto spanish = catalogue(arguments[2], "es");
    auto shared = countrygen::readSharedFlags(arguments[4], &error);
    if (!shared) report(error);
    if (!french || !spanish || !shared) return 1;
    sources.catalogues[countrygen::French] = *french;
    sources.catalogues[countrygen::Spanish] = *spanish;
    sources.sharedFlags = *shared;
    for (const QString& file : QDir(flagFolder).entryList({QStringLiteral("*.png")}, QDir::Files))
        sources.flagPictures.insert(file.chopped(4));

    const auto countries = countrygen::readCountries(sources, &error);
    if (!countries) {
        report(error);
        return 1;
    }
    if (!QDir(dataFolder).mkpath(QStringLiteral("FLAGS"))) {
        report(dataFolder + QStringLiteral("/FLAGS cannot be made"));
        return 1;
    }
    for (const auto& [language, extension] :
         {std::pair{countrygen::French, "FR"}, std::pair{countrygen::English, "US"},
          std::pair{countrygen::Spanish, "SP"}}) {
        const QString path = dataFolder + QStringLiteral("/PAYS.") + QLatin1String(extension);
        if (!writeFile(path, QByteArray::fromStdString(countrygen::countryList(*countries, language)))) {
            report(path + QStringLiteral(" cannot be written"));
            return 1;
        }
    }
    for (const countrygen::Country& country : *countries) {
        const QString source = flagFolder + QLatin1Char('/') + country.flag + QStringLiteral(".png");
        const QImage picture(source);
        if (picture.isNull()) {
            report(source + QStringLiteral(" cannot be read"));
            return 1;
        }
        const QImage flag = smallFlag(picture);
        const QString icon = dataFolder + QLatin1Char('/') + country.code + QStringLiteral(".ICO");
        const QString small = dataFolder + QStringLiteral("/FLAGS/") + country.code + QStringLiteral(".PNG");
        if (!writeImage(icon, flagIcon(flag), "ico") || !writeImage(small, flag, "png")) {
            report(QStringLiteral("the flag of ") + country.code + QStringLiteral(" cannot be written"));
            return 1;
        }
    }
    return 0;
}
