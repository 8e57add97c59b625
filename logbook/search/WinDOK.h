#pragma once

#include "logbook/search/AwardWindow.h"

// The German DOK window: every DOK of the German QSOs with its district and name from IOTA.rsd
// (read with the first fill), marked on twelve bands under the shared progress sheet.
class WinDOK final : public AwardWindow {
    Q_OBJECT
public:
    static const Descriptor kDescriptor;
    WinDOK();

protected:
    Read Fill() override;
    std::optional<DBModul::Statement> Search(int row) const override;
};
