#pragma once

#include <QObject>
#include <QString>

// The one object of type T among the direct children of `owner` (a window's export, recount or
// index build), made with `owner` as its parent at the first call; it goes with its owner.
template <class T> T& ChildOf(QObject* owner) {
    if (auto* child = owner->findChild<T*>(QString(), Qt::FindDirectChildrenOnly)) return *child;
    return *new T(owner);
}
