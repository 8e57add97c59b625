// "WinSearch" opens through the window registry: the Window menu's "Search" and every other way
// of showing it by name.
#include "logbook/app/Windows.h"
#include "logbook/search/WinSearch.h"

namespace {

const bool registered = [] {
    Windows::Register(QStringLiteral("WinSearch"),
                      {[](int) { WinSearch::Open(); },
                       [] { return WinSearch::instance() != nullptr; },
                       [] {
                           if (WinSearch* w = WinSearch::instance()) w->close();
                       },
                       [] { return WinSearch::instance() && WinSearch::instance()->isOpenWindow(); }});
    return true;
}();

} // namespace
