#pragma once

// The main window's narrow face. Subsystems outside logbook/app reach the main window through this
// header, not through WinMain.h: verbs for what they want done to the QSO form, the log list and
// the frame, the shared state (WinMain_State.h, included by its readers) and, by its class, the one
// part of the window they serve (its own header included beside this one). Each is null, or does
// nothing, while no main window exists, so a caller checks once and never crashes between windows.
// The header includes neither the form nor the state, so a change of either recompiles only the
// files that use it.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QColor;
class QMainWindow;
class HttpTransfer;
class QUrl;
class MainWindowFace;
class WinMain;
class WinMain_State;
class WinMain_Entry;

namespace MainWindow {

// The controls and the state (MainWindowFace.h); the state alone (WinMain_State.h); the window as
// a widget; null while no window exists.
MainWindowFace* Face();
WinMain_State* State();
QMainWindow* Widget();
// The window itself, for the few callers that need the whole of it (they include WinMain.h).
WinMain* Window();

// One part of the window by its class (WinMain_RigPorts, WinMain_Online, WinMain_Entry, ...); null
// while no window exists. The caller includes the part's own header.
template <class Part> Part* Get();

// ---- What the subsystems start on the window, or read of its parts --------------------------------
// Here rather than through the parts' headers, so a subsystem that only starts these sees no part.
// Each does nothing (or answers 0, false) while no window exists.

// The entry part: the call field left as on the operator's Tab (the call analysis runs), the spoken
// check whether the call is new, the form emptied; of the window behind `window`, or the program's.
void CallFieldLeft(MainWindowFace& window);
void CheckIfNew(MainWindowFace& window);
void ClearForm(MainWindowFace& window);
// The entry part of the window behind `window`, for its verbs (take a call, a frequency, a mode).
WinMain_Entry& EntryOf(MainWindowFace& window);
void CallFieldLeft();
void CheckIfNew();
// The frame: a menu item's mark; the colours of the settings applied to the window again.
bool Mark(const QString& item);
void SetColours();
// The rig part: a command to transceiver 1; the frequency last read from it, in kHz.
void TRXWrite(const QByteArray& command);
double TrxQRG();
// The save part: where a saved QSO takes the digital-mode window's receive frequency from (an
// empty function: from nowhere).
void SetReceiveQRGSource(std::function<QString()> source);
// The frame's own network check (tests and benches set one); nothing while no window, or no check,
// exists.
std::optional<bool> NetworkAvailable();
// The own station and the clock as the window holds them: the own call and locator (empty), the
// minutes the clock's time zone is off UTC (0) and the sound setting (0) while no window exists.
QString MyCall();
QString MyLocator();
int UTCOffset();
int SoundMode();
// A number as the form's fields read it: leading blanks, then digits with one point; 0 for none.
double ValueOf(const QString& text);

// ---- The QSO form: what the other windows read of it and do to it ----------------------------------
// Each reads as empty (or does nothing) while no window exists.

// The form's text fields by what they hold.
enum class Field { Call, Name, QTH, State, CQ, ITU, Locator, Iota, Manager, Note, RSTTX, RSTRX, Mode, QRG };
QString FieldText(Field field);
// The field of the window behind `window` (a window a link was handed), not the program's.
QString FieldText(MainWindowFace& window, Field field);
void SetFieldText(Field field, const QString& text);
void FocusField(Field field);
// The call field becomes the field the program's keys go to (App.ActiveField).
void MakeCallFieldActive();
// The save button pressed, as the operator presses it.
void PressSave();
// The form emptied after a confirmation window filled it: the station's fields, their hints and
// the context menus' lists, the focus in the call field.
void EmptyQSOForm();
// The looked-up fields emptied before another call is put in (the call itself stays).
void EmptyLookedUpFields();
// The county hint under the state field, shown with its text in the look-up's blue.
void ShowCounty(const QString& text);
// The country line: its status, prefix and summary; the feed's line (the second info label).
void ShowCountryStatus(const QString& status, const QString& prefix, const QString& summary);
void SetFeedStatus(const QString& text);
// The edit label saying that the log list shows a search, in the given colour.
void ShowSearchMode(const QColor& colour);
// The date field's hint ("DD-MM-YYYY") and its mask ("99-99-9999"); nothing while no window.
std::optional<std::pair<QString, QString>> DateHintAndMask();
void SetDateHintAndMask(const QString& hint, const QString& mask);
// The mode menu's items; the mode menu and the log list's mode filter ("All" first) filled anew.
QStringList ModeMenu();
void SetModeMenus(const QStringList& modes);

// ---- The log list ---------------------------------------------------------------------------------
// The log ids of the selected rows, in the list's order; the selection emptied; the focus given.
QList<qint64> SelectedLogIds();
// The selected rows' cells of the given columns (DBModul::LogColumn), one list per row in the
// list's order; nothing while no window.
QList<QStringList> SelectedLogCells(const QList<int>& columns);
void ClearLogSelection();
void FocusLogList();

// ---- The frame: clock, transceiver buttons, links, the digital-mode text ----------------------------
void SetClockInterval(int ms);
// A transceiver button's caption (1 or 2); nothing while no window.
std::optional<QString> TrxCaption(int trx);
void SetTrxCaption(int trx, const QString& caption);
// Whether transceiver 1 is the one in use (also while no window exists).
bool Trx1Active();
// A transceiver's poll interval; its polling stopped and its port closed.
void SetTrxPollInterval(int trx, int ms);
void StopTransceiver(int trx);
// A transceiver's polling on (repeating; already running, it keeps its period and phase) or off.
void PollTrx(int trx, bool on);
// The K3's keyer-buffer question: stopped; or, while it repeats, its period counted from now.
void StopK3KeyAsk();
void RenewK3KeyAsk();
// A modem line of transceiver 1's port (RTS, else DTR) keyed; false while the port is closed.
bool KeyTrx1Line(bool rts, bool on);
// The router link: whether it is up, and a line sent over it.
bool RouterConnected();
bool SendToRouter(const QByteArray& line);
// fldigi's log checked periodically, or no longer.
void CheckFldigiLog(bool on);
// fldigi's XML-RPC link of the window behind `window`: a call posted (FLdigi::Post, the window's),
// its answer carried into the form when it comes; its frequency asked periodically, or no longer;
// while it is asked, the next question a full period from now.
HttpTransfer* PostToFldigi(MainWindowFace& window, const QUrl& url, const QByteArray& body, const QString& method,
                           const QList<QPair<QByteArray, QByteArray>>& headers);
void ReadFldigiQRG(MainWindowFace& window, bool on);
void RenewFldigiReadQRG(MainWindowFace& window);
// The digital-mode window's text in the main window: its button shown (on a window wide enough);
// the text and the button put away at the window's close; the text emptied; text added in a colour
// while the text shows.
void ShowDigitalButton();
void CloseDigitalText();
void ClearDigitalText();
// The DX area beside the form emptied.
void ClearDXText();
void AddDigitalText(const QString& text, const QColor& colour);

} // namespace MainWindow
