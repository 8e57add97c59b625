#pragma once
// The band-map entry rule lives in the cluster core (it knows no window); this name forwards there
// for code written before the move.
#include "logbook/cluster/BandMapEntry.h"
