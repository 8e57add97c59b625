#pragma once

#include <QString>

// One dated row of the prefix list, or of the full-call exception list (then `Pre` is the whole
// call). Dates are YYYY-MM-DD texts, compared as text, both ends inclusive.
struct Prefixtype {
    QString Pre;      // the prefix, or the whole call sign
    QString DXCC;     // key prefix of the entity it belongs to (a Country::DXCC)
    QString fromdate; // first day of validity
    QString todate;   // last day of validity

    friend bool operator==(const Prefixtype&, const Prefixtype&) = default;
};
