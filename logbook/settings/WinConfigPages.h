#pragma once

// The settings window numbers its tabs twice: the tab panel shows its pages in one order, while
// the change flags (which groups Save writes and apply re-runs) use another. Code that shows a
// page uses Page; code that marks or reads a change uses Group; pageGroup/groupPage convert.

#include <array>

enum class Page : int {
    General = 0, LotwEqsl, QslRig, Trx1, Trx2, QrgsModes, DxCluster, DxAlerts, MapsQrz, CW, Digi, ClubLog
};

enum class Group : int {
    General = 0, LotwEqsl = 1, QslRig = 2, Trx1 = 3, QrgsModes = 4, DxCluster = 5, DxAlerts = 6,
    MapsQrz = 7, CW = 8, Digi = 9, Trx2 = 10, ClubLog = 11
};

inline constexpr int kPageCount = 12;

constexpr Group pageGroup(Page p)
{
    constexpr std::array<Group, kPageCount> map{
        Group::General, Group::LotwEqsl, Group::QslRig, Group::Trx1, Group::Trx2, Group::QrgsModes,
        Group::DxCluster, Group::DxAlerts, Group::MapsQrz, Group::CW, Group::Digi, Group::ClubLog};
    return map[static_cast<int>(p)];
}

constexpr Page groupPage(Group g)
{
    for (int i = 0; i < kPageCount; ++i)
        if (pageGroup(static_cast<Page>(i)) == g)
            return static_cast<Page>(i);
    return Page::General;
}

static_assert(groupPage(Group::Trx2) == Page::Trx2 && pageGroup(Page::QrgsModes) == Group::QrgsModes);
