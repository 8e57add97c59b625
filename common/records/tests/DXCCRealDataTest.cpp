// The generated country data file against the real calls of the super-check-partial list: every
// call resolves to the entity that the country-files list gives it, computed here independently
// from cty.csv (full-call entries first, else the longest listed prefix).
#include "common/records/tests/RecordsTestSupport.h"
#include "testing/RecordingNotifier.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

namespace {

struct Cty {
    QHash<QString, qint32> fullCalls; // first entry wins
    QHash<QString, qint32> prefixes;
    qsizetype longest = 0;
};

QString bare(QString s) {
    static const QRegularExpression overrides(QStringLiteral("[(\\[<{~].*$"));
    s.remove(overrides);
    return s.trimmed().toUpper();
}

Cty readCty() {
    Cty cty;
    QFile f(QStringLiteral("/usr/share/hamradio-files/cty.csv"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return cty;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList c = in.readLine().split(QLatin1Char(','));
        if (c.size() < 10) continue;
        const qint32 adif = c[2].toInt();
        QString list = c.mid(9).join(QLatin1Char(',')).trimmed();
        list.remove(QLatin1Char(';'));
        for (const QString& item : list.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (item.startsWith(QLatin1Char('='))) {
                const QString call = bare(item.mid(1));
                if (!cty.fullCalls.contains(call)) cty.fullCalls.insert(call, adif);
            } else {
                const QString p = bare(item);
                if (!cty.prefixes.contains(p)) cty.prefixes.insert(p, adif);
                cty.longest = std::max(cty.longest, p.size());
            }
        }
    }
    return cty;
}

// The entity of the longest listed prefix of the text.
qint32 byPrefix(const Cty& cty, const QString& call) {
    for (qsizetype n = std::min(call.size(), cty.longest); n >= 1; --n) {
        const auto p = cty.prefixes.constFind(call.left(n));
        if (p != cty.prefixes.constEnd()) return *p;
    }
    return 0;
}

qint32 expected(const Cty& cty, const QString& call) {
    const auto full = cty.fullCalls.constFind(call);
    return full != cty.fullCalls.constEnd() ? *full : byPrefix(cty, call);
}

class RealData : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        DXCC::DXCCInitFrom(generatedDxcc(), QString());
        ASSERT_TRUE(note->messages.isEmpty()) << note->messages.join('|').toStdString();
        ASSERT_TRUE(DXCC::DXCCBaseValid());
    }
    ScopedRecordingNotifier note;
};

TEST_F(RealData, GeneratedFileHasTheEditorsLayout) {
    SQLite::Database db(QFile::encodeName(generatedDxcc()).toStdString(), SQLite::OPEN_READONLY);
    const std::pair<const char*, const char*> tables[] = {
        {"dxcc", "dxcc,cntry,zone,itu,cnt,adif,locator"},
        {"prefix", "prefix,dxcc,fromdate,todate"},
        {"fullcalls", "prefix,dxcc,fromdate,todate,privat"},
        {"area", "dxcc,area,zone,itu,cnt,locator"},
    };
    for (const auto& [table, columns] : tables) {
        SQLite::Statement q(db, std::string("select * from ") + table);
        QStringList names;
        for (int i = 0; i < q.getColumnCount(); ++i)
            names << QString::fromUtf8(q.getColumnName(i));
        EXPECT_EQ(names.join(QLatin1Char(',')).toStdString(), columns);
    }
    EXPECT_GT(DXCC::dxcount(), 400);
    EXPECT_GT(DXCC::prefixcount(), 7000);
    EXPECT_GT(DXCC::FullCallCount(), 15000);

    // Entities, zones and positions as the lists give them.
    const Country dl = DXCC::SearchForDXCC(QStringLiteral("DL"));
    EXPECT_EQ(dl.ADIF, 230);
    EXPECT_EQ(dl.Cnt, QStringLiteral("Eu"));
    EXPECT_EQ(dl.Zone, 14);
    EXPECT_EQ(dl.ITU, 28);
    EXPECT_TRUE(dl.Locator.startsWith(QStringLiteral("JO"))) << dl.Locator.toStdString();
    // Deleted entities are there, reachable by their number.
    EXPECT_FALSE(DXCC::ADIFtoDxcc(2).isEmpty());
    EXPECT_EQ(DXCC::ADIFtoCountry(2).ADIF, 2);
}

TEST_F(RealData, WorkedExamplesOnRealData) {
    const QDate today(2024, 6, 1);
    struct Case {
        const char* call;
        qint32 adif;
    };
    const Case cases[] = {
        {"DL1ABC", 230},   {"K1ABC/P", 291}, {"KH6ABC", 110},  {"KH6ABC/4", 291}, {"SV1ABC/9", 40},
        {"SV9ABC/1", 236}, {"SV1ABC/5", 45}, {"UA9ABC", 15},   {"UA3ABC", 54},    {"UA3ABC/9", 15},
        {"R9FAB", 54},     {"TA1ABC", 390},  {"K1ABC/MM", 0},  {"VE3ABC", 1},     {"VK6ABC", 150},
        {"JA1ABC", 339},   {"G3ABC", 223},   {"F/G3ABC", 227},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DXCC::GetDXCC(QLatin1String(c.call), today).ADIF, c.adif) << c.call;
    EXPECT_EQ(DXCC::GetDXCC(QStringLiteral("TA1ABC"), today).Cnt, QStringLiteral("Eu"));
    EXPECT_EQ(DXCC::GetDXCC(QStringLiteral("R9FAB"), today).Zone, 17);
    EXPECT_EQ(DXCC::GetDXCC(QStringLiteral("W6ABC"), today).Locator, QStringLiteral("CM98HF"));
}

TEST_F(RealData, EveryCallOfTheSuperCheckListResolvesAsTheListSays) {
    const Cty cty = readCty();
    ASSERT_GT(cty.prefixes.size(), 5000);
    QFile f(QStringLiteral("/usr/share/hamradio-files/MASTER.SCP"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QDate today = QDate::currentDate();
    int checked = 0, portable = 0, ruled = 0;
    QStringList wrong;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString call = in.readLine().trimmed().toUpper();
        if (call.isEmpty() || call.startsWith(QLatin1Char('#'))) continue;
        qint32 want = 0;
        if (cty.fullCalls.contains(call)) {
            want = cty.fullCalls.value(call);
        } else if (call.contains(QLatin1Char('/'))) {
            // The list knows no portable forms: an operating suffix or a call-area digit after the
            // "/" leaves the call's own prefix, anything else is the prefix the station works under
            // (the shorter side; the whole call when that is empty). Full-call entries hold whole
            // calls only, so the parts are looked up by prefix.
            ++portable;
            QString c = call;
            for (const char* tail : {"/P", "/M", "/R"})
                if (c.endsWith(QLatin1String(tail))) c.chop(2);
            const QString before = c.section(QLatin1Char('/'), 0, 0), after = c.section(QLatin1Char('/'), 1);
            static const QStringList operating = {"AM", "M", "A", "MM", "P", "QRP", "QRPP", "B", "LH"};
            bool digits = !after.isEmpty() && (after.size() == 1 || !after.startsWith(QLatin1Char('0')));
            for (QChar ch : after)
                digits = digits && ch.isDigit();
            if (call.endsWith(QLatin1String("/MM"))) {
                want = 0;
            } else if (!c.contains(QLatin1Char('/'))) {
                want = byPrefix(cty, c);
            } else if (operating.contains(after) || digits) {
                want = byPrefix(cty, before);
                // A call-area digit moves Hawaii, Alaska, the Greek islands and Russia: those
                // rules are checked on their own in the table tests.
                if (digits && QList<qint32>{6, 110, 236, 45, 40, 54, 15}.contains(want)) {
                    ++ruled;
                    continue;
                }
            } else {
                const QString side = after.size() < before.size() ? after : before;
                want = byPrefix(cty, side.isEmpty() ? c : side);
            }
        } else {
            want = expected(cty, call);
        }
        const Country got = DXCC::GetDXCC(call, today);
        ++checked;
        if (got.ADIF != want) wrong << QStringLiteral("%1 %2/%3").arg(call).arg(got.ADIF).arg(want);
    }
    EXPECT_GT(checked, 80000);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " differ: " << wrong.mid(0, 40).join(' ').toStdString();
    EXPECT_TRUE(note->messages.isEmpty());
    RecordProperty("checked", checked);
    RecordProperty("portable", portable);
    RecordProperty("ruled", ruled);
}

} // namespace
