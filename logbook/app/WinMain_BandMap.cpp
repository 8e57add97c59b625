// The QSO menu's "Add Call to Band Map": the form's call at the current frequency, or the calls of the
// selected log rows at their logged frequencies, entered into the master band map by the one entry
// rule every writer of the map applies (BandMapEntry).
#include "logbook/app/WinMain.h"

#include "common/records/DXCC.h"
#include "logbook/app/LogListModel.h"
#include "logbook/cluster/BandMapEntry.h"
#include "logbook/cluster/WinBandMap.h"

namespace {

bool mapBand(int band) {
    return band >= 1 && band <= 12;
}

} // namespace

bool WinMain_LogFile::menu_QSOAddCalltoBandMap_Action() {
    const QString when = BandMapEntry::EntryTime(w().now(), w().UTCOffset);
    const QString call = EditCall->text().trimmed();
    const double frequency = w().TrxQRG > 0 ? w().TrxQRG : BandMapEntry::LeadingNumber(EditQRG->text());
    const int band = DXCC::QRGtoxBand(frequency);

    BandMapEntryList& dx = WinBandMap::Get().dx;
    std::vector<double>& sorts = WinBandMap::Get().SortArray;
    if (!call.isEmpty() && mapBand(band)) {
        DxSpot s;
        s.callsign = call;
        s.qrg = frequency;
        s.xband = band;
        s.datetime = when;
        s.spotcolor = BandMapEntry::GreyAddedByHand();
        // From the form a cluster spot of the call loses its received line.
        if (BandMapEntry::Enter(dx, sorts, s, BandMapEntry::Fullspot::Replace))
            BandMapEntry::SortByFrequency(dx, sorts);
        WinBandMap::Get().SpotsChanged();
    } else if (!ListLog->selectedRows().isEmpty() && mapBand(band)) {
        // The rows are read first: nothing runs between them that could refill the list.
        struct Row {
            QString call;
            double qrg;
        };
        std::vector<Row> rows;
        for (int i : ListLog->selectedRows())
            rows.push_back({ListLog->cell(i, DBModul::LogColumn::callsign),
                            BandMapEntry::LeadingNumber(ListLog->cell(i, DBModul::LogColumn::qrg))});
        for (const Row& r : rows) {
            const int rowBand = DXCC::QRGtoxBand(r.qrg);
            if (r.call.isEmpty() || !mapBand(rowBand)) continue;
            DxSpot s;
            s.callsign = r.call;
            s.qrg = r.qrg;
            s.xband = rowBand;
            s.datetime = when;
            s.spotcolor = BandMapEntry::GreyInLog();
            BandMapEntry::Enter(dx, sorts, s, BandMapEntry::Fullspot::Keep);
        }
        BandMapEntry::SortByFrequency(dx, sorts);
        WinBandMap::Get().SpotsChanged();
    }
    return true;
}
