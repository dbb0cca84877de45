#pragma once

// A gettext message catalogue (.mo file) read into memory: the translations of one language, keyed by
// the untranslated text.

#include <QHash>
#include <QString>

#include <optional>

namespace countrygen {

using Catalogue = QHash<QString, QString>;

// The catalogue at `path`; nothing, with the reason in `error`, when the file is missing or not a
// well-formed catalogue. Entries with plural forms or a context are kept under their whole key.
std::optional<Catalogue> readCatalogue(const QString& path, QString* error);

} // namespace countrygen
