// Least stand-ins for the services the QSO form calls in subsystems still being built; see
// Standins_Entry.h.
#include "Standins_Entry.h"

#include "DBModul.h"
#include "Notifier.h"
#include "Standins_App.h"
#include "Stringfunktionen.h"
#include "WinMain.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTextToSpeech>

// ---- Speech ------------------------------------------------------------------------------------------

namespace {
EntrySpeech* installedSpeech = nullptr;
} // namespace

EntrySpeech& EntrySpeech::current() {
    if (installedSpeech) return *installedSpeech;
    static SystemSpeech system;
    return system;
}

void EntrySpeech::install(EntrySpeech* speaker) {
    installedSpeech = speaker;
}

SystemSpeech::SystemSpeech() = default;
SystemSpeech::~SystemSpeech() = default;

void SystemSpeech::say(const QString& text) {
    if (!tts_) {
        // Speech Dispatcher first (the desktop's own voice), then flite, which needs no daemon.
        const QStringList engines = QTextToSpeech::availableEngines();
        QString engine;
        for (const char* name : {"speechd", "flite"})
            if (engines.contains(QLatin1String(name))) {
                engine = QLatin1String(name);
                break;
            }
        if (engine.isEmpty() && !engines.isEmpty()) engine = engines.first();
        if (engine.isEmpty()) return;
        tts_ = std::make_unique<QTextToSpeech>(engine);
    }
    if (tts_->state() == QTextToSpeech::Error) return;
    tts_->say(text);
}

#if !__has_include("Talk.h")
namespace Talk {

QString AnnounceText(const QString& call, const QString& text) {
    static const char* const words[26] = {
        "Alpha",   "Bravo", "Charlie", "Delta",  "Echo",     "Foxtrot", "Golf",   "Hotel",  "India",
        "Juliett", "Kilo",  "Lima",    "Mike",   "November", "Oscar",   "Papa",   "Quebec", "Romeo",
        "Sierra",  "Tango", "Uniform", "Victor", "Whiskey",  "X-ray",   "Yankee", "Zulu"};
    QString s;
    for (const QChar c : call.toUpper()) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            s += QLatin1String(words[c.unicode() - 'A']) + QLatin1Char(' ');
        else if (c == QLatin1Char('/'))
            s += QStringLiteral("slash ");
        else if (c.isDigit() && c.unicode() < 128)
            s += c + QLatin1Char(' ');
    }
    return s + QStringLiteral(", ") + text;
}

void Announce(const QString& call, const QString& text) {
    EntrySpeech::current().say(AnnounceText(call, text));
}

} // namespace Talk
#endif

// ---- Transceiver ---------------------------------------------------------------------------------------

#if !__has_include("TRCVR.h")
namespace TRCVR {
// TRXType2 lives with the application object's stand-ins.
void SetVFOA(double kHz) {
    EntryStandIns::record(QStringLiteral("TRCVR.SetVFOA ") + QString::number(kHz, 'g', 12));
}
void SetMode(const QString& mode) {
    if (mode.isEmpty()) return;
    EntryStandIns::record(QStringLiteral("TRCVR.SetMode ") + mode);
}
} // namespace TRCVR
#endif

// ---- Spot database, QSL-manager database, look-ups -------------------------------------------------------

#if !__has_include("DXSpots.h")
namespace DXSpots {
QStringList SearchForQSLInfoInSpots(const QString& call) {
    EntryStandIns::record(QStringLiteral("DXSpots.SearchForQSLInfoInSpots ") + call);
    if (call.size() <= 2) return {};
    const auto& m = EntryStandIns::state().spotManagers;
    const auto it = m.find(call);
    return it == m.end() ? QStringList() : it->second;
}
QStringList SearchForIotaInfoInSpots(const QString& call) {
    EntryStandIns::record(QStringLiteral("DXSpots.SearchForIotaInfoInSpots ") + call);
    if (call.size() <= 2) return {};
    const auto& m = EntryStandIns::state().spotIotas;
    const auto it = m.find(call);
    return it == m.end() ? QStringList() : it->second;
}
} // namespace DXSpots
#endif

#if !__has_include("UCSDB.h")
namespace UCSDB {
QSO Query(QSO qso) {
    EntryStandIns::record(QStringLiteral("UCSDB.Query ") + qso.Callsign);
    const auto& m = EntryStandIns::state().ucsdb;
    const auto it = m.find(qso.Callsign);
    if (it == m.end()) return qso;
    const EntryStandIns::UcsdbEntry& e = it->second;
    qso.Manager = e.manager;
    qso.Iota = e.iota;
    qso.note = QStringLiteral("QRV: ") + Stringfunktionen::LogDate(e.from + QStringLiteral(" 00:00:00")) +
               QStringLiteral("  -  ") + Stringfunktionen::LogDate(e.to + QStringLiteral(" 00:00:00"));
    QString today = EntryStandIns::state().ucsdbToday;
    if (today.isEmpty()) today = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    if (e.from <= today && today <= e.to) qso.id = 1;
    return qso;
}
} // namespace UCSDB
#endif

#if !__has_include("QRZ.h")
namespace QRZ {
QString UserName, Password;
void GetStationData(const QString& call) {
    EntryStandIns::record(QStringLiteral("QRZ.GetStationData ") + call.trimmed().toUpper());
}
} // namespace QRZ
#endif

#if !__has_include("HamQTH.h")
namespace HamQTH {
void GetStationData(const QString& call) {
    EntryStandIns::record(QStringLiteral("HamQTH.GetStationData ") + call.trimmed().toUpper());
}
} // namespace HamQTH
#endif

// ---- Media attachments
// -------------------------------------------------------------------------------------

// Compiled only while the media store's header is absent. Ordinary definitions, not weak ones: in a
// static library a weak stand-in would silently keep the store's own definition out whenever
// nothing else pulls its object in, while a second ordinary definition fails the link.
#ifdef TALVOR_MEDIA_STANDIN
namespace DBModul {
bool MediaDataAvailable(const QString& call) {
    if (!DBase()) return false;
    const std::optional<RecordSet> rows =
        Query(QStringLiteral("select count(*) from data where callsign=?"), Values{call});
    if (DBase()) DBase()->Close();
    return rows && !rows->empty() && rows->integer(0, 0) > 0;
}
// Stores for real, so a drop in the running program is kept and told.
void SaveMedia(const QString& call, const QString& type, const QString& file, const QString& text) {
    EntryStandIns::record(QStringLiteral("DBModul.SaveMedia %1|%2|%3|%4").arg(call, type, file, text));
    QString name;
    QVariant data;
    if (!file.isEmpty()) {
        name = QFileInfo(file).fileName();
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) data = f.readAll();
    } else if (!text.isEmpty()) {
        name = QStringLiteral("TextClip");
        data = text;
    } else {
        return;
    }
    bool stored = false;
    if (data.isValid() && DBase() && OpenDB()) {
        const WinMain* w = theApp().mainWindow();
        const QDateTime now = w ? w->UtcNow() : QDateTime::currentDateTimeUtc();
        LogDatabase* db = DBase();
        stored =
            db->SQLExecute(
                QStringLiteral("insert into data(callsign, name, type, datetime, data) values(?,?,?,?,?)"),
                Values{call, name, type, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), data}) &&
            db->Commit();
        if (!stored) db->Rollback();
        db->Close();
    }
    MsgBox((stored ? Localisations::Msg_FileAdded() : Localisations::Msg_FileNotAdded()) + QLatin1Char(' ') +
           name);
}
void FillMediaBox(const QString& call) {
    EntryStandIns::record(QStringLiteral("DBModul.FillMediaBox ") + call);
}
} // namespace DBModul
#endif

// ---- Windows of later subsystems
// ---------------------------------------------------------------------------

namespace EntryWindows {
int BandMapXBand() {
    if (!AppStandins::bandMapExists) {
        AppStandins::bandMapExists = true; // created hidden
        EntryStandIns::record(QStringLiteral("WinBandMap created"));
    }
    return EntryStandIns::state().bandMapXBand;
}
void BandMapDrawTRX() {
    EntryStandIns::record(QStringLiteral("WinBandMap.DrawTRX"));
}
void BandMapDrawScale(int xband) {
    EntryStandIns::state().bandMapXBand = xband;
    EntryStandIns::record(QStringLiteral("WinBandMap.DrawScale %1").arg(xband));
}
void MapDrawStation(const QString& locator) {
    EntryStandIns::record(QStringLiteral("WinMap.DrawStation ") + locator);
}
void MapDrawPath(const QString& from, const QString& to) {
    EntryStandIns::record(QStringLiteral("WinMap.DrawPath %1 %2").arg(from, to));
}
QString CWTextCall() {
    return EntryStandIns::state().cwTextCall;
}
void SetCWTextCall(const QString& call) {
    EntryStandIns::state().cwTextCall = call;
    EntryStandIns::record(QStringLiteral("WinCW.TextCall ") + call);
}
QString CWRunnerTextCall() {
    return EntryStandIns::state().cwRunnerTextCall;
}
void SetCWRunnerTextCall(const QString& call) {
    EntryStandIns::state().cwRunnerTextCall = call;
    EntryStandIns::record(QStringLiteral("WinCWrunner.TextCall ") + call);
}
void ShowCW(bool show) {
    EntryStandIns::state().cwVisible = show;
    EntryStandIns::record(show ? QStringLiteral("WinCW shown") : QStringLiteral("WinCW hidden"));
}
void RTTYInit() {
    EntryStandIns::record(QStringLiteral("WinRTTY.RTTYInit"));
}
void MediaPlayMovie(const QString& file) {
    EntryStandIns::record(QStringLiteral("WinMedia.MoviePlayer1 ") + file);
}
void OpenLookupWindow(const QString& which) {
    if (bool* flag = AppStandins::openFlag(which)) *flag = true;
    EntryStandIns::record(which + QStringLiteral(" opened"));
}
int StatesRowCount() {
    return int(EntryStandIns::state().statesRows.size());
}
QString StatesRow(int row) {
    return EntryStandIns::state().statesRows.value(row);
}
void SetStatesRowSelected(int row, bool selected) {
    EntryStandIns::State& s = EntryStandIns::state();
    while (s.statesSelected.size() < s.statesRows.size())
        s.statesSelected << false;
    if (row >= 0 && row < s.statesSelected.size()) s.statesSelected[row] = selected;
}
void SetStatesTopRow(int row) {
    EntryStandIns::state().statesTopRow = row;
}
} // namespace EntryWindows

// ---- Main-window operations of other subsystems
// ------------------------------------------------------------

// Compiled only while the rig ports' source is absent; an ordinary definition for the reason given
// at the media stand-ins.
#if !__has_include("../rig/WinMain_RigPorts.cpp")
bool WinMain::CheckFKeys() {
    const QString mode = EditMode->text();
    const bool rtty = mode.compare(QLatin1String("RTTY"), Qt::CaseInsensitive) == 0;
    const bool psk = mode.contains(QLatin1String("PSK"), Qt::CaseInsensitive);
    const StandInWindows& rt = standInWindows();
    if (!theApp().WinRTTYisOpen || !((rtty && rt.RTTYInterface > 0) || (psk && rt.PSKInterface > 0)))
        return false;
    for (int n = 1; n <= 8; ++n)
        if (functionKeyDown && functionKeyDown(n)) {
            EntryStandIns::record(QStringLiteral("WinRTTY.SendMemory %1").arg(n));
            return true;
        }
    return false;
}
#endif

// ---- Records
// -----------------------------------------------------------------------------------------------

namespace EntryStandIns {
State& state() {
    static State s;
    return s;
}
void reset() {
    state() = State{};
}
void record(const QString& what) {
    // Only while tests trace: in the running program the list would grow with every keystroke.
    if (StandIns::tracing) state().calls << what;
}
} // namespace EntryStandIns
