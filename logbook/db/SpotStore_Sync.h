#pragma once

// A seam at the disk syncs of the spot store, for tests and benches that need a slow or a stalled
// disk: while a hook is set, connections to the store open through a file layer of the engine that
// runs the hook on the syncing thread before each sync the engine asks for, then syncs as the
// engine's own layer does. With no hook (the program's case) the engine's own layer is used and
// nothing of this runs. What is synced, and how often, stays the engine's and the store's choice.
#include <functional>
#include <string>

namespace SpotStoreSync {

// Sets the hook (empty: none). It runs on whichever thread syncs, so it must be safe to call from
// any; a hook that blocks holds that thread's sync until it returns.
void SetHook(std::function<void()> hook);

// The name of the file layer a new connection to the store opens with: empty for the engine's
// default while no hook is set.
std::string Vfs();

} // namespace SpotStoreSync
