#pragma once

// Shorthands shared by the settings window's design tables.

#include "common/ui/FormDesign.h"
#include "common/ui/FormList.h"
#include "logbook/rig/RigTypeTable.h"
#include "logbook/settings/WinConfigPages.h"

namespace winconfig_rows {

constexpr FormFont F12{12};
constexpr FormFont F10{10};
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
// Text fields and areas: black text on light blue.
constexpr const char* kFieldFill = "CFD5FF";
constexpr const char* kBlack = "000000";

constexpr int kGeneral = int(Page::General);
constexpr int kLotw = int(Page::LotwEqsl);
constexpr int kQslRig = int(Page::QslRig);
constexpr int kTrx1 = int(Page::Trx1);
constexpr int kTrx2 = int(Page::Trx2);
constexpr int kQrgs = int(Page::QrgsModes);
constexpr int kCluster = int(Page::DxCluster);
constexpr int kAlerts = int(Page::DxAlerts);
constexpr int kMaps = int(Page::MapsQrz);
constexpr int kCW = int(Page::CW);
constexpr int kDigi = int(Page::Digi);
constexpr int kClubLog = int(Page::ClubLog);

// The rig types of the transceiver pages, by item index (the rig type's number), from the rig type
// table; transceiver 2 takes the first 26. Defined before the design tables that use it, so it is
// set before them.
inline const char* const kRigTypes = TRCVR::RigTypeItems();
inline const int kRigTypeCount = int(TRCVR::RigTypes().size()) + 1;

constexpr const char* kBauds =
    "300\r600\r1200\r1800\r2400\r3600\r4800\r7200\r9600\r14400\r19200\r28800\r38400\r57600\r115200";

} // namespace winconfig_rows
