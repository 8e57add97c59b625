#pragma once

namespace cartelle {

// The editor's run, from its start to its end, once the application object exists (main makes it):
// the quit signals, the single instance, the window and its start-up, the event loop. SIGTERM,
// SIGHUP and Ctrl+C quit as the Quit command does, by closing the main window; with unsaved lists
// the window keeps them in a copy instead of asking (see WinMain::Event_CancelClose). The editor
// runs once per user: a second start brings the running one to the front and ends. The program's
// exit code.
int RunProgram();

} // namespace cartelle
