#pragma once

// The spot and announcement list windows as the cluster terminal reaches them: the DX spot window
// with its WWV and announcement pages and its hidden spot record, the per-call windows, the WWV/WCY
// and announcement windows. Reaching a window creates it when it is not open.

#include "logbook/cluster/WinAnnCall.h"
#include "logbook/cluster/WinAnnDx.h"
#include "logbook/cluster/WinAnnText.h"
