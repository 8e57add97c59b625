#pragma once

// What the search window's pictures start from: private folders, dates as day-month-year, the
// country data this build made, the menu bar and an empty log, made in that order.
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/db/DBModul.h"
#include "testing/TempXdg.h"

struct PictureStart {
    TempXdg xdg;
    bool countries = [] {
        RecordsSettings::current().DateFormat = QStringLiteral("DMY");
        DXCC::DXCCInitFrom(QStringLiteral(TALVOR_TEST_SHARE "/DXCC.rsd"), QString());
        return true;
    }();
    MenuBar1 bar;
    // False when the log could not be made.
    bool logMade = DBModul::CreateDBFile(xdg.path(QStringLiteral("Log"))).has_value();
};
