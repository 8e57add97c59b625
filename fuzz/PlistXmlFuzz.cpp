// A settings file in the XML flavour: whatever loads is saved, and loading and saving that file
// again gives the same bytes.
#include "FuzzSupport.h"

#include "plist.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.first(qMin<qsizetype>(6, bytes.size())).toByteArray().toLower() == "bplist")
        return 0; // the binary target's
    const QString path = fuzz::Scratch(QStringLiteral("settings.plist"));
    fuzz::WriteFile(path, bytes);
    {
        plist p(path);
        p.Save();
        if (p.errorMessage.startsWith(QLatin1String("Not saved"))) return 0; // unreadable: kept
    }
    const QByteArray saved = fuzz::ReadFile(path);
    {
        plist p(path);
        FUZZ_CHECK(!p.isBinary, QString::fromUtf8(saved));
        p.Save();
    }
    const QByteArray savedAgain = fuzz::ReadFile(path);
    FUZZ_CHECK(savedAgain == saved, "first save:\n" + QString::fromUtf8(saved) + "\nsecond save:\n" +
                                        QString::fromUtf8(savedAgain));
    return 0;
}
