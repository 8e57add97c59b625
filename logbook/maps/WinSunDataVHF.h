#pragma once

// The VHF solar-data window and the banner snippet it shows.

#include <QString>

namespace WinSunDataVHF {

extern bool open;
extern QString link;
void reset();

} // namespace WinSunDataVHF
