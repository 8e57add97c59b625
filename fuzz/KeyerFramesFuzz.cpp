// The keyer's line: whatever comes, the reader's position stays in its sequence, and a control
// message it hands on opens with its command and closes with that command + 128.
#include "FuzzSupport.h"

#include "pontaleur/KeyerFrames.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pontaleur::KeyerReader reader;
    for (std::size_t i = 0; i < size; ++i) {
        const pontaleur::KeyerReader::Result r = reader.Place(data[i]);
        FUZZ_CHECK(reader.bytes >= 0 && reader.bytes <= 16, QStringLiteral("position %1").arg(reader.bytes));
        if (r.controlClosed) {
            const QByteArray& m = reader.ControlWord;
            FUZZ_CHECK(m.size() >= 2 && quint8(m.front()) < 0x80 && quint8(m.back()) == quint8(m.front()) + 0x80,
                       QString::fromLatin1(m.toHex(' ')));
            reader.ControlDone();
        }
    }
    return 0;
}
