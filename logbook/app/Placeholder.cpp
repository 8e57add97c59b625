// The logbook's window library gathers its sources from several folders; this file keeps it
// non-empty until the main window lands.
namespace talvor_windows_placeholder {}
