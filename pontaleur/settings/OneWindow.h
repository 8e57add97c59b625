#pragma once

#include "common/platform/Resets.h"

#include <QPointer>

namespace pontaleur {

// The one window of class W, created when first asked for; a reset of the program's state
// (Resets::all) closes it, as a fresh program has none.
template <class W> W* OneWindow() {
    static QPointer<W> window;
    static const Resets::Registration reset(QString::fromLatin1(W::staticMetaObject.className()),
                                            [] { delete window.data(); });
    if (!window) window = new W();
    return window;
}

} // namespace pontaleur
