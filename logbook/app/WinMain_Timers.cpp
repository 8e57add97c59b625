// The main window's timers: fldigi pacing, the clock, the own sun times, the start-up downloads;
// and the window's colours with the heading arrow.
#include "logbook/app/WinMain.h"

#include "common/platform/LocalLink.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "logbook/app/Windows.h"
#include "logbook/operating/FLdigi.h"

#include <QNetworkInformation>
#include <QPainter>
#include <QRegularExpression>
#include <QTimeZone>

// ---- fldigi and cocoaModem ----------------------------------------------------------------------

void WinMain_Frame::HTTPRPC_PageReceived(int status, const QByteArray& content) {
    const Notifier::Unattended unattended;
    if (status == 200) FLdigi::ParseData(w(), content);
}

void WinMain_Frame::TimerFldigi_Action() {
    FLdigi::SendTimedCommand(w());
}

void WinMain_Frame::TimerCheckFlDigiLog_Action() {
    // The same check as the menu's, but on its own: what it reports must not take the keyboard.
    const Notifier::Unattended unattended;
    FLdigi::CheckForNewQso();
}

void WinMain_Frame::TimerFldigiReadQRG_Action() {
    // A question still waiting is not asked twice, so a late sender tick never lets the polling
    // grow the queue; and the pair goes in whole or waits for the next tick, so that the questions
    // keep their turns however late the sender is.
    if (FLdigi::FldigiCommand.contains(QLatin1String("AskForQRG")) ||
        FLdigi::FldigiCommand.contains(QLatin1String("AskForMode")))
        return;
    FLdigi::FldigiCommand << QStringLiteral("AskForQRG") << QStringLiteral("AskForMode");
}

bool WinMain_Frame::menu_FldigiSendData_Action() {
    FLdigi::FldigiCommand.append(QStringLiteral("SendCallsign"));
    return true;
}

bool WinMain_Frame::menu_cMSendData_Action() {
    setMark("cMSendData", !mark("cMSendData"));
    if (mark("cMSendData")) ExternalActions::RunScript("SetQsoDetails", {EditCall->text(), EditName->text()});
    return true;
}

// ---- Clock ------------------------------------------------------------------------------------------

void WinMain_Frame::TimerClock_Action() {
    const QDateTime local = now();
    if (w().AutoUTC) w().UTCOffset = local.offsetFromUtc() / 60;
    if (w().QSOedit) return;
    TimerClock->setInterval(10000);
    // The wall clock read as UTC and moved back by the offset: no local time is ever built.
    const QDateTime utc = QDateTime(local.date(), local.time(), Qt::UTC).addSecs(-qint64(w().UTCOffset) * 60);
    const int mode = PopupDate->currentIndex();
    if (!(mode == 1 || (mode == 2 && EditCall->text().isEmpty()) || mode == 3)) return;
    const QString text = w().DateFieldText(utc.date());
    if (!text.isEmpty() && EditDate->text() != text) EditDate->setText(text);
    EditTime->setText(utc.time().toString("HHmm"));
}

// ---- Own sun times ----------------------------------------------------------------------------------

void WinMain_Frame::CalcMySun() {
    const QDateTime local = now();
    const QDateTime d = QDateTime(local.date(), local.time(), Qt::UTC).addSecs(-qint64(w().UTCOffset) * 60);
    const double a = w().TwilightHoehe, s = -0.8333333333;
    QString t = "My SR: " + Calculations::CalcSunRise(w().MyLocator, d, a) + "-" +
                Calculations::CalcSunRise(w().MyLocator, d, s) +
                "   My SS: " + Calculations::CalcSunSet(w().MyLocator, d, s) + "-" +
                Calculations::CalcSunSet(w().MyLocator, d, a);
    if (w().TwilightHoehe == -6)
        t += " (civil)";
    else if (w().TwilightHoehe == -12)
        t += " (nautical)";
    else if (w().TwilightHoehe == -18)
        t += " (astronomical)";
    StaticMySun->setText(t);
    CheckMySun();
}

namespace {

// Minutes after midnight of a "HHMMz" time; -1 for anything else ("----", "++++").
int minutesOf(const QString& t) {
    static const QRegularExpression re(QStringLiteral("^([0-2][0-9])([0-5][0-9])z$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(t);
    return m.hasMatch() ? m.captured(1).toInt() * 60 + m.captured(2).toInt() : -1;
}

// Whether `now` lies in the twilight from `from` to `to`, also when it runs over midnight.
bool within(int now, int from, int to) {
    if (from < 0 || to < 0) return false;
    return from <= to ? (from <= now && now <= to) : (now >= from || now <= to);
}

} // namespace

void WinMain_Frame::CheckMySun() {
    const QDateTime local = now();
    const QTime utc =
        QDateTime(local.date(), local.time(), Qt::UTC).addSecs(-qint64(w().UTCOffset) * 60).time();
    const int n = utc.hour() * 60 + utc.minute();
    static const QRegularExpression line(QStringLiteral("^My SR: (\\S+)-(\\S+)   My SS: (\\S+)-(\\S+)"));
    const auto m = line.match(StaticMySun->text());
    bool twilight = false;
    if (m.hasMatch())
        twilight = within(n, minutesOf(m.captured(1)), minutesOf(m.captured(2))) ||
                   within(n, minutesOf(m.captured(3)), minutesOf(m.captured(4)));
    QPalette p = StaticMySun->palette();
    p.setColor(QPalette::WindowText, twilight ? theApp().EditColour : theApp().WindowTextColour);
    StaticMySun->setPalette(p);
}

void WinMain_Frame::CanDir_Paint(QPainter& g) {
    QImage pic(10, 20, QImage::Format_ARGB32);
    pic.fill(theApp().WinBGColour);
    {
        QPainter p(&pic);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(theApp().PointerColour);
        const QPoint tri[3] = {{5, 0}, {0, 20}, {10, 20}};
        p.drawPolygon(tri, 3);
    }
    // White pixels become transparent.
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            if ((pic.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) pic.setPixel(x, y, 0);
    g.save();
    g.translate(10, 12);
    g.rotate(w().hdg);
    g.drawImage(QPoint(-5, -10), pic);
    g.restore();
}

// ---- Start-up downloads -------------------------------------------------------------------------------

void WinMain_Frame::TimerInit_Action() {
    if (!networkAvailable()) {
        return;
    }
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    if (prefs.root->GetBoolean("AutoLoTWDL", false)) Windows::Show(QStringLiteral("WinLotWin"));
    if (prefs.root->GetBoolean("AutoeQSLDL", false)) Windows::Show(QStringLiteral("WineQSLin"));
}

// ---- Colours --------------------------------------------------------------------------------------------

void WinMain_Frame::SetColours() {
    const App& a = theApp();
    auto text = [](QWidget* w, const QColor& c) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::Text, c);
        w->setPalette(p);
    };
    QPalette wp = w().centralWidget()->palette();
    wp.setColor(QPalette::Window, a.WinBGColour);
    w().centralWidget()->setPalette(wp);
    w().centralWidget()->setAutoFillBackground(true);

    for (QObject* o : w().centralWidget()->children()) {
        if (auto* e = qobject_cast<QLineEdit*>(o)) {
            QPalette p = e->palette();
            p.setColor(QPalette::Base, a.EditFieldBGColour);
            p.setColor(QPalette::Text, a.EditTextColour);
            e->setPalette(p);
        } else if (auto* l = qobject_cast<QLabel*>(o)) {
            text(l, a.RectTextColor);
        }
    }
    text(StaticStatistic, a.WindowTextColour);
    text(StaticMySun, a.WindowTextColour);
    for (QLabel* l :
         {StaticDXCCInfo1, StaticModeInfo, StaticCall, StaticLoTWUser, StaticData, StaticCallModeInfo})
        text(l, a.InfoBox1Colour);
    for (QLabel* l : {StaticDXCCInfo2, StaticQSOCounter, StaticQSODistance})
        text(l, a.InfoBox2Colour);
    for (QLabel* l : {StaticText3, StaticText1})
        text(l, a.InfoBox3Colour);
    for (QLabel* l : {StaticStatDXCC, StaticStatCall})
        text(l, a.InfoBox4Colour);
    for (FramedPanel* r : {Rect[0], Rect[1]})
        r->setColours(a.InfoBoxBGColour, a.InfoBoxTopColour, a.InfoBoxBottomColour, a.InfoBoxBorderWidth);
    for (FramedPanel* r : {Rect[2], RectLogSearch})
        r->setColours(a.RectBGColour, a.RectTopColour, a.RectBottomColour, a.RectBorderWidth);
    const QString mode = StaticEdit->text();
    const bool logging = mode.compare("Prev. QSOs", Qt::CaseInsensitive) == 0 ||
                         mode.compare("Logging Mode", Qt::CaseInsensitive) == 0;
    text(StaticEdit, logging ? a.LoggingColour : a.EditColour);
    // A link's label goes on showing its link's state: green while connected, red once it went
    // down and waits for its peer. Before any event it keeps the scheme's colour.
    for (const auto& [link, label] :
         {std::pair{IPCRouter, StaticPontaleur}, std::pair{IPCMavrette, StaticMavrette},
          std::pair{IPCCartelle, StaticCartelle}})
        if (link->isConnected() || link->state() == LocalLink::State::Listening)
            w().setLinkLabel(label, link->isConnected());
    QPalette dx = TextDX->palette();
    dx.setColor(QPalette::Base, a.InfoBoxBGColour);
    dx.setColor(QPalette::Text, a.InfoBox3Colour);
    TextDX->setPalette(dx);
    QPalette rt = TextRTTY->palette();
    rt.setColor(QPalette::Base, QColor(0x1A, 0x23, 0x4C));
    TextRTTY->setPalette(rt);
}
