#pragma once

// The shared progress window of the long log operations.

#include "logbook/app/SoleInstance.h"

#include <QList>

class WinProgress : public SoleInstance<WinProgress> {
public:
    void Show() { shown = true; }
    void Close() { shown = false; }
    void SetMaximum(int m) { maximum = m; }
    void SetValue(int v) { values << v; }

    bool shown = false;
    int maximum = -1;
    // Every value it was given, in order.
    QList<int> values;
};
