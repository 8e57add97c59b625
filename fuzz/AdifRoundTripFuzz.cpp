// QSOs whose texts the input makes (blanks at their ends, line breaks, NUL, U+FFFD, halves of a
// surrogate pair, letters of every UTF-8 length, the text of tags such as "<eoh>", "<eor>" and
// "<mode:3>"), written by the ADIF writers and read back: each QSO comes back as it was written,
// through the record reader given the record's text, through the file reader (on its threads and
// in the call) and through the record splitter given the file's text; the file counts as many
// records as were written.
#include "FuzzSupport.h"
#include "QsoText.h"

#include "common/records/DXCC.h"
#include "logbook/formats/ADIF.h"
#include "logbook/formats/AdifFile.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/formats/tests/QsoGenerator.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The entities of the loaded country list, as the generator takes them.
std::vector<GeneratedCountry>& countries() {
    static std::vector<GeneratedCountry> list;
    return list;
}

// Reads the input a byte at a time; past its end, zeros.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : data_(data)
        , size_(size) {}
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    bool empty() const { return at_ >= size_; }

    // A text of pieces, each chosen by a byte: the characters and tag texts that a reader could
    // take for structure, and any code point.
    QString text() {
        static const QString kPieces[] = {
            QStringLiteral(" "),
            QStringLiteral("  "),
            QStringLiteral("\r\n"),
            QStringLiteral("\n"),
            QStringLiteral("\t"),
            QStringLiteral("<eor>"),
            QStringLiteral("<EOR>"),
            QStringLiteral("<eoh>"),
            QStringLiteral("<mode:3>"),
            QStringLiteral("<call:"),
            QStringLiteral("<name:1>"),
            QStringLiteral("<qso_date:8>"),
            QStringLiteral("<"),
            QStringLiteral(">"),
            QStringLiteral(":"),
            QString(QChar(0)),
            QString(QChar(0xFFFD)),
            QString(QChar(0xFEFF)),
            QString(QChar(0xD83D)), // a lone high half
            QString(QChar(0xDCFB)), // a lone low half
            QString::fromUtf8("\xF0\x9F\x93\xBB"),
            QString::fromUtf8("\xC3\xA9"),
            QString::fromUtf8("\xC3\xB6"),
            QString::fromUtf8("\xE6\x9D\xB1"),
            QString(QChar(0x80)),
            QString(QChar(0x7FF)),
            QString(QChar(0x800)),
            QString(QChar(0xFFFF)),
        };
        constexpr int kCount = int(std::size(kPieces));
        QString out;
        for (int n = byte() % 24; n > 0 && !empty(); --n) {
            const int pick = byte();
            if (pick < kCount) {
                out += kPieces[pick];
            } else if (pick < 200) {
                out +=
                    QLatin1Char(char(pick % 10 < 3 ? '0' + pick % 10 : 'a' + pick % 26)); // digits, letters
            } else {
                // Any code point, from the next three bytes.
                char32_t c = char32_t(byte()) << 16 | char32_t(byte()) << 8 | byte();
                c %= 0x110000;
                if (c >= 0xD800 && c <= 0xDFFF) c += 0x800;
                out += QString::fromUcs4(&c, 1);
            }
        }
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A text as the file holds it: a lone half of a surrogate pair is written as "?".
QString asInFile(QString s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            s[i] = QLatin1Char('?');
    }
    return s;
}

QSO asInFile(const QSO& q) {
    QSO c = q;
    for (QString QSO::*field :
         {&QSO::Callsign, &QSO::rstRX, &QSO::rstTX, &QSO::note, &QSO::Manager, &QSO::County, &QSO::Iota,
          &QSO::SatMode, &QSO::SatName, &QSO::Name, &QSO::QTH})
        c.*field = asInFile(c.*field);
    return c;
}

QString describe(const QList<QString>& texts) {
    QString out;
    for (const QString& t : texts)
        out += QStringLiteral("\n  ") + t;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    fuzz::LoadCountries(); // the entities the records name
    ADIF::subModes.clear();
    ADIF::InitModesArray();
    ADIF::power = {1000, 100, 5, 1};
    static std::vector<QByteArray> keys, continents;
    keys.reserve(1000);
    continents.reserve(1000);
    for (int adif = 1; adif < 1000; ++adif)
        if (const Country* c = DXCC::EntryOfAdif(adif); c && !c->DXCC.isEmpty()) {
            keys.push_back(c->DXCC.toUtf8());
            continents.push_back(c->Cnt.toUtf8());
            countries().push_back({keys.back().constData(), continents.back().constData(), adif});
        }
    if (countries().empty()) fuzz::Fail("entities in the country list", QString());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    // The generator fills what the texts leave (from one byte, so that short inputs reach the
    // texts).
    const std::uint32_t seed = in.byte();
    const bool powerAsText = seed & 1;
    AdifSettings::current().PowerAsText = powerAsText;
    AdifSettings::current().MyCall = QStringLiteral("DL1ABC");
    AdifSettings::current().MyName = in.text();
    QsoGenerator gen(seed, countries().data(), int(countries().size()), powerAsText);

    // The QSOs as the writer leaves them (it cleans what it writes in the QSO it is given).
    std::vector<QSO> written;
    const QString path = fuzz::Scratch(QStringLiteral("roundtrip.adi"));
    {
        AdifFileWriter writer(path);
        if (!writer.open()) fuzz::Fail("scratch file opened", path);
        writer.writeHeader();
        for (int n = 1 + in.byte() % 3; n > 0; --n) {
            QSO q = gen.next();
            q.Name = in.text();
            q.QTH = in.text();
            q.note = in.text();
            q.Manager = in.text();
            q.County = in.text();
            q.Iota = in.text();
            if (in.byte() % 2) q.rstTX = in.text();
            if (in.byte() % 2) q.rstRX = in.text();
            if (!q.SatName.isEmpty()) {
                const QString sat = in.text();
                // (One NUL is no satellite: the writer empties it, as the reader does.)
                if (!sat.isEmpty() && sat != QString(QChar(0))) q.SatName = sat;
                q.SatMode = in.text();
            }
            QSO forText = q;
            const QString record = ADIF::MakeADIFQSO(forText);
            const QString wrote = fuzz::QsoText(forText);
            const QString read = fuzz::QsoText(ADIF::GetADIFQSO(record));
            FUZZ_CHECK(read == wrote, "record:\n" + record + "\nwritten: " + wrote + "\nread:    " + read);
            writer.writeQSO(q);
            written.push_back(asInFile(q));
        }
        if (!writer.commit()) fuzz::Fail("scratch file written", writer.errorString());
    }
    QList<QString> want;
    for (const QSO& q : written)
        want << fuzz::QsoText(q);

    for (const auto threading :
         {AdifFileReader::Threading::ScanAhead, AdifFileReader::Threading::OneThread}) {
        AdifFileReader reader(path, threading);
        if (!reader.open()) fuzz::Fail("scratch file opened", path);
        QList<QString> got;
        QSO q;
        QString text;
        // With the record's text asked for and without it, which the scan takes two ways.
        while (reader.next(q, got.size() % 2 ? &text : nullptr))
            got << fuzz::QsoText(q);
        FUZZ_CHECK(reader.errorString().isEmpty(), reader.errorString());
        FUZZ_CHECK(got == want,
                   QStringLiteral("file reader (%1):%2\nwritten:%3")
                       .arg(threading == AdifFileReader::Threading::ScanAhead ? "threads" : "in the call")
                       .arg(describe(got), describe(want)));
    }

    const QByteArray bytes = fuzz::ReadFile(path);
    const auto count = AdifFileReader::CountRecords(path);
    FUZZ_CHECK(
        count && count->records == qint64(written.size()) && !count->trailingFields,
        QStringLiteral("counted %1 records of %2").arg(count ? count->records : -1).arg(written.size()));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString fileText = decoder.decode(bytes);
    FUZZ_CHECK(!decoder.hasError(), QStringLiteral("the file is UTF-8"));
    QList<QString> split;
    for (const QStringView r : ADIF::SplitRecords(fileText))
        split << fuzz::QsoText(ADIF::GetADIFQSO(r));
    FUZZ_CHECK(split == want, "record splitter:" + describe(split) + "\nwritten:" + describe(want));
    return 0;
}
