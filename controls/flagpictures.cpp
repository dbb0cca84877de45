#include "controls/flagpictures.h"

#include "foundation/core/globals.h"
#include "foundation/core/strings.h"

#include <QPixmapCache>
#include <QString>

#include <algorithm>
#include <set>
#include <string>

namespace controls {

namespace {

constexpr std::size_t MaxCodeLength = 7;
// The codes without a small flag that are remembered; a peer sending ever new codes only makes the
// list start again.
constexpr std::size_t MaxRememberedMisses = 1024;

bool isAsciiAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

QString dataPath(const std::string& relative) {
    return QString::fromStdString(AppDir + "DATA/" + relative);
}

} // namespace

bool isCountryCode(std::string_view code) {
    return !code.empty() && code.size() <= MaxCodeLength &&
           std::all_of(code.begin(), code.end(), isAsciiAlphanumeric);
}

QPixmap smallFlag(std::string_view code) {
    if (!isCountryCode(code)) return {};
    static std::set<std::string> misses;
    const std::string upper = core::asciiUppered(code);
    // The folder is part of the key, so a change of AppDir never serves another folder's picture.
    const QString key = QStringLiteral("flag:") + dataPath(upper);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap) || misses.count(key.toStdString())) return pixmap;
    if (pixmap.load(dataPath("FLAGS/" + upper + ".PNG"))) {
        QPixmapCache::insert(key, pixmap);
    } else {
        if (misses.size() >= MaxRememberedMisses) misses.clear();
        misses.insert(key.toStdString());
    }
    return pixmap;
}

QPixmap flagIcon(std::string_view code) {
    QPixmap pixmap;
    if (isCountryCode(code)) pixmap.load(dataPath(core::asciiUppered(code) + ".ICO"));
    return pixmap;
}

} // namespace controls
