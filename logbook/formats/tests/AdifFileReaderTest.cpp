// The file reader: each value decoded on its own, values and tags cut by the reader's 1 MiB
// chunks, damaged values that send the reader back over bytes it had let go.

#include "logbook/formats/tests/AdifTestSupport.h"

#include "logbook/formats/AdifFile.h"

#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace {

using AdifFileReaderTest = AdifTest;

constexpr qsizetype kChunk = 1 << 20; // the reader's chunk size

const QByteArray kBase = "<qso_date:8>20240305 <time_on:4>1407 <call:5>DL1AB <mode:2>CW <band:2>2m ";

// One record whose name field declares `declared` characters (the value's byte count when -1).
QByteArray record(const QByteArray& name, int declared = -1, const QByteArray& rest = "<qth:4>Bonn ") {
    return kBase + "<name:" + QByteArray::number(declared < 0 ? name.size() : declared) + ">" + name + " " +
           rest + "<eor>\r\n";
}

// Spaces in front of `text` so that its byte at `index` lands at file offset `offset`.
QByteArray placed(const QByteArray& text, qsizetype index, qsizetype offset) {
    return QByteArray(offset - index, ' ') + text;
}

struct Read {
    QStringList names;
    QStringList qths;
    QStringList texts;
    int failed = 0;
    QString error;
};

// The bytes as the file "in.adi" of the folder.
QString writeAdi(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath("in.adi");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) ADD_FAILURE() << "cannot write";
    return path;
}

Read readFile(const QByteArray& bytes, bool withText) {
    QTemporaryDir dir;
    const QString path = writeAdi(dir, bytes);
    AdifFileReader reader(path);
    EXPECT_TRUE(reader.open());
    Read r;
    QSO q;
    QString text;
    while (reader.next(q, withText ? &text : nullptr)) {
        if (q.id < 0) ++r.failed;
        r.names << q.Name;
        r.qths << q.QTH;
        if (withText) r.texts << text;
    }
    r.error = reader.errorString();
    return r;
}

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

TEST_F(AdifFileReaderTest, EachValueIsDecodedOnItsOwn) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList names;
    } cases[] = {
        {"a UTF-8 file with one Latin-1 byte keeps every other name",
         "\xEF\xBB\xBFHeader <eoh>\r\n" + record("J\xC3\xB6rg", 4) + record("M\xFCller") +
             record("M\xC3\xBC\xC3\x9Fig", 5) + record("\xE6\x9D\xB1\xE4\xBA\xAC", 2),
         {u("Jörg"), u("Müller"), u("Müßig"), u("東京")}},
        {"a character cut short by a damaged byte changes only its own value",
         record("Ren\xC3", 4) + record("Andr\xC3\xA9", 5),
         {u("RenÃ"), u("André")}},
        {"a Latin-1 file reads as Latin-1, letters that look like UTF-8 leads included",
         record("J\xF6rg") + record("Ren\xE9") +
             record("\xDC"
                    "ber") +
             record("\xF0"
                    "ej") +
             record("A\xC0"),
         {u("Jörg"), u("René"), u("Über"), u("ðej"), u("AÀ")}},
        {"UTF-8 at the edges of its rules: an emoji and a euro sign; an overlong form, a surrogate "
         "and a code point above U+10FFFF read as Latin-1",
         record("\xF0\x9F\x93\xBB", 1) + record("\xE2\x82\xAC", 1) + record("\xE0\x9F\x80", 3) +
             record("\xED\xA0\x80", 3) + record("\xF4\x90\x80\x80", 4),
         {u("\xF0\x9F\x93\xBB"), u("\xE2\x82\xAC"), QString::fromLatin1("\xE0\x9F\x80"),
          QString::fromLatin1("\xED\xA0\x80"), QString::fromLatin1("\xF4\x90\x80\x80")}},
        {"a Latin-1 value after megabytes of UTF-8 and a UTF-8 value after it",
         record("J\xC3\xB6rg", 4).repeated(3000) + QByteArray(2 * kChunk, ' ') + record("J\xF6rg") +
             record("J\xC3\xB6rg", 4),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool withText : {false, true}) {
            const Read r = readFile(c.bytes, withText);
            EXPECT_EQ(r.failed, 0);
            EXPECT_TRUE(r.error.isEmpty()) << r.error;
            if (!c.names.isEmpty()) {
                EXPECT_EQ(r.names, c.names);
            } else {
                ASSERT_EQ(r.names.size(), 3002);
                EXPECT_EQ(r.names.count(u("Jörg")), 3002);
            }
            EXPECT_EQ(r.qths.count("Bonn"), r.names.size()); // the field after each name still reads
            if (withText) {
                EXPECT_TRUE(r.texts.first().startsWith("<qso_date:8>")) << r.texts.first();
            }
        }
    }
    // The record text shows each value as it was decoded.
    const Read r = readFile(record("Ren\xE9") + record("Ren\xC3\xA9", 4), true);
    ASSERT_EQ(r.texts.size(), 2);
    EXPECT_TRUE(r.texts[0].endsWith(u("<name:4>René <qth:4>Bonn <eor>"))) << r.texts[0];
    EXPECT_TRUE(r.texts[1].endsWith(u("<name:4>René <qth:4>Bonn <eor>"))) << r.texts[1];
}

TEST_F(AdifFileReaderTest, LettersAtTheEndOfAChunkDecodeAsTheirFile) {
    // The accented letter's first byte at each of the last four bytes of the first chunk, and a
    // UTF-8 letter of two, three and four bytes cut there in every way.
    struct Case {
        QByteArray name;
        int declared;
        QString want;
    } cases[] = {
        {"J\xF6rg", -1, u("Jörg")},
        {"Ren\xE9", -1, u("René")},
        {"Ren\xE9s", -1, u("Renés")},
        {"\xDC"
         "ber",
         -1, u("Über")},
        {"x\xF0"
         "ej",
         -1, u("xðej")},
        {"x\xF0", -1, u("xð")},
        {"J\xC3\xB6rg", 4, u("Jörg")},
        {"x\xE2\x82\xAC", 2, u("x€")},
        {"x\xF0\x9F\x98\x80y", 3, u("x😀y")},
    };
    for (const Case& c : cases) {
        const QByteArray rec = record(c.name, c.declared);
        qsizetype first = rec.indexOf(c.name);
        while (static_cast<unsigned char>(rec[first]) < 0x80)
            ++first;
        for (qsizetype back = 1; back <= 4; ++back) {
            SCOPED_TRACE(c.want.toStdString() + " at chunk end -" + std::to_string(back));
            const QByteArray bytes = placed(rec, first, kChunk - back) + record("Fritz");
            ASSERT_EQ(static_cast<unsigned char>(bytes[kChunk - back]),
                      static_cast<unsigned char>(rec[first]));
            const Read r = readFile(bytes, back % 2 == 0);
            EXPECT_EQ(r.names, QStringList({c.want, "Fritz"}));
            EXPECT_EQ(r.qths, QStringList({"Bonn", "Bonn"}));
        }
    }
}

TEST_F(AdifFileReaderTest, DamagedValuesSendTheReaderBackOverDroppedBytes) {
    // Three two-byte letters and a damaged byte in a value of four declared characters: not UTF-8,
    // so the value is its first four bytes, and the scan goes on inside what it had taken.
    const QByteArray damaged = "<app_x:4>\xC3\xA9\xC3\xA9\xC3\xA9\xFF<qth:4>Bonn <eor>\r\n";
    const QByteArray rec = kBase + "<name:5>Fritz " + damaged;
    // In one chunk, and with the chunk boundary just before the damaged byte (the value's declared
    // end lies in the chunk the reader had let go).
    const qsizetype bad = rec.indexOf("\xFF");
    for (const QByteArray& bytes : {rec + record("Udo"), placed(rec, bad, kChunk) + record("Udo")}) {
        for (const bool withText : {false, true}) {
            const Read r = readFile(bytes, withText);
            EXPECT_EQ(r.names, QStringList({"Fritz", "Udo"}));
            EXPECT_EQ(r.qths, QStringList({"Bonn", "Bonn"}));
            if (withText) {
                EXPECT_TRUE(r.texts[0].contains(u("<app_x:4>Ã©Ã©Ã©ÿ<qth:4>"))) << r.texts[0];
            }
        }
    }
    // Same for a known field: its value is the declared four bytes as Latin-1.
    const Read name = readFile(kBase + "<name:4>\xC3\xA9\xC3\xA9\xC3\xA9\xFF<qth:4>Bonn <eor>", false);
    EXPECT_EQ(name.names, QStringList({u("Ã©Ã©")}));
    EXPECT_EQ(name.qths, QStringList({"Bonn"}));

    // A declared length past the end of the file: the value ends at the next "<eor>" after it, which
    // lies chunks before the end, so the records after it still read.
    QByteArray overrun = record("Fritz") + kBase + "<app_x:99999999>abc <eor>\r\n";
    overrun += record("Udo").repeated(3 * kChunk / record("Udo").size());
    for (const bool withText : {false, true}) {
        const Read r = readFile(overrun, withText);
        ASSERT_GT(r.names.size(), 3);
        EXPECT_EQ(r.names[0], "Fritz");
        EXPECT_EQ(r.names[1], ""); // the damaged record
        EXPECT_EQ(r.names.count("Udo"), r.names.size() - 2);
        if (withText) {
            EXPECT_TRUE(r.texts[1].endsWith("<app_x:99999999>abc <eor>")) << r.texts[1];
        }
    }
}

TEST_F(AdifFileReaderTest, RecordsAndValuesLongerThanAChunk) {
    // A value of three chunks, a record of three chunks without "<eor>" (the first occurrence of
    // each field wins, the file's end closes it) and tags cut by every chunk boundary.
    const QByteArray longName = QByteArray("J\xC3\xB6rg ").repeated(kChunk / 2);
    const Read big = readFile(record(longName, int(kChunk / 2 * 5)) + record("Udo"), false);
    ASSERT_EQ(big.names.size(), 2);
    EXPECT_EQ(big.names[0], u("Jörg ").repeated(kChunk / 2));
    EXPECT_EQ(big.names[1], "Udo");

    const QByteArray open = kBase + "<name:5>Fritz <qth:4>Bonn ";
    QByteArray noEor = open;
    while (noEor.size() < 3 * kChunk)
        noEor += open.sliced(open.indexOf("<call")).replace("DL1AB", "XX9XX").replace("Fritz", "Franz");
    const Read one = readFile(noEor, false);
    EXPECT_EQ(one.names, QStringList({"Fritz"}));
    EXPECT_EQ(one.qths, QStringList({"Bonn"}));

    const QByteArray rec = record("Fritz");
    for (qsizetype cut = 0; cut < rec.size(); ++cut) {
        const Read r = readFile(placed(rec, cut, kChunk), false);
        ASSERT_EQ(r.names, QStringList({"Fritz"})) << "cut before byte " << cut;
        ASSERT_EQ(r.qths, QStringList({"Bonn"})) << "cut before byte " << cut;
    }
}

TEST_F(AdifFileReaderTest, TheRecordReaderReadsEachRecordAsTheFileReader) {
    // Values whose declared length runs past the end of the file: one that would swallow a tag on
    // its way (the record's "<eor>", another field) rejects its record, one that swallows none
    // runs to the end; in the file reader and in the record reader given the record's text alike.
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList names; // "" for a rejected record
    } cases[] = {
        {"a name past the end, the record's own <eor> after it", record("Udo") + record("Fritz", 40), {"Udo", ""}},
        {"in capitals", kBase + "<name:40>Fritz <EOR>\r\n", {""}},
        {"a Latin-1 name past the end", kBase + "<name:40>J\xF6rg <eor>", {""}},
        {"a UTF-8 name past the end", kBase + "<name:40>J\xC3\xB6rg <eor>\r\n", {""}},
        {"a UTF-8 name counted in bytes, before its <eor>", kBase + "<name:6>J\xC3\xB6rg <eor>\r\n",
         {u("Jörg ")}},
        {"past the end without <eor>", record("Udo") + kBase + "<name:40>Fritz ", {"Udo", "Fritz "}},
        {"a field the reader skips past the end", kBase + "<name:3>Udo <app_x:40>abc <eor>", {""}},
        {"the end inside a tag", kBase + "<name:3>Udo <qth:4", {"Udo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = writeAdi(dir, c.bytes);
        AdifFileReader reader(path);
        ASSERT_TRUE(reader.open());
        QSO q;
        QString text;
        QStringList names;
        while (reader.next(q, &text)) {
            names << q.Name;
            expectSameQSO(q, ADIF::GetADIFQSO(text), text);
        }
        EXPECT_EQ(names, c.names);
    }
}

// Lengths that count the bytes of UTF-8, as several programs write them: a value that would
// swallow "<eor>" or another field's tag reads by its bytes when they end at a tag, else the record
// is rejected with its reason; the records after it read, and none vanishes.
TEST_F(AdifFileReaderTest, ByteCountedValuesAndMergedRecords) {
    const QByteArray polish = "\xC5\x81ukasz \xC5\xBB\xC3\xB3\xC5\x82w";  // Łukasz Żółw, 11 characters, 15 bytes
    const QByteArray german = "J\xC3\xBCrgen M\xC3\xBCller";              // Jürgen Müller
    const QByteArray japanese = "\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E"; // 山田太郎
    const QByteArray qth = "K\xC3\xB6ln-S\xC3\xBC\x64";                  // Köln-Süd
    const QString damaged = QStringLiteral("A field's length runs over the next tag");
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList names; // of every record, in order
        QStringList fails; // the reasons, of every rejected record
    } cases[] = {
        {"byte counts, three records",
         record(polish, polish.size()) + record(german, german.size()) + record(japanese, japanese.size()),
         {u("Łukasz Żółw"), u("Jürgen Müller"), u("山田太郎")},
         {}},
        {"byte counts in a QTH and a comment, at the end of the record",
         kBase + "<name:3>Udo <qth:" + QByteArray::number(qth.size()) + ">" + qth + "<eor>\r\n" + kBase +
             "<comment:" + QByteArray::number(polish.size()) + ">" + polish + "\r\n<eor>\r\n" + record("Eva"),
         {"Udo", "", "Eva"},
         {}},
        {"character counts still read as characters", record(polish) + record(japanese), {u("Łukasz Żółw"), u("山田太郎")}, {}},
        {"a byte count that cuts a character: rejected, the next record reads",
         record(polish, polish.size() - 1) + record("Eva"),
         {"", "Eva"},
         {damaged}},
        {"an <eor> inside a declared length of ASCII: the file says so both ways",
         kBase + "<name:11>Udo <eor>xy <eor>\r\n" + record("Eva"),
         {"Udo <eor>xy", "Eva"},
         {}},
        {"an <eor> inside a length that neither count ends at a tag",
         kBase + "<name:30>J\xC3\xB6rg <eor>\r\n" + record("Eva") + record("Ida"),
         {"", "Eva", "Ida"},
         {damaged}},
        {"an ASCII length that swallows the next record",
         kBase + "<name:20>Fritz <eor>\r\n" + record("Eva") + record("Ida"),
         {"", "Eva", "Ida"},
         {damaged}},
        {"a Latin-1 length that swallows the next record",
         kBase + "<name:20>J\xF6rg <eor>\r\n" + record("Eva"),
         {"", "Eva"},
         {damaged}},
        // The first occurrence of a field wins, as everywhere in the reader: the record is imported.
        {"a second call inside one record", kBase + "<name:3>Udo <call:5>G4XYZ <eor>\r\n" + record("Eva"),
         {"Udo", "Eva"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool withText : {false, true}) {
            const Read r = readFile(c.bytes, withText);
            EXPECT_EQ(r.names, c.names);
            EXPECT_EQ(r.failed, c.fails.size());
            EXPECT_TRUE(r.error.isEmpty());
        }
        // The count before an import equals the records read.
        QTemporaryDir dir;
        const QString path = writeAdi(dir, c.bytes);
        const auto count = AdifFileReader::CountRecords(path);
        ASSERT_TRUE(count);
        EXPECT_EQ(count->records, c.names.size());
        // The record reader given each record's text reads it as the file reader does.
        AdifFileReader reader(path);
        ASSERT_TRUE(reader.open());
        QSO q;
        QString text;
        QStringList fails;
        while (reader.next(q, &text)) {
            // A rejected record's text, cut out, has a value running past its end: that rule
            // (the value ends at the record's "<eor>") is the record reader's own.
            if (q.id < 0)
                fails << q.note;
            else
                expectSameQSO(q, ADIF::GetADIFQSO(text), text);
        }
        EXPECT_EQ(fails, c.fails);
    }
}

// A byte count whose value, read as characters, would swallow the record's " <eor>" (or a whole
// field) and end just before the next record's first tag: the reading that swallows a tag loses
// to the one that ends cleanly, in the file reader, the record splitter and the record reader
// alike, and no record after it is merged into it.
TEST_F(AdifFileReaderTest, ByteCountsThatWouldSwallowATagAsCharacters) {
    const QByteArray cjk = "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD"; // 東京都: 3 characters, 9 bytes
    const QByteArray latin = "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC"; // ÄÖÜäöü: 6, 12
    const auto qso = [](const char* call) {
        return "<call:" + QByteArray::number(qstrlen(call)) + ">" + call +
               " <qso_date:8>20240305 <time_on:4>1407 <mode:2>CW <band:3>20m ";
    };
    struct Shape {
        const char* what;
        QByteArray (*bytes)(const QByteArray& first, const QByteArray& second, const QByteArray& third);
    } shapes[] = {
        {"before \" <eor>\" and a line end",
         [](const QByteArray& a, const QByteArray& b, const QByteArray& c) { return a + " <eor>\n" + b + c; }},
        {"before \" <eor>\" and CR LF",
         [](const QByteArray& a, const QByteArray& b, const QByteArray& c) { return a + " <eor>\r\n" + b + c; }},
        {"before another field",
         [](const QByteArray& a, const QByteArray& b, const QByteArray& c) {
             return a + " <name:4>Taro <eor>\n" + b + c;
         }},
        {"before a field as long as \"<eor>\"",
         [](const QByteArray& a, const QByteArray& b, const QByteArray& c) {
             return a + " <x:0> <eor>\n" + b + c;
         }},
        {"at the end of the file",
         [](const QByteArray& a, const QByteArray& b, const QByteArray& c) { return b + c + a + " <eor>"; }},
        {"at the end of the file after a line end",
         [](const QByteArray& a, const QByteArray& b, const QByteArray& c) { return b + c + a + " <eor>\r\n"; }},
    };
    for (const QByteArray& value : {cjk, latin}) {
        const QByteArray first = qso("JA3BYTE") + "<name:3>Ken <qth:" + QByteArray::number(value.size()) + ">" + value;
        const QByteArray second = qso("DL1AB") + "<qth:4>Bonn <eor>\n";
        const QByteArray third = qso("F5XYZ") + "<qth:5>Paris <eor>\n";
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(QString::fromUtf8(value).toStdString() + ", " + shape.what);
            const QByteArray bytes = "<adif_ver:5>3.1.4 <eoh>\n" + shape.bytes(first, second, third);
            const QStringList want{QString::fromUtf8(value), "Bonn", "Paris"};
            const auto sorted = [](QStringList l) {
                l.sort();
                return l;
            };
            for (const bool withText : {false, true}) {
                const Read r = readFile(bytes, withText);
                EXPECT_EQ(r.failed, 0);
                EXPECT_EQ(sorted(r.qths), sorted(want));
            }
            QTemporaryDir dir;
            const auto count = AdifFileReader::CountRecords(writeAdi(dir, bytes));
            ASSERT_TRUE(count);
            EXPECT_EQ(count->records, 3);
            // The text of the file, split into records and read one by one (the online services).
            const QString text = QString::fromUtf8(bytes);
            QStringList qths;
            for (const QStringView rec : ADIF::SplitRecords(text)) {
                const QSO q = ADIF::GetADIFQSO(rec);
                EXPECT_EQ(q.id, 0) << q.note.toStdString();
                qths << q.QTH;
            }
            EXPECT_EQ(sorted(qths), sorted(want));
        }
    }
    // A value of characters that holds an "<eor>" of its own, as this logbook writes one: it reads
    // as written where what follows it still belongs to its record, though its bytes would end
    // cleanly before that "<eor>".
    const QByteArray greek = "\xCE\x96\xCE\xAE\xCE\xBD\xCF\x89\xCE\xBD"; // Ζήνων: 5 characters, 10 bytes
    for (const QByteArray& after : {QByteArray(" <comment:3>abc <eor>\n"), QByteArray(" <eor>\n")}) {
        SCOPED_TRACE(after.toStdString());
        const QByteArray bytes = qso("SV1AB") + "<qth:11>" + greek + " <eor>" + after + qso("DL1AB") +
                                 "<qth:4>Bonn <eor>\n";
        const Read r = readFile(bytes, true);
        EXPECT_EQ(r.failed, 0);
        EXPECT_EQ(r.qths, QStringList({QString::fromUtf8(greek + " <eor>"), "Bonn"}));
    }
    // The same in records that lost their "<eor>": the file is one record, whatever its fields
    // repeat.
    const Read merged = readFile(qso("SV1AB") + "<comment:3>abc " + qso("SV2AB") + "<qth:11>" + greek +
                                     " <eor> <comment:3>def " + qso("DL1AB") + "<qth:4>Bonn ",
                                 false);
    EXPECT_EQ(merged.qths, QStringList({QString::fromUtf8(greek + " <eor>")}));
}

// A text of UTF-16 whose lengths count UTF-8 bytes (the record reader of the online services).
TEST_F(AdifFileReaderTest, ByteCountedValuesInARecordText) {
    const QString record = u("<qso_date:8>20240305 <time_on:4>1407 <call:5>DL1AB <mode:2>CW <band:2>2m "
                             "<name:15>Łukasz Żółw <qth:8>Warszawa <eor>");
    const QSO q = ADIF::GetADIFQSO(record);
    EXPECT_EQ(q.id, 0) << q.note.toStdString();
    EXPECT_EQ(q.Name, u("Łukasz Żółw"));
    EXPECT_EQ(q.QTH, QStringLiteral("Warszawa"));
    const QSO cut = ADIF::GetADIFQSO(u("<qso_date:8>20240305 <time_on:4>1407 <call:5>DL1AB <mode:2>CW "
                                       "<name:13>Łukasz Żółw <qth:8>Warszawa <eor>"));
    EXPECT_EQ(cut.id, -1);
    EXPECT_EQ(cut.note, QStringLiteral("A field's length runs over the next tag"));
}

TEST_F(AdifFileReaderTest, TagNamesReadAsTheRecordReaderReadsThem) {
    // Tag names in every spelling, short and long, and lengths in every form, near the end of
    // the file (where the reader cannot look eight bytes ahead) and cut by a chunk: the file
    // reader takes the same fields.
    struct Case {
        const char* what;
        QByteArray tag; // the name field's tag, before its value "Fritz"
        QString name;   // the name read
        QString qth = {};
    } cases[] = {
        {"a length with a leading zero", "<name:05>", "Fritz"},
        {"a length of three digits", "<name:005>", "Fritz"},
        {"an empty value", "<name:0>", ""},
        {"a length shorter than the text", "<name:4>", "Frit"},
        {"a length with letters after its digits", "<name:5x>", "Fritz"},
        {"a length of two digits before", "<qth:10>Bonn-Beuel <name:5>", "Fritz", "Bonn-Beuel"},
        {"two digits and a type before", "<QTH:13:S>Bad Godesberg <name:5>", "Fritz", "Bad Godesberg"},
        {"unknown names of every length before",
         "<abc:1>x <abcdefgh:1>x <abcdefghi:1>x <abcdefghijklmnop:1>x <abcdefghijklmnopq:1>x "
         "<abcdefghijklmnopqrstuvwx:1>x <abcdefghijklmnopqrstuvwxy:1>x <name:5>",
         "Fritz"},
        {"names that begin like the reader's own", "<name_of_the_op:3>Udo <qth_x:3>Ulm <na:2>No <name:5>", "Fritz"},
        {"lower case", "<name:5>", "Fritz"},
        {"capitals", "<NAME:5>", "Fritz"},
        {"mixed case and a type", "<NaMe:5:S>", "Fritz"},
        {"a name one letter longer", "<names:5>", ""},
        {"a name with a letter outside ASCII", "<n\xC3\xA4me:5>", ""},
        {"a long name the reader skips", "<app_someone_elses_field:5>", ""},
        {"a long name in capitals the reader takes", "<APP_TALVOR_LOTWQSL:1>X <name:5>", "Fritz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray rec = kBase + c.tag + "Fritz <eor>";
        for (const QByteArray& bytes :
             {rec, rec + QByteArray(20, ' '), placed(rec, kBase.size() + 2, kChunk)}) {
            const Read r = readFile(bytes, true);
            ASSERT_EQ(r.names.size(), 1);
            EXPECT_EQ(r.names[0], c.name);
            EXPECT_EQ(r.qths[0], c.qth);
            EXPECT_EQ(r.failed, 0);
            expectSameQSO(ADIF::GetADIFQSO(QString::fromUtf8(rec)), ADIF::GetADIFQSO(r.texts[0]), r.texts[0]);
        }
    }
}

// Every text of two QSOs alike, and alike in being null or not (a null text is stored as NULL).
void expectIdentical(const QSO& want, const QSO& got, const QString& context) {
    static constexpr std::pair<QString QSO::*, const char*> kTexts[] = {
        {&QSO::DateTime, "DateTime"},   {&QSO::Callsign, "Callsign"},
        {&QSO::Band, "Band"},           {&QSO::rstRX, "rstRX"},
        {&QSO::rstTX, "rstTX"},         {&QSO::QRG, "QRG"},
        {&QSO::Mode, "Mode"},           {&QSO::note, "note"},
        {&QSO::Manager, "Manager"},     {&QSO::QSL, "QSL"},
        {&QSO::LotWQSL, "LotWQSL"},     {&QSO::State, "State"},
        {&QSO::QSLInDate, "QSLInDate"}, {&QSO::QSLOutDate, "QSLOutDate"},
        {&QSO::County, "County"},       {&QSO::Locator, "Locator"},
        {&QSO::eQSL, "eQSL"},           {&QSO::Iota, "Iota"},
        {&QSO::SatMode, "SatMode"},     {&QSO::SatName, "SatName"},
        {&QSO::SatRxBand, "SatRxBand"}, {&QSO::Power, "Power"},
        {&QSO::Name, "Name"},           {&QSO::QTH, "QTH"},
        {&QSO::Prefix, "Prefix"},
    };
    expectSameQSO(want, got, context);
    for (const auto& [field, name] : kTexts)
        EXPECT_EQ((want.*field).isNull(), (got.*field).isNull()) << name << " " << context;
    if (want.dxcc && got.dxcc) {
        EXPECT_EQ(want.dxcc->Cnt.isNull(), got.dxcc->Cnt.isNull()) << context;
    }
}

TEST_F(AdifFileReaderTest, RecordsReadIntoOneQsoComeOutAsReadAlone) {
    // The reader builds a record's texts in the buffers of the QSO it is given: each record must
    // still read as the record reader reads it alone (fields the record lacks null, empty ones
    // empty, a long text followed by a short one), and a copy the caller kept must not change.
    const QByteArray full =
        "<call:6>dl1abc <qso_date:8>20240305 <time_on:6>140700 <band:3>20m <freq:7>14.0255 "
        "<mode:3>ssb <rst_sent:2>57 <rst_rcvd:2>55 <cont:2>EU <iota:6>EU-001 <gridsquare:6>jo31ab "
        "<comment:40>a comment long enough for its own buffer <name:5>Fritz <qth:4>Bonn "
        "<qsl_sent:1>Y <qslsdate:8>20240306 <qsl_rcvd:1>Y <qslrdate:8>20240401 <app_talvor_lotwqsl:1>x "
        "<qsl_via:5>DL1ZZ <state:2>nw <cnty:4>Bonn <sat_name:5>AO-91 <sat_mode:1>U <band_rx:3>70cm "
        "<tx_pwr:3>100 <app_talvor_power:9>Mid Power <eor>\r\n";
    const QByteArray few = "<call:4>G4AB <qso_date:8>20240307 <time_on:4>0800 <band:3>40m <mode:2>CW "
                           "<name:0> <comment:2>ok <eor>\r\n";
    const QByteArray failing =
        "<call:4>G4AB <qso_date:8>20240399 <time_on:4>0800 <band:3>40m <mode:2>CW <eor>\r\n";
    const QByteArray utf8 =
        "<call:5>SM5\xC3\xA5X <qso_date:8>20240308 <time_on:4>0900 <band:3>15m <mode:2>FT8 "
        "<name:4>J\xC3\xB6rg <gridsquare:4>JO89 <app_talvor_power:3>QRP <eor>\r\n";
    QByteArray bytes = "<adif_ver:5>3.1.4 <eoh>\r\n";
    for (const QByteArray& rec : {full, few, full, failing, utf8, full, full, few, utf8, few})
        bytes += rec;
    // Modes, reports, states, continents and power texts that repeat and differ, more of them than
    // the reader keeps, in both letter cases.
    const char* const modes[] = {"cw", "SSB", "ft8", "Rtty", "JT65", "psk31", "FM", "am"};
    for (int k = 0; k < 90; ++k) {
        const QByteArray mode = modes[k % 8];
        const QByteArray state = QByteArray::number(k % 37, 36) + (k % 2 ? "a" : "B");
        const QByteArray report = QByteArray::number(50 + k % 11);
        const QByteArray power = k % 3 ? "QRP" : "High Power";
        bytes += "<call:4>G4AB <qso_date:8>20240307 <time_on:4>0800 <band:3>40m <mode:" +
                 QByteArray::number(mode.size()) + ">" + mode +
                 " <state:" + QByteArray::number(state.size()) + ">" + state +
                 " <rst_sent:" + QByteArray::number(report.size()) + ">" + report + " <cont:2>" +
                 (k % 5 ? "EU" : "na") + " <app_talvor_power:" + QByteArray::number(power.size()) + ">" +
                 power + " <eor>\r\n";
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("in.adi");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    AdifFileReader reader(path);
    ASSERT_TRUE(reader.open());
    QSO q;
    QString text;
    std::vector<std::pair<QSO, QString>> kept;
    int n = 0;
    while (reader.next(q, &text)) {
        expectIdentical(ADIF::GetADIFQSO(text), q, text);
        if (n++ % 3 == 0) kept.emplace_back(q, text);
    }
    EXPECT_EQ(n, 100);
    for (const auto& [qso, record] : kept)
        expectIdentical(ADIF::GetADIFQSO(record), qso, record);
}

} // namespace
