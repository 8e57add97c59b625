#pragma once

// Least stand-ins for what the QSO form reaches in subsystems still being built: the transceiver
// commands, the band map, the spot database, the look-ups, the map, CW, digital-mode and award
// windows, media attachments and speech. While tests trace (StandIns::tracing), each records what it
// was asked (EntryStandIns::state()), so the form's behaviour is tested now; each block steps aside
// when its real header exists.

#include "QSO.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class QTextToSpeech;

// ---- Speech ------------------------------------------------------------------------------------------
// Everything the logbook says goes through one speaker: the system's speech for real, a recording
// one in tests.
class EntrySpeech {
public:
    virtual ~EntrySpeech() = default;
    virtual void say(const QString& text) = 0;
    // The speaker in use: the installed one, else the system's speech.
    static EntrySpeech& current();
    // nullptr returns to the system's speech.
    static void install(EntrySpeech* speaker);
};

// The system's speech through QTextToSpeech; the engine is chosen by name, since an engine left to
// Qt's default may be none at all.
class SystemSpeech final : public EntrySpeech {
public:
    SystemSpeech();
    ~SystemSpeech() override;
    void say(const QString& text) override;

private:
    std::unique_ptr<QTextToSpeech> tts_;
};

// Keeps every sentence instead of speaking it.
class RecordingSpeech final : public EntrySpeech {
public:
    QStringList said;
    void say(const QString& text) override { said << text; }
};

#if !__has_include("Talk.h")
namespace Talk {
// Speaks the call spelt with the phonetic alphabet, then ", " and the text.
void Announce(const QString& call, const QString& text);
// The sentence Announce speaks.
QString AnnounceText(const QString& call, const QString& text);
} // namespace Talk
#endif

#if !__has_include("TRCVR.h")
namespace TRCVR {
extern int TRXType2;
void SetVFOA(double kHz);
void SetMode(const QString& mode);
} // namespace TRCVR
#endif

#if !__has_include("DXSpots.h")
namespace DXSpots {
QStringList SearchForQSLInfoInSpots(const QString& call);
QStringList SearchForIotaInfoInSpots(const QString& call);
} // namespace DXSpots
#endif

#if !__has_include("UCSDB.h")
namespace UCSDB {
QSO Query(QSO qso);
}
#endif

#if !__has_include("QRZ.h")
namespace QRZ {
extern QString UserName, Password;
void GetStationData(const QString& call);
} // namespace QRZ
#endif

#if !__has_include("HamQTH.h")
namespace HamQTH {
void GetStationData(const QString& call);
}
#endif

// ---- Windows of later subsystems, as far as the form reaches them -------------------------------------
namespace EntryWindows {
// Master band map: the band it shows (creating it on first use), its marker and its scale.
int BandMapXBand();
void BandMapDrawTRX();
void BandMapDrawScale(int xband);
// World-map window: station marker and great-circle path.
void MapDrawStation(const QString& locator);
void MapDrawPath(const QString& from, const QString& to);
// Call fields of the CW keyer and the contest runner windows, and the keyer window's visibility.
QString CWTextCall();
void SetCWTextCall(const QString& call);
QString CWRunnerTextCall();
void SetCWRunnerTextCall(const QString& call);
void ShowCW(bool show);
// Digital-mode window set up for the current mode.
void RTTYInit();
// The media window's movie player given a dropped movie.
void MediaPlayMovie(const QString& file);
// Look-up views opened by the call check.
void OpenLookupWindow(const QString& which);
// The US states award list (rows "Name, XX").
int StatesRowCount();
QString StatesRow(int row);
void SetStatesRowSelected(int row, bool selected);
void SetStatesTopRow(int row);
} // namespace EntryWindows

// Media attachments of a call (table `data` of the log file), while the media store is absent.
#if !__has_include("../media/DBModul_Media.h")
#define TALVOR_MEDIA_STANDIN 1
namespace DBModul {
bool MediaDataAvailable(const QString& call);
void SaveMedia(const QString& call, const QString& type, const QString& file, const QString& text);
void FillMediaBox(const QString& call);
} // namespace DBModul
#endif

// ---- What the stand-ins were asked, and what they answer ---------------------------------------------
namespace EntryStandIns {

struct UcsdbEntry {
    QString manager, iota, from, to; // dates YYYY-MM-DD
};

struct State {
    // Every request in order: "TRCVR.SetVFOA 14025", "WinBandMap.DrawScale 5", ...
    QStringList calls;
    // Band map: the band it shows. Whether it exists is AppStandins::bandMapExists.
    int bandMapXBand = 0;
    // CW keyer and contest runner windows.
    QString cwTextCall, cwRunnerTextCall;
    bool cwVisible = true;
    // US states award list: "Name, XX" per row; which rows are selected; the first one shown.
    QStringList statesRows;
    QList<bool> statesSelected;
    int statesTopRow = -1;
    // Spot database answers by call.
    std::map<QString, QStringList> spotManagers, spotIotas;
    // QSL-manager database entries by call.
    std::map<QString, UcsdbEntry> ucsdb;
    // The own UTC date the QSL-manager database compares with (empty: today).
    QString ucsdbToday;
};
State& state();
void reset();
void record(const QString& what);

} // namespace EntryStandIns
