#pragma once

// Forms create each component through this helper, which gives it its component name as objectName,
// so the form translation and the tests find it by name.

#include <QRect>
#include <QString>

namespace foundation {

template <typename Component, typename Parent>
Component* makeChild(Parent* parent, const char* name) {
    auto* component = new Component(parent);
    component->setObjectName(QString::fromLatin1(name));
    return component;
}

// A component with its caption (UTF-8 source text), placed by a layout.
template <typename Component, typename Parent>
Component* makeCaptioned(Parent* parent, const char* name, const char* caption) {
    auto* component = makeChild<Component>(parent, name);
    component->setText(QString::fromUtf8(caption));
    return component;
}

// A component with its caption (UTF-8 source text) at its place.
template <typename Component, typename Parent>
Component* makeCaptioned(Parent* parent, const char* name, const char* caption, QRect geometry) {
    auto* component = makeCaptioned<Component>(parent, name, caption);
    component->setGeometry(geometry);
    return component;
}

} // namespace foundation
