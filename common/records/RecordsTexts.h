#pragma once

#include <QString>

// The user-visible texts the country module shows. The localized table lives in the logbook
// (Localisations), which this library may not depend on, so the logbook copies its three texts in
// here at start-up, before the country tables are loaded:
//
//     RecordsTexts::current().Msg_CannotconnecttodatabaseDXCC =
//         Localisations::Msg_CannotconnecttodatabaseDXCC({});
//     ... likewise Msg_CannotopenIOTADataFile and Msg_CannotfindDXCC.
//
// Until then they hold the English texts. The country-list editor uses its own fixed texts and
// does not read these.
struct RecordsTexts {
    QString Msg_CannotconnecttodatabaseDXCC = QStringLiteral("Can't connect to database 'DXCC.rsd'!");
    QString Msg_CannotopenIOTADataFile = QStringLiteral("Can't open IOTA Data File!");
    QString Msg_CannotfindDXCC = QStringLiteral("Can't find DXCC");

    // The one instance the modules read.
    static RecordsTexts& current();
    // Back to the English texts (for tests).
    static void reset();
};
