// The log search bar: its filters, the search query with bound values, and Reset.
#include "logbook/app/WinMain.h"
#include "logbook/app/WinMain_EntrySupport.h"

#include "common/records/DXCC.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/db/DBModul.h"

#include <QSignalBlocker>

using entry::setTextColour;

void WinMain_Save::SearchQuerry() {
    // Code that changes several filters at once raises DoNotSearch, and the handlers it sets off
    // stop here.
    if (w().DoNotSearch) return;
    DBModul::LogSearchBar filters;
    // A box without a current entry reports -1, which becomes 0 for the month. The lambda below
    // treats -1 and 0 alike and yields no value, so the first entry of each box must remain the
    // unfiltered one.
    filters.month = std::max(PopLogMonth->currentIndex(), 0);
    auto chosen = [](QComboBox* box) -> std::optional<QString> {
        if (box->currentIndex() <= 0) return std::nullopt;
        return box->currentText();
    };
    filters.year = chosen(PopLogYear);
    filters.call = EditLogCall->text();
    filters.band = chosen(PopLogBand);
    filters.mode = chosen(PopLogMode);
    filters.cnt = chosen(PopLogCnt);
    filters.dxcc = chosen(PopLogDXCC);
    filters.power = chosen(PopLogPower);
    filters.note = EditLogNote->text();
    filters.sort = PopLogSort->currentIndex();
    DBModul::Statement search = DBModul::SearchBarQuery(filters);
    // An empty statement leaves the caption, the stored query and the rows untouched.
    if (search.isEmpty()) return;
    StaticEdit->setText(QStringLiteral("Search mode"));
    setTextColour(StaticEdit, theApp().EditColour);
    StaticEdit->show();
    // The query has to be stored before LogQuery runs. The statement is moved from, so search must
    // not be used after this line.
    DBModul::SetLogListQuery(std::move(search));
    DBModul::LogQuery();
    ListLog->setScrollPosition(0);
}

void WinMain_Save::PopLogFilter_Change() {
    w().SearchQuerry();
}

void WinMain_Save::EditLogCall_TextChange() {
    const QString call = EditLogCall->text();
    if (call.size() >= 2) {
        // The analysis of the search call must not change the QSO being entered: its country
        // record, zones, IOTA reference and the call field's colour are put back afterwards.
        const Country form = w().CntrySet;
        const QString cq = EditCQ->text(), itu = EditITU->text(), iota = EditIota->text();
        const QString lastLocator = w().LastUsedLocator;
        const CountyBlock county = KeepCountyBlock();
        const QPalette callColours = EditCall->palette();
        // The blockers last until the end of this block, covering both the analysis and the
        // put-back, so neither triggers the handlers of these three fields. They are released
        // before the search below starts.
        const QSignalBlocker b1(EditCQ), b2(EditITU), b3(EditIota);
        const QString d = EditDate->text();
        const QDate day = d.size() == 10 ? QDate::fromString(Stringfunktionen::MakeSQLDateFromLogDate(d),
                                                             QStringLiteral("yyyy-MM-dd"))
                                         : QDate();
        {
            // Nor does a searched call move the automatic maps: their marks are off meanwhile.
            const bool earth = w().mark(QStringLiteral("MapsAutoGoogleEarth"));
            const bool maps = w().mark(QStringLiteral("MapsAutoGoogleMaps"));
            // Both marks are read before they are switched off. A return added between here and
            // the put-back would leave the user's map settings off.
            w().setMark(QStringLiteral("MapsAutoGoogleEarth"), false);
            w().setMark(QStringLiteral("MapsAutoGoogleMaps"), false);
            w().ShowCallAnalysis(call,
                                 QDateTime(day.isValid() ? day : w().UtcNow().date(), QTime(12, 0), Qt::UTC));
            w().setMark(QStringLiteral("MapsAutoGoogleEarth"), earth);
            w().setMark(QStringLiteral("MapsAutoGoogleMaps"), maps);
        }
        // This has to come before the form's country record is put back, since CntrySet still
        // describes the searched call here.
        if (w().CntrySet.DXCC != QLatin1String("??")) {
            StaticStatDXCC->setText(DBModul::GetDXCCInfoString(w().CntrySet.DXCC));
            StaticModeInfo->setText(w().ModeSummary(StaticStatDXCC->text()));
        }
        w().CntrySet = form;
        EditCQ->setText(cq);
        EditITU->setText(itu);
        EditIota->setText(iota);
        w().LastUsedLocator = lastLocator;
        RestoreCountyBlock(county);
        EditCall->setPalette(callColours);
    }
    // Either field with two characters is enough: "D" with an empty note starts no search, "D"
    // with the note "qrp" does.
    if (call.size() >= 2 || EditLogNote->text().size() >= 2) w().SearchQuerry();
}

void WinMain_Save::EditLogNote_TextChange() {
    if (EditLogNote->text().size() >= 2 || EditLogCall->text().size() >= 2) w().SearchQuerry();
}

void WinMain_Save::PopLogDXCC_Open() {
    // Removing and adding entries can move the current index, which would otherwise start a
    // search. Entry 0 is kept because it stands for no country filter.
    const QSignalBlocker block(PopLogDXCC);
    while (PopLogDXCC->count() > 1)
        PopLogDXCC->removeItem(1);
    PopLogDXCC->addItems(DXCC::SortedKeys());
}

void WinMain_Save::PushShowFullLog_Action() {
    // Leaves the search by the same path as a change of the view mode. Hiding the search bar from
    // the menu also arrives here, through a click on the button.
    ShowViewModeUnfiltered();
    w().EditSearch = false;
}
