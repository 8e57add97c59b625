// What the terminal does with the spot analysis of a received line: the pass itself runs without
// windows (SpotPipeline); here its sounds and speech are given, its pieces written to the DX list
// window, the main window or the terminal, and the spot entered into the lists, its per-call
// window, the band map and the spot database, and mailed and notified when it alerted.
#include "logbook/cluster/WinTerminal.h"

#include "common/platform/Clock.h"
#include "common/platform/ExternalActions.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_State.h"
#include "logbook/app/WinMain_Entry.h"
#include "logbook/cluster/AlertMail.h"
#include "logbook/cluster/ClusterText.h"
#include "logbook/cluster/SpotAnalysis.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/SpotOutput.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {


// The per-call window of a call: the first whose title is the call, else a new one.
WinAnnCall& callWindow(const QString& call) {
    for (WinAnnCall* w : WinAnnCall::Open())
        if (w->Title().compare(call, Qt::CaseInsensitive) == 0) return *w;
    return WinAnnCall::Create();
}

void enterCallWindow(const SpotAnalysis& a, const SpotRow& row) {
    WinAnnCall& w = callWindow(a.dxCall);
    w.setWindowTitle(a.dxCall);
    SpotRow own = row;
    own.tags[3] = a.callStatusColor;
    if (const int old = w.ListAnn.FindSame(own); old >= 0) w.ListAnn.rows.erase(w.ListAnn.rows.cbegin() + old);
    w.ListAnn.Enter(own);
    w.SpotAdded();
}

} // namespace

SpotOptions WinTerminal::spotOptions() const {
    SpotOptions o = SpotOutput::OptionsOf(*this);
    o.MarkForDxMarathon = MarkForDxMarathon;
    o.AnnounceDxMarathon = AnnounceDxMarathon;
    o.AnnounceDxMarathonPerBand = AnnounceDxMarathonPerBand;
    return o;
}

SpotEnvironment WinTerminal::spotEnvironment(bool hiddenList) const {
    SpotEnvironment env;
    env.localNow = Clock::now();
    App* app = App::instance();
    if (WinMain_State* w = MainWindow::State()) {
        env.UTCOffset = w->UTCOffset;
        env.SoundMode = w->SoundMode;
        env.MyLocator = w->MyLocator;
    }
    if (app) {
        env.DXGrid = &app->DXGrid;
        env.lotw = &LoTWUsers::of(app->LoTW_Users);
    }
    if (hiddenList) env.hiddenList = &WinAnnDx::Get().ListDx;
    return env;
}

bool WinTerminal::reachesSpotWindow(const QByteArray& line) const {
    // As the steps of a line's routing reach it: a spot while spots are shown, every WWV/WCY line
    // and announcement, and a show-DX reply line that is collected.
    if ((ShowDX && ClusterText::IsSpot(line)) || ClusterText::IsWWV(line) || ClusterText::IsAnn(line))
        return true;
    if (!ShowDX || !CollectorInit_ || ClusterText::LeadingNumber(line) < ClusterText::kShowDXFrom)
        return false;
    return SpotPipeline::AnalyseShowDX(ClusterText::Decode(line), spotOptions(), spotEnvironment(false), true)
        .collect;
}

void WinTerminal::CheckForDX(const QByteArray& line) {
    if (!ShowDX || !ClusterText::IsSpot(line)) return;
    const SpotOptions o = spotOptions();
    SpotAnalysis a = SpotPipeline::AnalyseDX(ClusterText::Decode(line), o, spotEnvironment(true));
    // Sounds and speech already given stay given, also for a spot a later filter drops.
    SpotOutput::Say(a);
    if (!a.shown()) return;
    SpotOutput::WriteLine(a);
    if (MainWindow::State())
        if (WinMain_Entry* entry = MainWindow::Get<WinMain_Entry>())
            for (const Piece& p : a.mainWindow)
                entry->AddText(p.text, p.colour);
    const SpotRow row = SpotOutput::EnterRows(a);
    if (SpotInExtraWindow && a.watchedCall) enterCallWindow(a, row);
    windows_.enterBandMap(a, a.utcNow, a.lineText);
    SpotOutput::SaveRecord(a);
    if (!a.alertRaised || (!UseEmailAlert && !UseGrowlAlert)) return;
    // After the line is done (reading the mail settings may wait for the credential store): the
    // mail first, then the notification.
    const QString to = eMailAddress, subject = a.alertText, body = a.spotText;
    const bool mail = UseEmailAlert, notify = UseGrowlAlert;
    QTimer::singleShot(0, this, [this, to, subject, body, mail, notify] {
        if (mail) alertMail().Send(to, subject, body);
        if (notify) GrowlId_ = ExternalActions::Growl_dx(subject, body, GrowlId_);
    });
}

void WinTerminal::CheckDX(const QByteArray& line) {
    const SpotOptions o = spotOptions();
    const bool collecting = ShowDX && CollectorInit_;
    SpotAnalysis a =
        SpotPipeline::AnalyseShowDX(ClusterText::Decode(line), o, spotEnvironment(false), collecting);
    AddPieces(a.terminal);
    if (!CollectorInit_) return;
    if (collecting) {
        TimerCollectorInit->start();
        if (!a.collect) return;
        App* app = App::instance();
        const bool open = app && app->WinDxAnnIsOpen && WinAnnDx::Exists();
        const SpotRow row = SpotPipeline::ListRow(a, true);
        if (open && WinAnnDx::Get().ListCollector.FindSame(row, true) >= 0) return;
        WinAnnDx& dx = WinAnnDx::Get();
        dx.ListCollector.Append(row);
        if (open) {
            dx.ListCollector.ScrollPosition = dx.ListCollector.ListCount() - 1;
            ShowSkimmer(a.rawLine, a.spotter, a.dxCall, a.qrg, a.modeName, a.spotDate);
        }
        if (a.band >= 1 && a.band <= 10) {
            SpotList& band = dx.ListBandCollector[size_t(a.band)];
            band.Append(SpotPipeline::BandRow(a, row));
            if (open) band.ScrollPosition = band.ListCount() - 1;
        }
        dx.Refresh();
        windows_.enterBandMap(a, a.spotDate, a.lineRest);
        if (a.watchedCall) enterCallWindow(a, row);
        return;
    }
    // Collecting without showing spots: the band map and the per-call windows only, at the time of
    // the analysis and without a spotter.
    windows_.enterBandMap(a, a.utcNow, a.lineRest);
    if (a.watchedCall) enterCallWindow(a, SpotPipeline::ListRow(a, true));
}

void WinTerminal::CloseLogSoon() {
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(1000);
        QObject::connect(timer, &QTimer::timeout, [] { SpotPipeline::EndOfLines(); });
    }
    timer->start();
}

AlertMail::Queue& WinTerminal::alertMail() {
    if (!alertMail_)
        alertMail_ = new AlertMail::Queue(
            SMTPsecure_, [this] { SMTPError = MailSentOkay = false; },
            [](const QString& text, bool ok) {
                WinAnnDx::Get().AddText(text + u'\n', ok ? QColor(0, 180, 0) : QColor(255, 10, 10));
            },
            this);
    return *alertMail_;
}
