#pragma once

// Upkeep of the derived columns of the open log, run at every opening of a log:
//  - the country keys follow the country data: the entity number (`dxccadif`) is the stable
//    identity, the key prefix (`dxcc`) of the cache and of the QSOs is re-derived from it;
//  - QSOs without a prefix (NULL or empty) get the prefix of their call, so a fill that was cut off
//    is finished at the next opening.
namespace DBModul {

void CheckDxccChanges();
void CalcAllMissingPrefixes();

} // namespace DBModul
