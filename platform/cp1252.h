#pragma once

// The widget boundary: program text is Windows-1252 bytes everywhere below the widgets and is turned
// into QString only here (the program's kinds of text: foundation/core/codepage.h). The five bytes that
// Windows-1252 leaves undefined map to the C1 control characters of the same number, so every byte survives
// the round trip.

#include <QString>

#include <string>
#include <string_view>

namespace platform {

QString toUi(std::string_view bytes);
// Characters outside Windows-1252 become '?'.
std::string fromUi(const QString& text);

} // namespace platform
