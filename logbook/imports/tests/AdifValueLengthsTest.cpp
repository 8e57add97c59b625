// Values whose declared length counts UTF-8 bytes or characters, and the records this logbook's
// own writer produces, read alike by the file reader, the record reader, the record splitter and
// a real import: no value gains or loses a character (the blank after a value is none of it), and
// a record that neither count reads cleanly is refused with its reason.
#include "logbook/formats/ADIF.h"
#include "logbook/formats/AdifFile.h"
#include "logbook/imports/AdifImportRun.h"
#include "logbook/imports/tests/ImportTestSupport.h"

#include <QTemporaryDir>

using Imports::AdifImportRun;
using Imports::Entry;
using importtest::ImportTest;

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// "<name:length>value" with the length in UTF-8 bytes, or in characters.
QByteArray inBytes(const char* name, const QString& value) {
    const QByteArray v = value.toUtf8();
    return QByteArray("<") + name + ':' + QByteArray::number(v.size()) + '>' + v;
}
QByteArray inCharacters(const char* name, const QString& value) {
    return QByteArray("<") + name + ':' + QByteArray::number(value.toUcs4().size()) + '>' + value.toUtf8();
}

const QByteArray kIdentity = "<call:6>DL1ABC <qso_date:8>20240305 <time_on:4>1407 <band:3>20m <mode:2>CW ";
// The record after (or before) each case's: nothing of it may end up in the case's record.
const QByteArray kOther = "<call:5>F5XYZ <qso_date:8>20240305 <time_on:4>1500 <band:3>40m <mode:2>CW "
                          "<name:3>Udo <qth:5>Paris <comment:2>ok <eor>\r\n";

// The record this logbook's writer makes of the case's QSO.
QByteArray written(const QString& name, const QString& qth = {}, const QString& note = {}) {
    QSO q;
    q.Callsign = QStringLiteral("DL1ABC");
    q.DateTime = QStringLiteral("2024-03-05 14:07:00");
    q.Band = QStringLiteral("20m");
    q.Mode = QStringLiteral("CW");
    q.rstTX = q.rstRX = QStringLiteral("599");
    q.Name = name;
    q.QTH = qth;
    q.note = note;
    q.dxcc = std::make_shared<Country>();
    q.dxcc->DXCC = QStringLiteral("??");
    return ADIF::MakeADIFQSO(q).toUtf8();
}

struct Case {
    const char* what;
    QByteArray record; // the case's record
    QString name = {}, qth = {}, note = {};
    const char* rejected = nullptr; // the reason the record is refused with
    bool last = false;              // the file's last record, without a line end
};

// Name, QTH and comment of a QSO (or the reason it was refused), as the table states them.
QString shown(const QSO& q) {
    if (q.id < 0) return QStringLiteral("refused: ") + q.note;
    return q.Name + QLatin1Char('|') + q.QTH + QLatin1Char('|') + q.note;
}
QString shown(const Case& c) {
    if (c.rejected) return QStringLiteral("refused: ") + QLatin1String(c.rejected);
    return c.name + QLatin1Char('|') + c.qth + QLatin1Char('|') + c.note;
}
// The same as the log stores it, in hexadecimal UTF-8 (a NUL inside a text included).
QString stored(const QString& name, const QString& qth, const QString& note) {
    const auto hex = [](const QString& s) { return QString::fromLatin1(s.toUtf8().toHex().toUpper()); };
    return hex(name) + QLatin1Char('|') + hex(qth) + QLatin1Char('|') + hex(note);
}

class AdifValueLengthsTest : public ImportTest {};

TEST_F(AdifValueLengthsTest, EveryReaderTakesEachValueWhole) {
    const char* const damaged = "A field's length runs over the next tag";
    const QString replacement = QString(4, QChar(0xFFFD)) + QStringLiteral("H <eoh>\r\n");
    const QString nulAndTag = QString(2, QChar(0)) + u("ÄÖÜäöüÄÖÜäöüÄ <mode:3>FT8 ");
    const Case cases[] = {
        // Lengths in bytes with one letter of two bytes: the characters would take the blank.
        {"José before <eor>", kIdentity + inBytes("name", u("José")) + " <eor>\r\n", u("José")},
        {"Köln before <eor>", kIdentity + inBytes("qth", u("Köln")) + " <eor>\r\n", {}, u("Köln")},
        {"Jörg before a field",
         kIdentity + inBytes("name", u("Jörg")) + " " + inBytes("qth", u("Berlin")) + " <eor>\r\n", u("Jörg"),
         u("Berlin")},
        {"Zoé before two blanks",
         kIdentity + inBytes("name", u("Zoé")) + "  " + inBytes("qth", u("Lyon")) + " <eor>\r\n", u("Zoé"),
         u("Lyon")},
        {"Jürgen in a comment",
         kIdentity + inBytes("comment", u("Jürgen")) + " <eor>\r\n",
         {},
         {},
         u("Jürgen")},
        {"a line end after the value", kIdentity + inBytes("name", u("José")) + "\r\n<eor>\r\n", u("José")},
        // CJK and an emoji before <eor>, counted either way.
        {"CJK in bytes", kIdentity + inBytes("qth", u("東京都")) + " <eor>\r\n", {}, u("東京都")},
        {"CJK in characters", kIdentity + inCharacters("qth", u("東京都")) + " <eor>\r\n", {}, u("東京都")},
        {"an emoji in bytes", kIdentity + inBytes("name", u("📻")) + " <eor>\r\n", u("📻")},
        {"an emoji in characters", kIdentity + inCharacters("name", u("📻")) + " <eor>\r\n", u("📻")},
        {"a name counted in characters", kIdentity + inCharacters("name", u("Jörg Müßig")) + " <eor>\r\n",
         u("Jörg Müßig")},
        // A value that holds "<eor>" as text.
        {"<eor> in an ASCII comment",
         kIdentity + "<comment:19>see <eor> in a note <eor>\r\n",
         {},
         {},
         u("see <eor> in a note")},
        {"<eor> in a QTH counted in characters",
         kIdentity + inCharacters("qth", u("Ζήνων <eor>")) + " <comment:3>abc <eor>\r\n",
         {},
         u("Ζήνων <eor>"),
         u("abc")},
        {"the last record without a line end",
         kIdentity + inBytes("name", u("José")) + " <eor>",
         u("José"),
         {},
         {},
         nullptr,
         true},
        // What this logbook writes reads back whatever the text.
        {"written: U+FFFD, a blank, <eoh> and CR LF", written(replacement), replacement},
        {"written: NUL, letters and <mode:3>", written(nulAndTag), nulAndTag},
        {"written: a blank at the end", written(u("Zoé "), u(" Lyon ")), u("Zoé "), u(" Lyon ")},
        {"written: <eor> and CR LF in the text",
         written(u("Ζήνων <eor>"), {}, u("Grüße\r\n<eor> aus Köln")),
         u("Ζήνων <eor>"),
         {},
         u("Grüße\r\n<eor> aus Köln")},
        {"written: a name whose characters would end inside the next value, after its <eor>",
         written(u("東東東東東東東東東<eor><eor><eor>"), u("n<eor>w")),
         u("東東東東東東東東東<eor><eor><eor>"), u("n<eor>w")},
        // Neither count ends at a tag: refused.
        {"a byte count that cuts a character",
         kIdentity + "<name:14>" + u("Łukasz Żółw").toUtf8() + " <qth:4>Bonn <eor>\r\n",
         {},
         {},
         {},
         damaged},
    };
    int logs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes =
            "<adif_ver:5>3.1.4 <eoh>\r\n" + (c.last ? kOther + c.record : c.record + kOther);
        const QString want = shown(c);
        const QStringList wantAll =
            c.last ? QStringList{u("Udo|Paris|ok"), want} : QStringList{want, u("Udo|Paris|ok")};

        // The record reader, given the record's text.
        EXPECT_EQ(shown(ADIF::GetADIFQSO(QString::fromUtf8(c.record))), want) << "record reader";

        // The splitter, given the file's text.
        QStringList split;
        const QString text = QString::fromUtf8(bytes);
        for (const QStringView r : ADIF::SplitRecords(text))
            split << shown(ADIF::GetADIFQSO(r));
        EXPECT_EQ(split, wantAll) << "splitter";

        // The file reader, on its threads and in the call, with the record's text and without.
        const QString file = writeFile(QStringLiteral("case.adi"), bytes);
        for (const auto threading :
             {AdifFileReader::Threading::ScanAhead, AdifFileReader::Threading::OneThread})
            for (const bool withText : {false, true}) {
                AdifFileReader reader(file, threading);
                ASSERT_TRUE(reader.open());
                QStringList read;
                QSO q;
                QString text;
                while (reader.next(q, withText ? &text : nullptr))
                    read << shown(q);
                EXPECT_EQ(read, wantAll) << "file reader";
                EXPECT_TRUE(reader.errorString().isEmpty()) << reader.errorString().toStdString();
            }

        // A real import into a log of its own.
        DBModul::Reset();
        const auto fresh = DBModul::CreateDBFile(session.xdg.path(QStringLiteral("Log %1").arg(++logs)));
        ASSERT_TRUE(fresh.has_value());
        log = *fresh;
        EXPECT_EQ(AdifImportRun::CountRecords(file), 2);
        AdifImportRun::Options o;
        o.noDupes = false;
        AdifImportRun run(file, o);
        runToEnd(run);
        const QStringList inLog =
            rows(QStringLiteral("select hex(name), hex(qth), hex(note) from logbook order by datetime"));
        const QString other = stored(u("Udo"), u("Paris"), u("ok"));
        if (c.rejected) {
            EXPECT_EQ(run.entries().back().text,
                      QStringLiteral("Read 2, imported 1, duplicates 0, rejected 1"));
            const QStringList refused = texts(run, Entry::Kind::Rejected);
            ASSERT_EQ(refused.size(), 1);
            EXPECT_TRUE(refused[0].startsWith(QLatin1String(c.rejected))) << refused[0].toStdString();
            EXPECT_EQ(inLog, QStringList{other});
        } else {
            EXPECT_EQ(run.entries().back().text,
                      QStringLiteral("Read 2, imported 2, duplicates 0, rejected 0"));
            EXPECT_EQ(inLog, (QStringList{stored(c.name, c.qth, c.note), other}));
        }
    }
}

} // namespace
