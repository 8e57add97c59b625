#pragma once

#include "logbook/search/AwardWindow.h"

// The regional award tables of IOTA.rsd: French departments and Italian provinces marked per band,
// Russian (RDA) and Polish (SP-PA) districts with one mark for any band, filled half a second after
// they open.
class RegionWindow : public AwardWindow {
    Q_OBJECT
protected:
    RegionWindow(const Descriptor& d, DBModul::Awards::Region region);
    void LoadRows() override;
    Read Fill() override;
    std::optional<DBModul::Statement> Search(int row) const override;

private:
    bool byBand() const;
    int codeColumn() const { return byBand() ? 0 : 1; }
    DBModul::Awards::Region region_;
};

class WinF_Depts final : public RegionWindow {
    Q_OBJECT
public:
    static const Descriptor kDescriptor;
    WinF_Depts();
};

class WinI_Provs final : public RegionWindow {
    Q_OBJECT
public:
    static const Descriptor kDescriptor;
    WinI_Provs();
};

class WinUA_Depts final : public RegionWindow {
    Q_OBJECT
public:
    static const Descriptor kDescriptor;
    WinUA_Depts();
};

class WinSPPA final : public RegionWindow {
    Q_OBJECT
public:
    static const Descriptor kDescriptor;
    WinSPPA();
};
