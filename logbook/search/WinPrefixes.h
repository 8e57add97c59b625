#pragma once

#include "logbook/search/AwardWindow.h"

// The WPX-prefix and US-county windows: every prefix or county text of the log that passes the
// filters, with a totals row on top and the count below the list. Both rebuild their rows at every
// fill.
class LogKeyWindow : public AwardWindow {
    Q_OBJECT
public:
    FormLabel*& Label1 = StaticStatus;
    DBModul::Awards::Filter filter() const override;

protected:
    LogKeyWindow(const Descriptor& d, DBModul::Awards::LogKey key);
    Read Fill() override;
    std::optional<DBModul::Statement> Search(int row) const override;

private:
    DBModul::Awards::LogKey key_;
};

class WinPrefixes final : public LogKeyWindow {
    Q_OBJECT
public:
    static const Descriptor kDescriptor;
    WinPrefixes();
};

class WinCounties final : public LogKeyWindow {
    Q_OBJECT
public:
    static const Descriptor kDescriptor;
    WinCounties();
};
