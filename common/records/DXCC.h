#pragma once

#include <QString>

// The country module: country tables, call-sign resolution, band and mode numbering.
namespace DXCC {

// The WPX prefix of a call (K1ABC -> K1, K1ABC/4 -> K4, DL/K1ABC -> DL0). Pure; the call is used as
// passed in, letter case included.
QString GetPrefix(const QString& call);

} // namespace DXCC
