// A colour-scheme file as the editor meets it: whatever the file holds is loaded as the editor
// loads a scheme, then saved over as "Save as" saves (the mark and the 32 values, whatever types
// the file held under their names). The file is then a scheme file, loads the same values, and a
// second save writes the same bytes. A file that is no settings file is never written over.
#include "FuzzSupport.h"

#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"
#include "logbook/settings/WinColors.h"

#include <cstddef>
#include <cstdint>

namespace {

// "Save as" over the file; false when the save was refused (the file is then as it was).
bool saveAs(const QString& path, const WinColors::SchemeValues& values) {
    QString error;
    if (WinColors::SaveSchemeFile(path, values, &error)) return true;
    FUZZ_CHECK(error.startsWith(QLatin1String("Not saved")), "the save failed: " + error);
    return false;
}

WinColors::SchemeValues load(const QString& path) {
    plist p(path);
    const WinColors::SchemeValues v = WinColors::ReadScheme(*p.root);
    p.Cleanup();
    return v;
}

QString describe(const WinColors::SchemeValues& v) {
    QString s;
    for (const QColor& c : v.colours)
        s += c.name() + QLatin1Char(' ');
    return s + QString::number(v.rectBorderWidth) + QLatin1Char(' ') + QString::number(v.infoBoxBorderWidth);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = fuzz::Scratch(QStringLiteral("scheme"));
    fuzz::TakeDamagedCopies(path);
    fuzz::WriteFile(path, bytes);

    const WinColors::SchemeValues first = load(path);
    if (!saveAs(path, first)) {
        FUZZ_CHECK(fuzz::ReadFile(path) == bytes, QStringLiteral("a file refused as unreadable was changed"));
        return 0;
    }
    fuzz::TakeDamagedCopies(path);
    const QByteArray saved = fuzz::ReadFile(path);
    FUZZ_CHECK(WinColors::CheckColourFile(path), "a saved scheme is not offered:\n" + QString::fromUtf8(saved));
    {
        // Every value was written, as its own type: none was left to a reading's fallback.
        plist p(path);
        for (const App::ColourKey& k : App::colourScheme()) {
            const QString key = QString::fromLatin1(k.key);
            FUZZ_CHECK(p.root->GetType(key) == QLatin1String(k.colour ? "string" : "integer"),
                       key + " is a " + p.root->GetType(key) + " after the save:\n" + QString::fromUtf8(saved));
        }
        p.Cleanup();
    }
    const WinColors::SchemeValues again = load(path);
    FUZZ_CHECK(again == first, "read: " + describe(first) + "\nsaved and read again: " + describe(again) + "\n" +
                                   QString::fromUtf8(saved));
    FUZZ_CHECK(saveAs(path, again), QStringLiteral("a saved scheme could not be saved again"));
    FUZZ_CHECK(fuzz::TakeDamagedCopies(path).isEmpty(), "a saved scheme loaded as damaged:\n" + QString::fromUtf8(saved));
    const QByteArray savedAgain = fuzz::ReadFile(path);
    FUZZ_CHECK(savedAgain == saved,
               "first save:\n" + QString::fromUtf8(saved) + "\nsecond save:\n" + QString::fromUtf8(savedAgain));
    return 0;
}
