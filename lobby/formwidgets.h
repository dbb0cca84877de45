#pragma once

// The components the community windows build again and again, each made with its component name (so
// the translation and the tests find it), its design-time text (a UTF-8 source literal) and its place.

#include "foundation/makechild.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <utility>

class QLineEdit;
class THeaderSort;

namespace lobby {

// A label, button or check box with its caption.
template <typename Component>
Component* captioned(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    auto* component = foundation::makeChild<Component>(parent, name);
    component->setText(QString::fromUtf8(caption));
    component->setGeometry(geometry);
    return component;
}

QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength, QRect geometry);

// Header sections of the given captions and pixel widths.
void addHeaderSections(THeaderSort& header, std::initializer_list<std::pair<const char*, int>> sections);

} // namespace lobby
