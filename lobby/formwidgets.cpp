/*
 * Builds the named edit fields and header columns of the community windows, turning caption
 * literals into the program's own byte strings.
 */
#include "lobby/formwidgets.h"

#include "controls/headersort.h"
#include "platform/cp1252.h"

#include <QLineEdit>

namespace lobby {

QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength, QRect geometry) {
    auto* edit = foundation::makeChild<QLineEdit>(parent, name);
    edit->setMaxLength(maxLength);
    edit->setGeometry(geometry);
    return edit;
}

void addHeaderSections(THeaderSort& header, std::initializer_list<std::pair<const char*, int>> sections) {
    // Add returns the new section's index, which SetSectionWidth then uses.
    for (const auto& [text, width] : sections)
        header.SetSectionWidth(header.Add(platform::fromUi(QString::fromUtf8(text))), width);
}

} // namespace lobby
