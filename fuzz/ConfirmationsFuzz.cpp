// The LoTW report and the eQSL inbox as the services send them. A report: its records only when
// it was accepted, its since-date a real UTC second after the stamp or none; every record read as
// a QSO or refused with a reason, and a list row of every column. An inbox likewise, and a reply
// page read as a file link only on the service's own host. The first byte chooses the reader.
#include "FuzzSupport.h"

#include "logbook/formats/ADIF.h"
#include "logbook/online/confirmations/EqslInbox.h"
#include "logbook/online/confirmations/LotwImport.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    fuzz::LoadCountries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const QString page = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] & 1) {
        const Lotw::Report r = Lotw::ParseReport(page);
        FUZZ_CHECK(r.accepted || r.records.empty(), "records of a refused page");
        if (!r.nextSince.isEmpty())
            FUZZ_CHECK(r.nextSince.size() == 19 &&
                           QDate::fromString(r.nextSince.left(10), QStringLiteral("yyyy-MM-dd")).isValid(),
                       "since " + r.nextSince);
        for (const QString& record : r.records) {
            const QSO q = ADIF::GetADIFQSO(record);
            FUZZ_CHECK(q.id >= 0 || !q.note.isEmpty(), "refused without a reason: " + record);
            FUZZ_CHECK(Lotw::MakeRow(record, data[0] & 2).size() == Lotw::ColumnCount, "row of " + record);
        }
        // A stamp of the right form is a real moment in UTC, whatever the local clock.
        const QString stamp = page.left(19);
        const QDate d = QDate::fromString(stamp.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime tm = QTime::fromString(stamp.mid(11), QStringLiteral("HH:mm:ss"));
        if (stamp.size() == 19 && stamp.at(10) == u' ' && stamp.at(0).isDigit() && d.isValid() && tm.isValid())
            FUZZ_CHECK(!Lotw::NextSince(stamp).isEmpty(), "stamp " + stamp);
        return 0;
    }
    const Eqsl::Inbox inbox = Eqsl::ParseInbox(page);
    FUZZ_CHECK(inbox.accepted || inbox.records.empty(), "records of a refused inbox");
    for (const QString& record : inbox.records) {
        const QSO q = ADIF::GetADIFQSO(record);
        FUZZ_CHECK(q.id >= 0 || !q.note.isEmpty(), "refused without a reason: " + record);
        FUZZ_CHECK(Eqsl::MakeRow(record).size() == Eqsl::ColumnCount, "row of " + record);
    }
    const QString host = QStringLiteral("https://www.eqsl.example");
    const Eqsl::Reading reading = Eqsl::ReadReply(host, page);
    if (reading.kind == Eqsl::Reading::Kind::Built)
        FUZZ_CHECK(reading.file.host() == QUrl(host).host(), "a file on " + reading.file.toString());
    return 0;
}
