// The generated country data file against the real calls of the super-check-partial list: every
// call resolves to the entity that the country-files list gives it, computed here independently
// from cty.csv (full-call entries first, else the longest listed prefix).
#include "common/records/tests/RecordsTestSupport.h"
#include "testing/RecordingNotifier.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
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

TEST_F(RealData, CallsWorkedAwayFromHomeOnRealData) {
    const QDate today(2024, 6, 1);
    struct Case {
        const char* call;
        qint32 adif;
        qint32 cq; // 0: not checked
        qint32 itu;
        const char* cnt; // nullptr: not checked
    };
    const Case cases[] = {
        {"K1ABC/MM/P", 0, 0, 0, "??"},    {"K1ABC/AM", 0, 0, 0, "??"},     {"LY6A/VE3", 1, 4, 4, "NA"},
        {"2E0LKC/VE3", 1, 4, 4, "NA"},    {"W6ABC/TA1", 390, 0, 0, "Eu"},  {"OT7T/VP2E", 12, 0, 0, nullptr},
        {"WT1R/VP2E", 12, 0, 0, nullptr}, {"P3F/KH6", 110, 0, 0, nullptr}, {"RA3DSV/2", 126, 0, 0, nullptr},
        {" DL1ABC ", 230, 14, 28, "Eu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const Country r = DXCC::GetDXCC(QLatin1String(c.call), today);
        EXPECT_EQ(r.ADIF, c.adif);
        if (c.cq) {
            EXPECT_EQ(r.Zone, c.cq);
            EXPECT_EQ(r.ITU, c.itu);
        }
        if (c.cnt) {
            EXPECT_EQ(r.Cnt.toStdString(), c.cnt);
        }
    }
    // Zones out of range are never handed out.
    const Country ua0 = DXCC::GetDXCC(QStringLiteral("UA0/DL1ABC"), today);
    EXPECT_EQ(ua0.ADIF, 15);
    EXPECT_EQ(ua0.ITU, DXCC::SearchForDXCC(ua0.DXCC).ITU);
    const Country ve0 = DXCC::GetDXCC(QStringLiteral("VE0ABC"), today);
    EXPECT_EQ(ve0.Zone, DXCC::SearchForDXCC(ve0.DXCC).Zone);
    EXPECT_EQ(ve0.ITU, DXCC::SearchForDXCC(ve0.DXCC).ITU);
}

// A full call that works under another call area takes that area's zones and continent, as every
// other call of its country does; a two-part call whose one side is a prefix works from that side.
TEST_F(RealData, FullCallsUnderAnotherAreaAndPrefixSides) {
    const QDate today(2024, 6, 1);
    struct Case {
        const char* call;
        qint32 adif, cq, itu;
        const char* cnt;
    };
    // RD3ARX/0 reads as every call of area 0 with the suffix letter A does (CQ 18).
    const Case cases[] = {
        {"R9KC/6/M", 54, 16, 29, "Eu"},   {"r9kc/6/m", 54, 16, 29, "Eu"},   {"RD3ARX/0/P", 15, 18, 0, "As"},
        {"rd3arx/0/p", 15, 18, 0, "As"},  {"TA1BX/3/M", 390, 0, 0, "As"},   {"ta1bx/3/m", 390, 0, 0, "As"},
        {"M0M/PY0F", 56, 11, 13, "SA"},   {"PY0F/M0M", 56, 11, 13, "SA"},   {"DL/K1ABC", 230, 14, 28, "Eu"},
        {"K1ABC/VE3", 1, 4, 4, "NA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const Country r = DXCC::GetDXCC(QLatin1String(c.call), today);
        EXPECT_EQ(r.ADIF, c.adif);
        if (c.cq) {
            EXPECT_EQ(r.Zone, c.cq);
        }
        if (c.itu) {
            EXPECT_EQ(r.ITU, c.itu);
        }
        EXPECT_EQ(r.Cnt.toStdString(), c.cnt);
    }
    // Every full-call entry of the shipped data that works under an area (/digit, /digit/M,
    // /digit/P), in either letter case, has the zones and continent of the same call without its
    // operating suffix when that resolves to the same entity.
    const Cty cty = readCty();
    ASSERT_FALSE(cty.fullCalls.isEmpty());
    static const QRegularExpression area(QStringLiteral("^[A-Z0-9]+/[0-9](/[MP])?$"));
    int checked = 0;
    for (auto it = cty.fullCalls.constBegin(); it != cty.fullCalls.constEnd(); ++it) {
        const QString& call = it.key();
        if (!area.match(call).hasMatch()) continue;
        QString bareCall = call;
        if (bareCall.endsWith(QLatin1String("/M")) || bareCall.endsWith(QLatin1String("/P"))) bareCall.chop(2);
        for (const QString& spelled : {call, call.toLower()}) {
            const Country got = DXCC::GetDXCC(spelled, today);
            const Country want = DXCC::GetDXCC(bareCall, today);
            if (got.ADIF != want.ADIF) continue;
            ++checked;
            EXPECT_EQ(got.Zone, want.Zone) << spelled.toStdString();
            EXPECT_EQ(got.ITU, want.ITU) << spelled.toStdString();
            EXPECT_EQ(got.Cnt, want.Cnt) << spelled.toStdString();
        }
    }
    EXPECT_GT(checked, 200);
}

TEST_F(RealData, OldQsosResolveToTheEntityOfTheirDate) {
    struct Case {
        const char* call;
        const char* date;
        qint32 adif;
    };
    const Case cases[] = {
        {"OK1ABC", "1980-01-01", 218}, {"OK1ABC", "1992-12-31", 218}, {"OK1ABC", "1993-01-01", 503},
        {"DL1ABC", "1970-06-01", 81},  {"DL1ABC", "1973-09-17", 230}, {"Y21ABC", "1985-01-01", 229},
        {"DM2ABC", "1985-01-01", 229}, {"Y21ABC", "1991-01-01", 230}, {"PJ2ABC", "2005-01-01", 85},
        {"PJ2ABC", "2015-01-01", 517}, {"PJ7ABC", "2005-01-01", 255}, {"KH5K", "2000-01-01", 134},
        {"VO1ABC", "1948-01-01", 186}, {"VO1ABC", "1950-01-01", 1},   {"7O1ABC", "1985-01-01", 243},
        {"4W1ABC", "1985-01-01", 154}, {"4W1ABC", "2005-01-01", 511},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            DXCC::GetDXCC(QLatin1String(c.call), QDate::fromString(QLatin1String(c.date), Qt::ISODate)).ADIF,
            c.adif)
            << c.call << " at " << c.date;
    EXPECT_TRUE(note->messages.isEmpty());
}

TEST_F(RealData, CountryFileIsWhatTheListsExpect) {
    // Entry 1 is no real country: the lists that skip it by position lose no entity.
    EXPECT_EQ(DXCC::DXEntry(1).DXCC, QStringLiteral("##"));
    EXPECT_EQ(DXCC::DXEntry(1).ADIF, 0);
    QSet<qint32> numbers;
    QSet<QString> keys;
    for (qint32 i = 2; i <= DXCC::dxcount(); ++i) {
        const Country& c = DXCC::DXEntry(i);
        EXPECT_GT(c.ADIF, 0) << c.DXCC.toStdString();
        EXPECT_FALSE(c.DXCC.startsWith(QLatin1String("DEL"))) << c.DXCC.toStdString();
        numbers.insert(c.ADIF);
        keys.insert(c.DXCC.toUpper());
    }
    EXPECT_EQ(numbers.size(), DXCC::dxcount() - 1);
    EXPECT_EQ(keys.size(), DXCC::dxcount() - 1);
    EXPECT_TRUE(numbers.contains(1)); // Canada among the listed ones

    // Deleted entities are keyed by their prefixes.
    EXPECT_EQ(DXCC::ADIFtoDxcc(218), QStringLiteral("OK/C"));
    EXPECT_EQ(DXCC::ADIFtoDxcc(229), QStringLiteral("Y2"));
    EXPECT_EQ(DXCC::ADIFtoDxcc(8), QStringLiteral("VQ9/A"));
    const QStringList sorted = DXCC::SortedKeys();
    EXPECT_EQ(sorted.size(), DXCC::dxcount());
    EXPECT_EQ(sorted.first(), QStringLiteral("##"));
    for (qsizetype i = 1; i < sorted.size(); ++i)
        EXPECT_LT(sorted[i - 1].compare(sorted[i], Qt::CaseInsensitive), 0) << sorted[i].toStdString();

    // No full call twice (the editor refuses to save a file that lists one twice), and no version
    // marker of the prefix list among them.
    QSet<QString> calls;
    for (qint32 i = 1; i <= DXCC::FullCallCount(); ++i) {
        const QString call = DXCC::FullCall(i).Pre.toUpper();
        EXPECT_FALSE(calls.contains(call)) << call.toStdString();
        EXPECT_FALSE(call.startsWith(QLatin1String("VER"))) << call.toStdString();
        calls.insert(call);
    }
    EXPECT_TRUE(calls.contains(QStringLiteral("4U1A")));
    EXPECT_TRUE(
        DXCC::SearchForFullCall(QStringLiteral("VER20230502"), QDateTime::currentDateTimeUtc()).isEmpty());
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
            // Maritime and aeronautical mobile anywhere behind the first "/": no entity.
            const QStringList parts = call.split(QLatin1Char('/')).mid(1);
            if (parts.contains(QLatin1String("MM")) || parts.contains(QLatin1String("AM"))) {
                want = 0;
            } else if (!c.contains(QLatin1Char('/'))) {
                want = byPrefix(cty, c);
            } else if (operating.contains(after) || digits) {
                want = byPrefix(cty, before);
                // A call-area digit moves Hawaii, Alaska, the Greek islands and Russia: those
                // rules are checked on their own in the table tests.
                if (digits && QList<qint32>{6, 110, 236, 45, 40, 54, 15, 126}.contains(want)) {
                    ++ruled;
                    continue;
                }
            } else {
                // The side the list holds as a prefix wins over one it does not, whatever their
                // lengths; else the shorter side (the first of two of one length).
                const bool afterListed = cty.prefixes.contains(after), beforeListed = cty.prefixes.contains(before);
                const QString side = afterListed != beforeListed ? (afterListed ? after : before)
                                     : after.size() != before.size() ? (after.size() < before.size() ? after : before)
                                                                     : before;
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
