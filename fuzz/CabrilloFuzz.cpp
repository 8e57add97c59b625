// Cabrillo QSO lines. Each line: read or rejected with a reason; a QSO has a call that reads as
// one, a date-time the log can store and a WPX prefix; leading blanks change neither the verdict
// nor the call; the count before an import equals the lines the import reads. The first byte
// chooses how the contest's exchange is known.
#include "FuzzSupport.h"

#include "logbook/formats/Cabrillo.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    fuzz::LoadCountries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const auto exchange = static_cast<Cabrillo::Exchange>(data[0] % 3);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    static const QRegularExpression storable(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:00$"));
    qint64 lines = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (Cabrillo::IsQSOLine(line)) ++lines;
        const Cabrillo::Line a = Cabrillo::ReadQSOLine(line, exchange);
        const Cabrillo::Line b = Cabrillo::ReadQSOLine(QStringLiteral("   ") + line.toString(), exchange);
        const QString where = line.toString();
        FUZZ_CHECK(a.ok == b.ok && a.error == b.error, "indented: " + where);
        if (!a.ok) {
            FUZZ_CHECK(!a.error.isEmpty(), "rejected without a reason: " + where);
            continue;
        }
        FUZZ_CHECK(a.qso.Callsign == b.qso.Callsign && a.qso.DateTime == b.qso.DateTime, "indented: " + where);
        FUZZ_CHECK(!a.qso.Callsign.isEmpty() && !a.qso.Callsign.contains(u' '), "call of " + where);
        FUZZ_CHECK(!a.qso.Prefix.isEmpty(), "prefix of " + where);
        FUZZ_CHECK(storable.match(a.qso.DateTime).hasMatch() && !a.qso.DateTime.startsWith(u"0000"),
                   a.qso.DateTime + " of " + where);
        FUZZ_CHECK(!a.qso.Band.isEmpty() && !a.qso.rstTX.isEmpty() && !a.qso.rstRX.isEmpty(), where);
    }
    FUZZ_CHECK(Cabrillo::CountQSOMarks(text) == lines, QStringLiteral("count %1, lines %2").arg(Cabrillo::CountQSOMarks(text)).arg(lines));
    return 0;
}
