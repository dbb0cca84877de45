#pragma once

// Forms create each component through this helper, which gives it its component name as objectName,
// so the form translation and the tests find it by name.

#include <QString>

namespace foundation {

template <typename Component, typename Parent>
Component* makeChild(Parent* parent, const char* name) {
    auto* component = new Component(parent);
    component->setObjectName(QString::fromLatin1(name));
    return component;
}

} // namespace foundation
