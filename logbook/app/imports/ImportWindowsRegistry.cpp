// The log imports' windows as the main window's commands open them (Windows::ShowModal and
// Windows::Show by name): each has one instance, created when it opens and gone when it closes.
#include "logbook/app/Windows.h"
#include "logbook/app/imports/WinADIFImport.h"
#include "logbook/app/imports/WinCabrillo.h"
#include "logbook/app/imports/WinPindralImport.h"
#include "logbook/app/imports/WinRecount.h"

#include <QPointer>

namespace {

template <class W> QPointer<W>& instance() {
    static QPointer<W> w;
    return w;
}

// A modal import dialog: the open one is brought to the front, else a new one opens.
template <class W> Windows::Opener modalOpener() {
    return {[](int) {
                QPointer<W>& w = instance<W>();
                if (!w) w = W::showModal();
                w->raise();
                w->activateWindow();
            },
            [] { return !instance<W>().isNull() && instance<W>()->isVisible(); },
            [] {
                if (QPointer<W>& w = instance<W>()) delete w.data();
            }};
}

const bool registered = [] {
    Windows::Register(QStringLiteral("WinADIFImport"), modalOpener<WinADIFImport>());
    Windows::Register(QStringLiteral("WinCabrillo"), modalOpener<WinCabrillo>());
    Windows::Register(QStringLiteral("WinPindralImport"), modalOpener<WinPindralImport>());
    Windows::Register(QStringLiteral("WinRecount"),
                      {[](int) { WinRecount::showWindow(); }, [] { return WinRecount::isShown(); },
                       [] { WinRecount::discard(); }});
    return true;
}();

} // namespace
