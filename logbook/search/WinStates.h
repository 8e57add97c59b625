#pragma once

#include "logbook/search/AwardWindow.h"

// The US states window: the 50 states by call area, marked per band; Maryland counts the District
// of Columbia. While it exists the main window's state field selects the typed state in its list
// (App.WinStatesIsOpen).
class WinStates final : public AwardWindow {
    Q_OBJECT
public:
    static const Descriptor kDescriptor;
    WinStates();
    ~WinStates() override;

    // The open window, for the main window's state field (which asks only while the flag is set).
    static WinStates& instance();
    int RowCount() const { return ListCQ->rowCount(); }
    QString Row(int row) const { return ListCQ->cell(row, 1); }
    void SetRowSelected(int row, bool selected) { ListCQ->selectRow(row, selected); }
    void SetTopRow(int row) { ListCQ->scrollToTop(row); }

    // A row's state code: the text after the comma of its name cell ("Maryland, MD" gives "MD").
    static QString StateCode(const QString& nameCell);

protected:
    Read Fill() override;
    std::optional<DBModul::Statement> Search(int row) const override;
};
