#pragma once

// The award windows' fixture: a log of about 150 QSOs written through the store, with the edge
// cases of every award in it, a fixture IOTA.rsd with islands, DOKs and region tables, and the
// reference the grouped marks are checked against: each cell's own "limit 1" existence select, run
// on the file as the windows' first form asked it.
#include "common/records/DXCC.h"
#include "logbook/db/DBModul.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

namespace awards {

struct Qso {
    const char* call = "N1AB";
    const char* band = "20m";
    const char* mode = "CW";
    const char* key = "K";
    int adif = 291;
    int cq = 5;
    int itu = 8;
    const char* state = "";
    const char* county = "";
    const char* prefix = "N1";
    const char* iota = "";
    const char* locator = "";
    const char* sat = "";
    const char* qsl = "";
    const char* lotw = "";
    const char* eqsl = "";
};

// The edge cases, then a deterministic spread over bands, modes, confirmations and references.
inline std::vector<Qso> fixtureQsos() {
    std::vector<Qso> q = {
        // US states: DC counts for Maryland with the USA only; other states with 291, 6 and 110.
        {.band = "20m", .state = "dc"},
        {.band = "40m", .key = "KL", .adif = 6, .state = "MD"},
        {.band = "15m", .key = "KH6", .adif = 110, .state = "DC"},
        {.band = "20m", .mode = "SSB", .key = "KL", .adif = 6, .state = "TX"},
        {.band = "17m", .key = "KL", .adif = 6, .state = "AK", .qsl = "R"},
        {.band = "80m", .mode = "RTTY", .state = "tx", .lotw = "X"},
        {.band = "12m", .key = "KH6", .adif = 110, .state = "HI", .eqsl = "R"},
        {.band = "2m", .state = "CA"},
        {.band = "60m", .state = "OR"},
        {.band = "20m", .key = "VE", .adif = 1, .state = "ON"},
        // French departments and Italian provinces: entity rows, lower-case codes, a quote, 60 m.
        {.band = "20m", .key = "F", .adif = 227, .state = "75", .prefix = "F1"},
        {.band = "40m", .mode = "SSB", .key = "TK", .adif = 214, .state = "2a", .qsl = "X"},
        {.band = "10m", .key = "FG", .adif = 79, .state = "", .lotw = "X"},
        {.band = "15m", .key = "F", .adif = 227, .state = "971"},
        {.band = "20m", .key = "I", .adif = 248, .state = "75"},
        {.band = "17m", .mode = "RTTY", .key = "I", .adif = 248, .state = "mi", .eqsl = "X"},
        {.band = "30m", .key = "IS", .adif = 225, .state = "CA"},
        {.band = "60m", .key = "I", .adif = 248, .state = "RM"},
        {.band = "6m", .mode = "USB", .key = "I", .adif = 248, .state = "X'Y", .qsl = "S"},
        {.band = "20m", .key = "FM", .adif = 84, .state = "972"},
        // Russian and Polish districts.
        {.band = "2m", .key = "UA", .adif = 54, .state = "MA-01"},
        {.band = "23cm", .mode = "SSB", .key = "UA9", .adif = 15, .state = "ma-02", .qsl = "R"},
        {.band = "20m", .key = "SP", .adif = 269, .state = "bl"},
        {.band = "20m", .key = "SP", .adif = 269, .state = "MA-01"},
        // Prefixes and counties: a quote, outer blanks, letter case, an empty county.
        {.band = "20m", .county = "O'Brien", .prefix = "O'1"},
        {.band = "40m", .mode = "AM", .county = " Kings ", .prefix = "W2"},
        {.band = "80m", .mode = "FT8", .county = "kings", .prefix = "W2", .lotw = "X"},
        {.band = "10m", .mode = "FM", .county = "Kings", .prefix = "", .qsl = "R"},
        {.band = "6m", .mode = "RTTY", .county = "Kings", .prefix = "K9", .eqsl = "R"},
        {.band = "2m", .county = "Lake", .prefix = "K9"},
        // Grid squares: case, short locators, satellites of 3 and 4 characters, 23 cm, "_" and "%".
        {.band = "2m", .locator = "JO31AB"},
        {.band = "2m", .mode = "SSB", .locator = "jo31cd", .qsl = "R"},
        {.band = "2m", .locator = "JO32", .sat = "SO50"},
        {.band = "70cm", .locator = "JO33ab", .sat = "RS1"},
        {.band = "23cm", .locator = "JN58", .sat = "AO-91", .lotw = "X"},
        {.band = "23cm", .locator = "JN59"},
        {.band = "6m", .locator = "JO3"},
        {.band = "6m", .locator = "J_31aa", .eqsl = "X"},
        {.band = "10m", .locator = "JX31aa"},
        {.band = "10m", .locator = "K%01"},
        {.band = "10m", .locator = "KA01"},
        {.band = "20m", .locator = "JO40"},
        // IOTA: paper "R", LoTW, eQSL only, "S", LoTW "R".
        {.band = "20m", .iota = "EU-005", .qsl = "R"},
        {.band = "40m", .iota = "EU-011", .lotw = "X"},
        {.band = "15m", .iota = "AS-007", .eqsl = "R"},
        {.band = "20m", .iota = "NA-001", .qsl = "S"},
        {.band = "20m", .iota = "OC-001", .lotw = "R"},
        {.band = "2m", .iota = "EU-005", .eqsl = "X"},
        // German DOKs: letter case, a DOK of one character, another entity, another key, a quote.
        {.band = "20m", .key = "DL", .adif = 230, .state = "A01", .prefix = "DL1"},
        {.band = "40m", .mode = "SSB", .key = "DL", .adif = 230, .state = "a01", .qsl = "X"},
        {.band = "20m", .key = "DL", .adif = 230, .state = "Z99"},
        {.band = "20m", .key = "DL", .adif = 230, .state = "B"},
        {.band = "15m", .key = "DL", .adif = 231, .state = "C05"},
        {.band = "80m", .key = "DA", .adif = 230, .state = "A01", .lotw = "X"},
        {.band = "70cm", .key = "DL", .adif = 230, .state = "Q'1"},
        {.band = "23cm", .key = "DL", .adif = 230, .state = "C05"},
        {.band = "2m", .mode = "RTTY", .key = "DL", .adif = 230, .state = "B22", .eqsl = "R"},
        // Zones: one outside the ITU list, a zone only on 60 m.
        {.band = "20m", .key = "JA", .adif = 339, .cq = 25, .itu = 80},
        {.band = "60m", .key = "VK", .adif = 150, .cq = 29, .itu = 59},
    };
    // The spread: every band of the windows, the classes of modes and the confirmations.
    static const char* const bands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m",
                                        "10m",  "6m",  "2m",  "70cm", "60m"};
    static const char* const modes[] = {"CW", "SSB", "RTTY", "FT8", "AM", "FM", "USB"};
    static const char* const letters[] = {"", "R", "X", "S", "W"};
    static const char* const states[] = {"MA", "NY", "MD", "TX", "AK", "HI", "WA", "ca"};
    static const char* const counties[] = {"Suffolk", "Kings", "Cook", "Lake"};
    static const char* const prefixes[] = {"W1", "K2", "N3", "W2", "AA4"};
    static const char* const islands[] = {"EU-005", "EU-011", "AF-004", "NA-001", "SA-006"};
    static const char* const locators[] = {"JO31", "JN58td", "io91", "FN42"};
    static const char* const doks[] = {"A01", "B22", "P33"};
    for (int i = 0; i < 96; ++i) {
        Qso x;
        x.band = bands[i % 13];
        x.mode = modes[(i / 2) % 7];
        x.qsl = letters[i % 5];
        x.lotw = letters[(i / 3) % 5];
        x.eqsl = letters[(i / 5) % 5];
        x.cq = 1 + (i * 7) % 40;
        x.itu = 1 + (i * 11) % 76;
        switch (i % 4) {
        case 0:
            x.state = states[i % 8];
            x.county = counties[i % 4];
            x.adif = i % 12 == 0 ? 6 : 291;
            break;
        case 1:
            x.key = "DL";
            x.adif = 230;
            x.state = doks[i % 3];
            break;
        case 2:
            x.key = i % 8 == 2 ? "I" : "F";
            x.adif = i % 8 == 2 ? 248 : 227;
            x.state = i % 8 == 2 ? "MI" : "13";
            break;
        default:
            x.key = "UA";
            x.adif = 54;
            x.state = "MA-01";
            break;
        }
        x.prefix = prefixes[i % 5];
        x.iota = i % 3 == 0 ? islands[i % 5] : "";
        x.locator = i % 2 == 0 ? locators[i % 4] : "";
        x.sat = i % 9 == 0 ? "AO-7" : "";
        q.push_back(x);
    }
    return q;
}

// Creates the log file `path` with the fixture's QSOs, saved through the store.
inline bool saveFixtureLog(const QString& path, const std::vector<Qso>& qsos = fixtureQsos()) {
    if (!DBModul::CreateDBFile(path).has_value()) return false;
    std::vector<QSO> list;
    int minute = 0;
    for (const Qso& f : qsos) {
        QSO q;
        q.Callsign = QString::fromLatin1(f.call);
        q.DateTime = QStringLiteral("2023-05-%1 %2:%3:00")
                         .arg(1 + minute / 600, 2, 10, QLatin1Char('0'))
                         .arg((minute / 60) % 10 + 10, 2, 10, QLatin1Char('0'))
                         .arg(minute % 60, 2, 10, QLatin1Char('0'));
        ++minute;
        q.Band = QString::fromLatin1(f.band);
        q.Mode = QString::fromLatin1(f.mode);
        q.QSL = QString::fromLatin1(f.qsl);
        q.LotWQSL = QString::fromLatin1(f.lotw);
        q.eQSL = QString::fromLatin1(f.eqsl);
        q.rstRX = q.rstTX = QStringLiteral("599");
        q.QRG = DXCC::mBandToQRG(q.Band);
        q.State = QString::fromUtf8(f.state);
        q.County = QString::fromUtf8(f.county);
        q.Iota = QString::fromUtf8(f.iota);
        q.Locator = QString::fromUtf8(f.locator);
        q.SatName = QString::fromUtf8(f.sat);
        q.Prefix = QString::fromUtf8(f.prefix);
        auto c = std::make_shared<Country>();
        c->DXCC = QString::fromLatin1(f.key);
        c->ADIF = f.adif;
        c->Zone = f.cq;
        c->ITU = f.itu;
        c->Cnt = QStringLiteral("NA");
        q.dxcc = c;
        list.push_back(q);
    }
    return DBModul::SaveAllQSOsToLog(list);
}

// The fixture IOTA.rsd: islands with their flags, DOKs, and the four region tables.
inline void writeIotaFile(const QString& path) {
    SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("create table islands (dxcc integer, reference varchar, name varchar, arctic boolean, british "
            "boolean, westindies boolean)");
    db.exec("insert into islands values (0,'EU-005','Great Britain',0,1,0),(0,'EU-011','Isle of Wight',0,1,0),"
            "(0,'AS-007','Honshu',0,0,0),(0,'NA-001','Baffin Island',1,0,0),(0,'OC-001','Australia',0,0,0),"
            "(0,'NA-015','Bermuda',0,1,1),(0,'AF-004','Canary Islands',0,0,0),(0,'EU-026','Svalbard',1,0,0)");
    db.exec("create table doks (dok varchar, distrikt varchar, name varchar)");
    db.exec("insert into doks values ('A01','Baden','Aalen'),('B22','Franken','Bamberg'),('A01','Other','Twice')");
    db.exec("create table f_departments (short varchar, long varchar)");
    db.exec("insert into f_departments values ('01','Ain'),('13','Bouches-du-Rhone'),('75','Paris'),"
            "('2A','Corse-du-Sud'),('9','Nine'),('10','Aube'),('971','Guadeloupe'),('972','Martinique'),"
            "('973','Guyane'),('974','Reunion'),('ab','Lower case')");
    db.exec("create table i_provinces (short varchar, long varchar)");
    db.exec("insert into i_provinces values ('MI','Milano'),('RM','Roma'),('CA','Cagliari'),('X''Y','Quoted'),"
            "('75','Numbered')");
    db.exec("create table ua_departments (area varchar, short varchar, long varchar)");
    db.exec("insert into ua_departments values ('Moscow','MA-01','One'),('Moscow','MA-02','Two'),"
            "('Moscow','ma-03','Lower')");
    db.exec("create table sppa (voivodeship varchar, short varchar, long varchar)");
    db.exec("insert into sppa values ('Dolnoslaskie','BL','Boleslawiec'),('Mazowieckie','MA-01','Borrowed')");
}

// ---- The reference: one existence select per cell, as each window first asked it -----------------

class PerCell {
public:
    explicit PerCell(const QString& file)
        : db_(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY) {}

    bool exists(const QString& sql, const QStringList& values = {}) {
        SQLite::Statement q(db_, sql.toStdString());
        for (int i = 0; i < values.size(); ++i)
            q.bind(i + 1, values[i].toStdString());
        return q.executeStep();
    }
    QStringList column(const QString& sql, const QStringList& values = {}) {
        SQLite::Statement q(db_, sql.toStdString());
        for (int i = 0; i < values.size(); ++i)
            q.bind(i + 1, values[i].toStdString());
        QStringList out;
        while (q.executeStep())
            out << QString::fromUtf8(q.getColumn(0).getText());
        return out;
    }

    static QString band(int b) { return DXCC::XtoMband(b); }
    static QString single(int mode) {
        static const char* const c[] = {"", " and mode='CW'", " and mode='SSB'", " and mode='RTTY'"};
        return QLatin1String(c[mode]);
    }
    static QString classes(int mode) {
        static const char* const c[] = {"", " and mode='CW'", " and (mode='SSB' or mode='FM' or mode='AM')",
                                        " and mode<>'CW' and mode<>'SSB' and mode<>'AM' and mode<>'FM'"};
        return QLatin1String(c[mode]);
    }
    static QString qsl(int q) {
        static const char* const c[] = {"", " and (qsl='X' or qsl='R')", " and lotwqsl='X'",
                                        " and (eqsl='X' or eqsl='R')"};
        return QLatin1String(c[q]);
    }

    // "X" or " " per band 1..10 of a zone.
    QString zoneCells(const char* column, int zone, int mode, int q) {
        QString cells;
        for (int b = 1; b <= 10; ++b)
            cells += exists(QStringLiteral("Select id from logbook where %1=%2 and band='%3'%4%5 limit 1")
                                .arg(QLatin1String(column))
                                .arg(zone)
                                .arg(band(b), single(mode), qsl(q)))
                         ? QLatin1Char('X')
                         : QLatin1Char(' ');
        return cells;
    }

    QString stateCells(const QString& code, int mode, int q) {
        QString cells;
        for (int b = 1; b <= 10; ++b) {
            const QString head =
                code == QLatin1String("MD")
                    ? QStringLiteral("Select id from logbook where (upper(state)='MD' or upper(state)='DC') and "
                                     "dxccadif=291 and band='%1'")
                    : QStringLiteral("Select id from logbook where upper(state)='%2' and (dxccadif=291 or "
                                     "dxccadif=6 or dxccadif=110) and band='%1'")
                          .arg(QStringLiteral("%1"), code);
            cells += exists(head.arg(band(b)) + single(mode) + qsl(q) + QStringLiteral(" limit 1"))
                         ? QLatin1Char('X')
                         : QLatin1Char(' ');
        }
        return cells;
    }

    // The rows and cells of the prefixes or counties window: key, then "X"/" " per band 1..10.
    std::vector<std::pair<QString, QString>> keyRows(const char* column, int mode, int q) {
        static const char* const opening[] = {"", " where (qsl='X' or qsl='R')", " where lotwqsl='X'",
                                              " where (eqsl='X' or eqsl='R')"};
        const QString c = QLatin1String(column);
        const QString open = q == 0 ? QStringLiteral(" where %1<>''").arg(c) : QLatin1String(opening[q]);
        std::vector<std::pair<QString, QString>> rows;
        for (const QString& key :
             column_(QStringLiteral("select distinct %1 from logbook%2%3 order by %1").arg(c, open, classes(mode)))) {
            if (key.isEmpty() || key == QString(QChar(0))) continue;
            QString cells;
            for (int b = 1; b <= 10; ++b)
                cells += exists(QStringLiteral("select id from logbook where %1=? and band=?%2%3 limit 1")
                                    .arg(c, classes(mode), qsl(q)),
                                {key, band(b)})
                             ? QLatin1Char('X')
                             : QLatin1Char(' ');
            rows.emplace_back(key, cells);
        }
        return rows;
    }

    QStringList dokRows() {
        QStringList out;
        for (const QString& d :
             column_(QStringLiteral("select distinct upper(state) from logbook where dxcc='DL' order by upper(state)")))
            if (d.size() > 1) out << d;
        return out;
    }
    QString dokCells(const QString& dok, int mode, int q) {
        QString cells;
        for (int b = 1; b <= 12; ++b)
            cells += exists(QStringLiteral("select id from logbook where dxccadif=230 and upper(state)=? and "
                                           "band=?%1%2 limit 1")
                                .arg(single(mode), qsl(q)),
                            {dok, band(b)})
                         ? QLatin1Char('X')
                         : QLatin1Char(' ');
        return cells;
    }

    // A region row: bands 1..10 (byBand) or one "any band" cell.
    QString regionCells(const QString& condition, const QString& code, bool byEntity, bool byBand, int mode, int q) {
        QStringList values;
        if (!byEntity) values << code;
        if (!byBand)
            return exists(QStringLiteral("select id from logbook where %1%2%3 limit 1").arg(condition, single(mode), qsl(q)),
                          values)
                       ? QStringLiteral("X")
                       : QString();
        QString cells;
        for (int b = 1; b <= 10; ++b)
            cells += exists(QStringLiteral("select id from logbook where %1 and band=?%2%3 limit 1")
                                .arg(condition, single(mode), qsl(q)),
                            QStringList(values) << band(b))
                         ? QLatin1Char('X')
                         : QLatin1Char(' ');
        return cells;
    }

    QStringList gridRows() {
        QStringList out;
        for (const QString& s : column_(QStringLiteral(
                 "select distinct substr(locator,1,4) from logbook where locator<>'' and (band='10m' or band='6m' "
                 "or band='2m' or band='70cm' or length(satname)>2) order by locator")))
            if (!s.isEmpty()) out << s;
        return out;
    }
    // Cells 10m, 6m, 2m, 70cm, Sat as "X" or "" joined by "|".
    QString gridCells(const QString& pattern, int q) {
        QStringList cells;
        for (int b = 9; b <= 12; ++b)
            cells << (exists(QStringLiteral("select id from logbook where locator like ? escape '\\' and (satname is "
                                            "null or length(satname)<4) and band=?%1 limit 1")
                                 .arg(qsl(q)),
                             {pattern, band(b)})
                          ? QStringLiteral("X")
                          : QString());
        cells << (exists(QStringLiteral("select id from logbook where locator like ? escape '\\' and "
                                        "length(satname)>2%1 limit 1")
                             .arg(qsl(q)),
                         {pattern})
                      ? QStringLiteral("X")
                      : QString());
        return cells.join(QLatin1Char('|'));
    }

    // IOTA: worked, paper, LoTW, eQSL of a reference.
    std::array<bool, 4> iota(const QString& reference) {
        static const char* const c[] = {"", " and (qsl='R' or qsl='X')", " and lotwqsl='X'",
                                        " and (eqsl='R' or eqsl='X')"};
        std::array<bool, 4> out{};
        for (int k = 0; k < 4; ++k)
            out[std::size_t(k)] = exists(
                QStringLiteral("Select id from logbook where iota=?%1 limit 2").arg(QLatin1String(c[k])), {reference});
        return out;
    }

    // The ids a search gives.
    QList<qint64> ids(const QString& sql, const QStringList& values = {}) {
        SQLite::Statement q(db_, sql.toStdString());
        for (int i = 0; i < values.size(); ++i)
            q.bind(i + 1, values[i].toStdString());
        QList<qint64> out;
        while (q.executeStep())
            out << q.getColumn("id").getInt64();
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    QStringList column_(const QString& sql) { return column(sql); }
    SQLite::Database db_;
};

} // namespace awards
