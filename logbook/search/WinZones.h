#pragma once

#include "logbook/search/AwardWindow.h"

// The CQ-zone and ITU-zone windows: one row per zone with the DXCC entities in it, marks per band.
class ZoneWindow : public AwardWindow {
    Q_OBJECT
protected:
    ZoneWindow(const Descriptor& d, DBModul::Awards::Zone zone, int zones);
    void LoadRows() override;
    Read Fill() override;
    std::optional<DBModul::Statement> Search(int row) const override;

private:
    DBModul::Awards::Zone zone_;
    int zones_;
};

class WinCQ final : public ZoneWindow {
    Q_OBJECT
public:
    static const Descriptor kDescriptor;
    WinCQ();
};

class WinITU final : public ZoneWindow {
    Q_OBJECT
public:
    static const Descriptor kDescriptor;
    WinITU();
};
