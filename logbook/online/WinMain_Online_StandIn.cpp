// WinMain_Online_StandIn: the main window's look-up, upload and confirmation items, until the
// online services are built. Each is offered where the services will offer it and does nothing yet.
#include "logbook/online/WinMain_Online.h"
#include "common/platform/Resets.h"

#include "common/ui/MenuTable.h"
#include "logbook/app/WinMain.h"

AskedHook WinMain_Online::asked{lcOnline};

namespace {

MenuTable<WinMain>::Run notYet(const char* item) {
    return [what = QString::fromLatin1(item)](WinMain&, int) {
        WinMain_Online::asked(what);
        return false;
    };
}

const bool registered = [] {
    std::vector<MenuTable<WinMain>::Entry> items;
    for (const char* item : {"LogClublogFullupload", "LogClublogNewUpload", "QSOHamQTHcomLookup", "MapsShowqrzcom",
                             "QSOMenu_AutoQTHcomLookup", "QSOAutoqrzcomlookup", "QSOFillLog", "QSLLOTwTQ8out",
                             "QSLLotWout", "Menu_QSLMenu_QSL_eQSL_Direct_Out", "QSLeQSLout", "QSLSendPaperQSLagn",
                             "QSLSendLotWQSlagn", "QSLSendeQSLagn", "QSLShowqrzcom", "QSLAutoqrzcomQSLLookup"})
        items.emplace_back(item, notYet(item));
    return MenuTable<WinMain>::add(items);
}();

} // namespace

WinMain_Online::WinMain_Online() = default;

namespace {
const Resets::Registration kReset(QStringLiteral("WinMain_Online"), [] { WinMain_Online::asked.install(nullptr); });
} // namespace
