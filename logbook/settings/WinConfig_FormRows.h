#pragma once

// Shorthands shared by the settings window's design tables.

#include "common/ui/FormDesign.h"
#include "common/ui/FormList.h"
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
// Every control keeps its left and top distance; the pages' controls lie in the one tab panel.
using K = FormKind;
constexpr const char* LT = "L T";
constexpr const char* TP = "TabPanel1";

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

// The rig types of the transceiver pages, by item index; transceiver 2 takes the first 26.
constexpr const char* kRigTypes =
    "{P_No_TRX}\rTS-570\rIC-706MKIIG (58h)\rIC-7400 (66h)\rIC-7000 (70h)\rFT-1000MP\rFT-897/FT-857\rFT-817\r"
    "IC-7700 (74h)\rIC-703 (68h)\rIC-7800 (6Ah)\rIC-756 PRO III (6Eh)\rFT-2000/FT-450/FT-950\rR-75 (5Ah)\r"
    "Elecraft K2/K3\rTen-Tec Orion/Eagle\rIC-735 (04h)\rIC-751 (1Ch)\rFT-990\rIC-7200 (76h)\rPowerSDR\r"
    "TS-590/TS-2000\rFT-847\rSdrDx\rIC-765 (2Ch)\rIC-7100 (88h)\rFT-100";
constexpr int kRigTypeCount = 27;

constexpr const char* kBauds =
    "300\r600\r1200\r1800\r2400\r3600\r4800\r7200\r9600\r14400\r19200\r28800\r38400\r57600\r115200";

} // namespace winconfig_rows
