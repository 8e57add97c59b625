// The log search bar: its filters, the search query with bound values, and Reset.
#include "logbook/app/WinMain.h"
#include "logbook/app/WinMain_EntrySupport.h"

#include "common/records/DXCC.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/db/DBModul.h"

#include <QSignalBlocker>

using entry::setTextColour;

void WinMain::SearchQuerry() {
    if (DoNotSearch) return;
    QStringList conditions;
    DBModul::Values values;
    if (PopLogMonth->currentIndex() > 0) {
        conditions << QStringLiteral("substr(datetime,6,2)=?");
        values.push_back(QStringLiteral("%1").arg(PopLogMonth->currentIndex(), 2, 10, QLatin1Char('0')));
    }
    if (PopLogYear->currentIndex() > 0) {
        conditions << QStringLiteral("substr(datetime,1,4)=?");
        values.push_back(PopLogYear->currentText());
    }
    const QString call = EditLogCall->text();
    if (call.endsWith(QLatin1Char(' '))) {
        if (!call.trimmed().isEmpty()) {
            conditions << QStringLiteral("callsign=?");
            values.push_back(call.trimmed());
        }
    } else if (!call.isEmpty()) {
        conditions << QStringLiteral("callsign like ?");
        values.push_back(QLatin1Char('%') + call + QLatin1Char('%'));
    }
    const std::pair<QComboBox*, const char*> equal[] = {{PopLogBand, "band"},
                                                        {PopLogMode, "mode"},
                                                        {PopLogCnt, "cnt"},
                                                        {PopLogDXCC, "dxcc"},
                                                        {PopLogPower, "power"}};
    for (const auto& [box, column] : equal) {
        if (box->currentIndex() <= 0) continue;
        conditions << QLatin1String(column) + QStringLiteral("=?");
        values.push_back(box->currentText());
    }
    const QString note = EditLogNote->text();
    if (!note.isEmpty()) {
        conditions << QStringLiteral("(iota like ? or note like ? or manager like ? or locator like ?)");
        const QString pattern = QLatin1Char('%') + note + QLatin1Char('%');
        for (int i = 0; i < 4; ++i)
            values.push_back(pattern);
    }
    if (conditions.isEmpty()) return;
    static const char* const sortColumns[] = {"datetime", "callsign", "band", "mode", "dxcc", "cnt"};
    const int s = std::clamp(PopLogSort->currentIndex(), 0, 5);
    const QString sql = QStringLiteral("select * from logbook where ") +
                        conditions.join(QStringLiteral(" and ")) + QStringLiteral(" order by ") +
                        QLatin1String(sortColumns[s]) + QStringLiteral(" desc");
    StaticEdit->setText(QStringLiteral("Search mode"));
    setTextColour(StaticEdit, theApp().EditColour);
    StaticEdit->show();
    DBModul::LogQueryString() = DBModul::Statement{sql, std::move(values)};
    DBModul::LogQuery();
    ListLog->setScrollPosition(0);
}

void WinMain::PopLogFilter_Change() {
    SearchQuerry();
}

void WinMain::EditLogCall_TextChange() {
    const QString call = EditLogCall->text();
    if (call.size() >= 2) {
        // The analysis of the search call must not change the QSO being entered: its country
        // record, zones, IOTA reference and the call field's colour are put back afterwards.
        const Country form = CntrySet;
        const QString cq = EditCQ->text(), itu = EditITU->text(), iota = EditIota->text();
        const QString lastLocator = LastUsedLocator;
        const CountyBlock county = KeepCountyBlock();
        const QPalette callColours = EditCall->palette();
        const QSignalBlocker b1(EditCQ), b2(EditITU), b3(EditIota);
        const QString d = EditDate->text();
        const QDate day = d.size() == 10 ? QDate::fromString(Stringfunktionen::MakeSQLDateFromLogDate(d),
                                                             QStringLiteral("yyyy-MM-dd"))
                                         : QDate();
        {
            // Nor does a searched call move the automatic maps: their marks are off meanwhile.
            const bool earth = mark(QStringLiteral("MapsAutoGoogleEarth"));
            const bool maps = mark(QStringLiteral("MapsAutoGoogleMaps"));
            setMark(QStringLiteral("MapsAutoGoogleEarth"), false);
            setMark(QStringLiteral("MapsAutoGoogleMaps"), false);
            ShowCallAnalysis(call, QDateTime(day.isValid() ? day : UtcNow().date(), QTime(12, 0), Qt::UTC));
            setMark(QStringLiteral("MapsAutoGoogleEarth"), earth);
            setMark(QStringLiteral("MapsAutoGoogleMaps"), maps);
        }
        if (CntrySet.DXCC != QLatin1String("??")) {
            StaticStatDXCC->setText(DBModul::GetDXCCInfoString(CntrySet.DXCC));
            StaticModeInfo->setText(ModeSummary(StaticStatDXCC->text()));
        }
        CntrySet = form;
        EditCQ->setText(cq);
        EditITU->setText(itu);
        EditIota->setText(iota);
        LastUsedLocator = lastLocator;
        RestoreCountyBlock(county);
        EditCall->setPalette(callColours);
    }
    if (call.size() >= 2 || EditLogNote->text().size() >= 2) SearchQuerry();
}

void WinMain::EditLogNote_TextChange() {
    if (EditLogNote->text().size() >= 2 || EditLogCall->text().size() >= 2) SearchQuerry();
}

void WinMain::PopLogDXCC_Open() {
    const QSignalBlocker block(PopLogDXCC);
    while (PopLogDXCC->count() > 1)
        PopLogDXCC->removeItem(1);
    PopLogDXCC->addItems(DXCC::SortedKeys());
}

void WinMain::PushShowFullLog_Action() {
    ShowViewModeUnfiltered();
    EditSearch = false;
}
