// A whole ADIF file through the streaming file reader. It cuts a UTF-8 file into the records the
// record splitter finds in the same text, and its records do not depend on where its reads of the
// file are cut: the same bytes behind white space that moves a read boundary into them give the
// same records, field by field; and the record reader, given the text of each record the file
// reader found, reads the same QSO from it.
#include "FuzzSupport.h"
#include "QsoText.h"

#include "ADIF.h"
#include "AdifFile.h"
#include "AdifSettings.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// The reader reads a file a mebibyte at a time.
constexpr qsizetype kReadBytes = 1 << 20;

struct Record {
    QString text;
    QString qso;
    bool operator==(const Record&) const = default;
};

QList<Record> readFile(const QString& path) {
    AdifFileReader reader(path);
    if (!reader.open()) fuzz::Fail("scratch file opened", path);
    QList<Record> out;
    QSO q;
    QString text;
    while (reader.next(q, &text))
        out.append({text, fuzz::QsoText(q)});
    return out;
}

QString describe(const QList<Record>& records) {
    QString out;
    for (const Record& r : records)
        out += QStringLiteral("  record: ") + r.text + QStringLiteral("\n  fields: ") + r.qso +
               QLatin1Char('\n');
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    fuzz::LoadCountries(); // entity numbers give their continents and zones
    ADIF::subModes.clear();
    ADIF::InitModesArray();
    ADIF::power = {1000, 100, 5, 1};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    AdifSettings::current().PowerAsText = qHash(bytes) % 16 < 8; // classes or watts, by the input
    const QString path = fuzz::Scratch(QStringLiteral("in.adi"));
    fuzz::WriteFile(path, bytes);
    const QList<Record> streamed = readFile(path);

    // The same text read whole: UTF-8 unless it is not valid UTF-8, then Latin-1.
    QStringDecoder probe(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = probe.decode(bytes);
    const bool utf8 = !probe.hasError();
    if (!utf8) text = QString::fromLatin1(bytes);
    // Only a UTF-8 file reads whole as the file reader reads it: in any other, the file reader
    // decodes each value on its own, so a value that is UTF-8 stays UTF-8 (and its declared
    // characters span more bytes than Latin-1 characters would).
    if (utf8) {
        QStringList split, read;
        for (const QStringView r : ADIF::SplitRecords(text))
            split << r.toString();
        for (const Record& r : streamed)
            read << r.text;
        FUZZ_CHECK(read == split, "file reader:\n" + describe(streamed) + "record splitter:\n  " +
                                      split.join(QStringLiteral("\n  ")));
    }
    for (const Record& r : streamed) {
        const QString alone = fuzz::QsoText(ADIF::GetADIFQSO(r.text));
        // In a file that is not UTF-8 a Latin-1 value's characters are its bytes, while its text,
        // decoded, counts two UTF-8 bytes for each of its letters beyond ASCII: the record reader
        // may take such a length as bytes the file never had, or find it runs over a tag. Those
        // records read alike only where their text holds no such letter.
        const auto latin1Letters = [](const QString& t) {
            return std::any_of(t.cbegin(), t.cend(),
                               [](QChar c) { return c.unicode() >= 0x80 && c.unicode() <= 0xFF; });
        };
        if (!utf8 && latin1Letters(r.text)) continue;
        FUZZ_CHECK(alone == r.qso,
                   "record: " + r.text + "\nfile reader:   " + r.qso + "\nrecord reader: " + alone);
    }

    // A read boundary inside the records, for one input in eight (the padding costs a mebibyte).
    // Only where the encoding cannot change with the cut: the choice is made on the first read that
    // holds more than ASCII, and a byte-order mark counts only at the start of the file.
    if (size == 0 || qHash(bytes) % 8 != 0 || !utf8 || bytes.startsWith("\xEF\xBB\xBF")) return 0;
    const qsizetype into = qsizetype(qHash(bytes) / 8 % (size + 1));
    QByteArray shifted(kReadBytes - into, ' ');
    shifted.append(bytes);
    const QString shiftedPath = fuzz::Scratch(QStringLiteral("shifted.adi"));
    fuzz::WriteFile(shiftedPath, shifted);
    const QList<Record> cut = readFile(shiftedPath);
    FUZZ_CHECK(cut == streamed, QStringLiteral("read cut %1 bytes into the records:\n").arg(into) +
                                    describe(cut) + "read in one piece:\n" + describe(streamed));
    return 0;
}
