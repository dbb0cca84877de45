#pragma once

// The pictures of a country's flag, found by its code in the generated DATA/ folder: the small flag of
// list rows and country boxes (DATA/FLAGS/<code>.PNG, 16 x 11) and the card's icon (DATA/<code>.ICO,
// 32 x 32). Codes come from the server and from other players, so only a code of 1 to 7 ASCII letters
// or digits is ever made into a file name; any other gives no picture. Codes are looked up in upper
// case, as the country lists spell them.

#include <QPixmap>

#include <string_view>

namespace controls {

bool isCountryCode(std::string_view code);

// The small flag of `code`, a null pixmap when there is none. Rows repaint often, so pictures are
// kept once loaded, and so is the knowledge that a code has none.
QPixmap smallFlag(std::string_view code);

// The flag icon of `code`, a null pixmap when there is none.
QPixmap flagIcon(std::string_view code);

} // namespace controls
