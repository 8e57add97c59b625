// Call resolution against the shipped country data: a call at a date (the first two bytes give the
// day) resolves to the unknown country or to a country of the tables, the same way every time and
// whatever date was resolved before.
#include "FuzzSupport.h"

#include "DXCC.h"

#include <QDate>

#include <cstddef>
#include <cstdint>

namespace {

QString describe(const Country& c) {
    return QStringLiteral("%1 %2 %3 zone %4 itu %5 adif %6 %7")
        .arg(c.DXCC, c.Cnt, c.Cntry)
        .arg(c.Zone)
        .arg(c.ITU)
        .arg(c.ADIF)
        .arg(c.Locator);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    fuzz::LoadCountries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const QDate day = QDate(1945, 1, 1).addDays(data[0] | data[1] << 8);
    const QString call = QString::fromUtf8(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));
    const Country c = DXCC::GetDXCC(call, day);
    // Another date in between: what the resolution keeps of the last date must not carry over.
    DXCC::ResolveCall(call, day.addDays(-12000));
    const Country again = DXCC::GetDXCC(call, day);
    const QString context = call + QLatin1Char(' ') + day.toString(Qt::ISODate) + QStringLiteral(": ");
    FUZZ_CHECK(describe(again) == describe(c), context + describe(c) + " then " + describe(again));
    FUZZ_CHECK(DXCC::ResolveCall(call, day).country() == c, context + "the record differs from " + describe(c));
    if (c.DXCC != QLatin1String("??"))
        FUZZ_CHECK(!DXCC::SearchForDXCC(c.DXCC).DXCC.isEmpty(),
                   context + "a key the tables lack: " + describe(c));
    DXCC::GetPrefix(call);
    return 0;
}
