#pragma once

// The countries a player can choose: every ISO 3166-1 country that has a flag picture, with its name in
// the program's three languages, and the country lists written from them.

#include "tools/countrygen/catalogue.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace countrygen {

// The program's languages in the order of its language numbers: French, English, Spanish.
enum Language { French, English, Spanish, LanguageCount };

struct Country {
    QString code; // upper-case alpha-2 code, as sent to the server
    QString flag; // the flag set's picture name (lower case)
    std::array<QString, LanguageCount> names;
};

struct CountrySources {
    QString standardFile;                            // iso_3166-1.json of iso-codes
    std::array<Catalogue, LanguageCount> catalogues; // the English one stays empty
    QSet<QString> flagPictures;                      // picture names the flag set holds, lower case
    QHash<QString, QString> sharedFlags;             // code -> code whose flag it flies
};

// Every country that has a flag, sorted by code; nothing, with the reason, when the standard's file
// cannot be read.
std::optional<std::vector<Country>> readCountries(const CountrySources& sources, QString* error);

// The table of codes without a picture of their own: "CODE OTHER" lines, '#' starting a comment.
std::optional<QHash<QString, QString>> readSharedFlags(const QString& path, QString* error);

// A name as a list shows it: the standard's parenthesised additions left out, since the lists take a
// "(XX)" in a name for the code of another country's flag.
QString listName(const QString& name);

// The country list of one language: a "CODE name" line for each country, CR LF ended, in
// Windows-1252. Characters the code page lacks lose their accents.
std::string countryList(const std::vector<Country>& countries, Language language);

} // namespace countrygen
