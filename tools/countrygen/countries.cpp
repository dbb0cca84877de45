/*
 * Joins the standard's JSON, the catalogues and the flag names into one country table, and turns
 * that table into list text. readSharedFlags has to run before readCountries, since its table
 * decides which picture a code looks for. Names stay Unicode in Country and become Windows-1252
 * only in countryList, one character at a time.
 */
#include "tools/countrygen/countries.h"

#include "foundation/core/codepage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace countrygen {

namespace {

// The standard's name of a country, its short common name when it has one ("Bolivia" rather than
// "Bolivia, Plurinational State of"), and the catalogue's translation of that name.
QString translatedName(const QJsonObject& entry, const Catalogue& catalogue) {
    const QString official = entry.value(QStringLiteral("name")).toString();
    const QString common = entry.value(QStringLiteral("common_name")).toString();
    // The common name is tried first, so its translation wins when the catalogue holds both. An
    // empty catalogue matches neither key and leads to the untranslated name below.
    for (const QString& key : {common, official})
        if (!key.isEmpty() && catalogue.contains(key)) return catalogue.value(key);
    return common.isEmpty() ? official : common;
}

// One character as Windows-1252 bytes: itself, else its letters without their accents, else nothing.
std::string cp1252Character(const QString& character) {
    if (auto bytes = core::cp1252FromUtf8(character.toStdString())) return *bytes;
    // NFKD splits an accented letter into its base letter and combining marks: "ș" has no byte of
    // its own, comes apart as "s" and a comma below, and gives "s".
    std::string plain;
    for (const QChar c : character.normalized(QString::NormalizationForm_KD))
        if (auto byte = core::cp1252Byte(c.unicode()); byte && !c.isMark()) plain.push_back(char(*byte));
    return plain;
}

std::string cp1252Text(const QString& text) {
    std::string bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character held in two QChars and must be converted whole; half
        // of it is not valid text.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        bytes += cp1252Character(text.mid(i, length));
        i += length - 1;
    }
    return bytes;
}

} // namespace

QString listName(const QString& name) {
    // The blanks before the bracket go too: "Name (Part)" becomes "Name".
    static const QRegularExpression addition(QStringLiteral("\\s*\\([^)]*\\)"));
    return QString(name).remove(addition).simplified();
}

std::optional<std::vector<Country>> readCountries(const CountrySources& sources, QString* error) {
    QFile file(sources.standardFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = sources.standardFile + QStringLiteral(": cannot be read");
        return std::nullopt;
    }
    const QJsonArray entries =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("3166-1")).toArray();
    // JSON that does not parse also ends here, as an empty array.
    if (entries.isEmpty()) {
        *error = sources.standardFile + QStringLiteral(": no country entries");
        return std::nullopt;
    }
    std::vector<Country> countries;
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        Country country;
        country.code = entry.value(QStringLiteral("alpha_2")).toString().toUpper();
        // A table line "XX YY" makes XX look for the picture "yy"; without that line it looks for
        // "xx".
        const QString flagCode = sources.sharedFlags.value(country.code, country.code).toLower();
        // An entry without a code reads as an empty string and is passed over here, with no error.
        if (country.code.size() != 2 || !sources.flagPictures.contains(flagCode)) continue;
        country.flag = flagCode;
        for (int language = 0; language < LanguageCount; ++language)
            country.names[language] = listName(translatedName(entry, sources.catalogues[language]));
        countries.push_back(country);
    }
    std::sort(countries.begin(), countries.end(),
              [](const Country& a, const Country& b) { return a.code < b.code; });
    return countries;
}

std::optional<QHash<QString, QString>> readSharedFlags(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = path + QStringLiteral(": cannot be read");
        return std::nullopt;
    }
    QHash<QString, QString> table;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty()) continue;
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() != 2) {
            *error = path + QStringLiteral(":%1: expected \"CODE OTHER\"").arg(lineNumber);
            return std::nullopt;
        }
        // Upper case matches the codes readCountries looks up; a repeated code keeps its last
        // line.
        table.insert(fields[0].toUpper(), fields[1].toUpper());
    }
    return table;
}

std::string countryList(const std::vector<Country>& countries, Language language) {
    std::string text;
    for (const Country& country : countries)
        text += cp1252Text(country.code) + ' ' + cp1252Text(country.names[language]) + "\r\n";
    return text;
}

} // namespace countrygen
