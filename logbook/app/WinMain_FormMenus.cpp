// The menu items the main window serves itself. The menu bar enables an auto-enabled item while the
// front window or the application object has a handler of its name, so the main window names
// exactly its own: items served by no one stay disabled with it in front (Close, Properties, the
// digital-mode window's Transmit and Receive).
#include "WinMain.h"

#include <QSet>

bool WinMain::hasMenuHandler(const QString& name) const {
    static const QSet<QString> items = {
        // File and Log
        "FileRecountDXCCs", "LogNewLog", "LogOpenLog", "LogImportADIF", "LogImportCabrillo",
        "LogImportPindral", "LogExportADIF", "LogClublogFullupload", "LogClublogNewUpload", "LogShowprevQSOs",
        "LogSpeakcallcheckresults", "LogShowSearchoptions", "LogClear",
        // QSO
        "QSODelete", "QSOEditQSO", "QSOSaveQSO", "QSO_With_Zones", "QSO_Without_Zones", "QSOHamQTHcomLookup",
        "MapsShowqrzcom", "QSOMenu_AutoQTHcomLookup", "QSOAutoqrzcomlookup", "QSOFillLog",
        "QSOAddCalltoBandMap", "QSOAddCalltoDXspotDB",
        // QSL
        "QSLLotWin", "QSLLOTwTQ8out", "QSLLotWout", "QSLeQSLin", "Menu_QSLMenu_QSL_eQSL_Direct_Out",
        "QSLeQSLout", "QSLSendPaperQSLagn", "QSLSendLotWQSlagn", "QSLSendeQSLagn", "QSLShowqrzcom",
        "QSLAutoqrzcomQSLLookup",
        // Digi and Maps
        "FldigiSendData", "cMSendData", "MapsDXCCinGoogleMaps", "MapsDXCCinGoogleEarth",
        "MapsCallinGoogleMaps", "MapsCallinGoogleEarth", "MapsAutoStationGoogleMaps",
        // Window and Cluster Commands
        "WindowsHide", "Window_AutoActivate", "WindowResetPosition", "ClusterCommandAnnlastloggedQSO"};
    return items.contains(name);
}
