// The call-book services' XML replies (QRZ and HamQTH): read the same twice, a document either
// well-formed with its sections or with the reader's message, every station record taken from it
// without harm, and no entity expanded.
#include "FuzzSupport.h"

#include "logbook/online/HamQTH.h"
#include "logbook/online/QRZ.h"
#include "logbook/online/QRZInfo.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = LookupResult::MendAmpersands(LookupResult::Decode(body));
    const LookupResult::Document a = LookupResult::Read(text);
    const LookupResult::Document b = LookupResult::Read(text);
    FUZZ_CHECK(a.error == b.error && a.sections.size() == b.sections.size(), "read twice");
    qsizetype texts = 0;
    for (const LookupResult::Section& s : a.sections) {
        for (const LookupResult::Entry& e : s.entries) {
            texts += e.text.size();
            FUZZ_CHECK(std::isfinite(LookupResult::LeadingNumber(e.text)), e.text);
            LookupResult::LeadingInteger(e.text);
        }
        const QRZInfo q = QRZ::RecordOf(s);
        const QRZInfo h = HamQTH::RecordOf(s);
        FUZZ_CHECK(std::isfinite(q.lat) && std::isfinite(q.lon) && std::isfinite(h.lat) && std::isfinite(h.lon),
                   s.name);
        LookupResult::QRZRows(q);
        LookupResult::HamQTHRows(h);
    }
    // No entity grows the text: what the reader gives is never more than what came.
    FUZZ_CHECK(texts <= text.size(), QStringLiteral("%1 characters from %2").arg(texts).arg(text.size()));
    return 0;
}
