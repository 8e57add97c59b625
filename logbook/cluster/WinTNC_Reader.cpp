// What the TNC sends: read in slices so the window keeps answering during a burst, assembled into
// lines (TncReader), each line offered to the spot, announcement and WWV analyses while the turn's
// time lasts, and the text shown in the selected channel's input area.
#include "logbook/cluster/WinTNC.h"

#include "logbook/app/App.h"
#include "logbook/cluster/ClusterText.h"
#include "logbook/cluster/SpotAnalysis.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/WinAnnText.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <QSerialPort>
#include <QTimer>

#include <utility>

namespace {

// One turn of the event loop reads and analyses at most this long, reading in slices of this size.
constexpr qint64 kSlice = 8192;
constexpr qint64 kBudgetMs = 30;

// The kinds of announcement line the window passes on, and where each goes.
struct Kind {
    bool (*recognise)(const QByteArray&);
    void (*window)(const QString&);
    QString WinAnnDx::*text;
};
const Kind kWWV{&ClusterText::IsWWV, &WinAnnWWV::AddText, &WinAnnDx::TextWWV};
const Kind kAnn{&ClusterText::IsAnn, &WinAnnAnn::AddText, &WinAnnDx::TextAnn};

// A new line of the kind goes to its own window when switched on and to its page of the DX
// announcement window always; a repeat of a recent one goes nowhere. The packet terminal marks no
// page unread: that is the telnet terminal's.
void pass(const Kind& k, RepeatHistory& history, bool on, const QByteArray& line) {
    if (!k.recognise(line)) return;
    QString text = ClusterText::Decode(line);
    if (history.Seen(text)) return;
    text.replace(u'\r', u'\n');
    if (on) k.window(text);
    WinAnnDx& dx = WinAnnDx::Get();
    dx.*k.text += text;
    dx.Refresh();
}

} // namespace

void WinTNC::TNC_DataAvailable() {
    App* app = App::instance();
    // While another window works on the log the bytes wait in the port's buffer.
    if (app && app->DoNotUseDB) return;
    ReadTNC();
}

void WinTNC::ReadTNC() {
    App* app = App::instance();
    if (!app || !app->WinMainIsOpen || !TNC || !TNC->isOpen()) return;
    // While a window is built the bytes wait in the port; the build takes the reading up again.
    if (reading_ || windows_.busy()) return;
    const QScopedValueRollback reading(reading_, true);
    QElapsedTimer turn;
    turn.start();
    QByteArray shown;
    routeLines(turn);
    while (lines_.empty() && !windows_.busy() && TNC->bytesAvailable() > 0 && turn.elapsed() < kBudgetMs) {
        reader_.feed(TNC->read(kSlice), shown);
        routeLines(turn);
    }
    // The analyses keep the log connected through the turn; it is closed after it.
    SpotPipeline::EndOfLines();
    if (!shown.isEmpty()) EditIn(index)->append(TncReader::Shown(shown));
    // The rest in the next turn, after the events that waited.
    if (!windows_.busy() && (!lines_.empty() || TNC->bytesAvailable() > 0)) readSoon();
}

void WinTNC::routeLines(const QElapsedTimer& turn) {
    while (!lines_.empty() && !windows_.busy() && turn.elapsed() < kBudgetMs) {
        if (windows_.holdForSpotWindow([this] { return reachesSpotWindow(lines_.front()); })) return;
        const QByteArray line = std::move(lines_.front());
        lines_.pop_front();
        CheckForDX(line);
        CheckForAnn(line);
        CheckForWWV(line);
    }
}

bool WinTNC::reachesSpotWindow(const QByteArray& line) const {
    // As the analyses reach it: a spot while spots are shown, a bulletin and an announcement, each
    // unless its history holds it.
    const QString text = ClusterText::Decode(line);
    return (ShowDX && ClusterText::IsSpot(line) && !DxMsgHistory.Holds(text)) ||
           (ClusterText::IsAnn(line) && !AnnMsgHistory.Holds(text)) ||
           (ClusterText::IsWWV(line) && !WWVmsgHistory.Holds(text));
}

void WinTNC::readSoon() {
    if (readScheduled_) return;
    readScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        readScheduled_ = false;
        TNC_DataAvailable();
    });
}

void WinTNC::CheckForAnn(const QByteArray& line) {
    pass(kAnn, AnnMsgHistory, ShowAnn, line);
}

void WinTNC::CheckForWWV(const QByteArray& line) {
    pass(kWWV, WWVmsgHistory, ShowWWV, line);
}
