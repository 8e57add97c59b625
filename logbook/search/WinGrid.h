#pragma once

#include "logbook/search/AwardWindow.h"

// The grid-squares window: the squares of the QSOs on 10 m to 70 cm and through satellites, marked
// per band and for satellites; the rows follow the log at every fill.
class WinGrid final : public AwardWindow {
    Q_OBJECT
public:
    static const Descriptor kDescriptor;
    WinGrid();

protected:
    Read Fill() override;
    std::optional<DBModul::Statement> Search(int row) const override;
};
