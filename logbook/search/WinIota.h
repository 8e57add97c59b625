#pragma once

#include "logbook/search/AwardWindow.h"

// The IOTA window: the islands of IOTA.rsd in the chosen area, marked worked and confirmed by paper,
// LoTW and eQSL; the confirmation pop-up keeps the rows it names. Show lists the QSOs of every worked
// island of the list.
class WinIota final : public AwardWindow {
    Q_OBJECT
public:
    static const Descriptor kDescriptor;
    WinIota();

    AwardList*& ListIota = ListCQ;
    QComboBox* PopArea = nullptr;

    void PopArea_Change() { FillList(); }
    void PushShow_Action() override;

protected:
    Read Fill() override;
    std::optional<DBModul::Statement> Search(int row) const override;
};
