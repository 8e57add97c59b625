// A settings file in the binary flavour, converted in process: whatever loads is saved (binary
// file and its XML work copy), and loading and saving that file again gives the same bytes in both.
// What the load passed over is kept in the damaged copy, the input's very bytes; a file refused as
// damaged is left as it was.
#include "FuzzSupport.h"

#include "plist.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Saved {
    QByteArray binary, xml;
};

// Loads and saves the file; nothing when it did not load or could not be saved.
bool loadAndSave(const QString& path, Saved& out) {
    const QByteArray before = fuzz::ReadFile(path);
    plist p(path);
    if (!p.isBinary) return false; // the XML target's
    if (p.error) {
        p.Save();
        FUZZ_CHECK(fuzz::ReadFile(path) == before, QStringLiteral("a file refused as damaged was changed"));
        return false;
    }
    p.Save(false);
    if (p.error) return false; // a value without a binary form
    out = {fuzz::ReadFile(path), fuzz::ReadFile(path + QStringLiteral(" temp"))};
    p.Cleanup();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = fuzz::Scratch(QStringLiteral("settings.plist"));
    fuzz::TakeDamagedCopies(path);
    fuzz::WriteFile(path, bytes);
    Saved first, second;
    if (!loadAndSave(path, first)) return 0;
    const QList<QByteArray> copies = fuzz::TakeDamagedCopies(path);
    FUZZ_CHECK(copies.size() <= 1 && (copies.isEmpty() || copies.first() == bytes),
               QStringLiteral("the damaged copy is not the file as it was"));
    FUZZ_CHECK(loadAndSave(path, second), "saved:\n" + QString::fromUtf8(first.xml));
    FUZZ_CHECK(fuzz::TakeDamagedCopies(path).isEmpty(),
               "a saved file loaded as damaged:\n" + QString::fromUtf8(first.xml));
    FUZZ_CHECK(second.xml == first.xml, "first save:\n" + QString::fromUtf8(first.xml) + "\nsecond save:\n" +
                                            QString::fromUtf8(second.xml));
    FUZZ_CHECK(second.binary == first.binary, "binary saves differ; XML:\n" + QString::fromUtf8(first.xml));
    return 0;
}
