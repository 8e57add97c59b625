#pragma once

// The US states award list, as far as the QSO form reaches it: its rows ("Name, XX"), their
// selection and the first row shown.

#include "logbook/app/SoleInstance.h"

#include <QList>
#include <QString>
#include <QStringList>

class WinStates : public SoleInstance<WinStates> {
public:
    int RowCount() const { return int(rows.size()); }
    QString Row(int row) const { return rows.value(row); }
    void SetRowSelected(int row, bool selected);
    void SetTopRow(int row) { topRow = row; }

    QStringList rows;
    QList<bool> selected;
    int topRow = -1;
};
