// A settings file in the XML flavour: whatever loads is saved, and loading and saving that file
// again gives the same bytes. Nothing is lost silently: a load that passes over or merges anything
// keeps the file as it was beside it before the first save over it (the damaged copy, the input's
// very bytes); a load that keeps no copy keeps every entry, so a well-formed file and its save
// hold the same elements in the same places.
#include "FuzzSupport.h"

#include "plist.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// The elements of a file that hold settings, one a line, indented by depth: the root, and the
// values in dictionaries and arrays (keys aside: their values stand for them), not what stands
// inside a value. Nothing when the text is not well-formed XML.
std::optional<QStringList> elements(const QByteArray& bytes) {
    QXmlStreamReader x(bytes);
    QStringList out;
    std::vector<bool> entries; // per open element: its children are entries
    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            const QString name = x.name().toString().toLower();
            const bool counted = entries.empty() || entries.back();
            if (counted && !entries.empty() && name != QLatin1String("key"))
                out << QString(int(entries.size()), QLatin1Char(' ')) + name;
            entries.push_back(counted && (name == QLatin1String("dict") || name == QLatin1String("array") ||
                                          name == QLatin1String("plist")));
        } else if (t == QXmlStreamReader::EndElement && !entries.empty()) {
            entries.pop_back();
        }
    }
    if (x.hasError()) return std::nullopt;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.first(qMin<qsizetype>(6, bytes.size())).toByteArray().toLower() == "bplist")
        return 0; // the binary target's
    const QString path = fuzz::Scratch(QStringLiteral("settings.plist"));
    fuzz::TakeDamagedCopies(path);
    fuzz::WriteFile(path, bytes);
    {
        plist p(path);
        p.Save();
        if (p.errorMessage.startsWith(QLatin1String("Not saved"))) {
            FUZZ_CHECK(fuzz::ReadFile(path) == bytes,
                       QStringLiteral("a file refused as unreadable was changed"));
            return 0; // unreadable: kept
        }
    }
    const QByteArray saved = fuzz::ReadFile(path);
    const QList<QByteArray> copies = fuzz::TakeDamagedCopies(path);
    FUZZ_CHECK(copies.size() <= 1, QStringLiteral("%1 damaged copies from one save").arg(copies.size()));
    if (!copies.isEmpty()) {
        FUZZ_CHECK(copies.first() == bytes,
                   "the damaged copy is not the file as it was:\n" + QString::fromUtf8(copies.first()));
    } else if (const std::optional<QStringList> before = elements(bytes.toByteArray())) {
        const std::optional<QStringList> after = elements(saved);
        FUZZ_CHECK(after && *after == *before,
                   "loaded whole, saved with other elements:\n" + QString::fromUtf8(saved) +
                       "\nelements before:\n" + before->join(QLatin1Char('\n')) + "\nafter:\n" +
                       (after ? after->join(QLatin1Char('\n')) : QStringLiteral("(not XML)")));
    }
    {
        plist p(path);
        FUZZ_CHECK(!p.isBinary, QString::fromUtf8(saved));
        p.Save();
    }
    FUZZ_CHECK(fuzz::TakeDamagedCopies(path).isEmpty(),
               "a saved file loaded as damaged:\n" + QString::fromUtf8(saved));
    const QByteArray savedAgain = fuzz::ReadFile(path);
    FUZZ_CHECK(savedAgain == saved, "first save:\n" + QString::fromUtf8(saved) + "\nsecond save:\n" +
                                        QString::fromUtf8(savedAgain));
    return 0;
}
