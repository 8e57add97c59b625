// Builds the country data file DXCC.rsd, in the layout the country-list editor writes, from public
// data: the prefix list cty.csv of the country-files project (prefixes, "=" full calls, zones,
// continent, position with west longitudes positive) and the DXCC entity list of TrustedQSL's
// config.xml (ADIF entity numbers, names, validity dates, deleted entities), with the prefixes
// of the deleted entities from a small table of our own (deleted_entities.txt, written from the
// public DXCC list of deleted entities). Also writes an IOTA.rsd with the tables the programs
// read: the French departments and Italian provinces from a hand table of public facts
// (award_regions.txt); the islands, DOKs, counties, RDA and SP-PA districts stay empty, since
// there is no public list of them here.
//
// Its SQL text stays here, outside logbook/db: a generator writes the data files at build time and
// links no library of the programs but the records.
//
//   make_dxcc --cty cty.csv --entities config.xml --deleted deleted_entities.txt --out DXCC.rsd
//             [--iota-out IOTA.rsd [--regions award_regions.txt]]
//
// The country table starts with the row "##" (no DXCC entity, ADIF 0): the windows that list
// countries skip entry 1 by position. Every other entity follows in the order of its number.
//
// Each file is written under a temporary name and renamed into place, so a failed run never
// leaves half a file behind.

#include "common/records/Calculations.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <QXmlStreamReader>

#include <cstdio>
#include <map>
#include <vector>

namespace {

struct Entity {
    qint32 adif = 0;
    QString name;
    bool deleted = false;
    QString from = QStringLiteral("1945-11-15"); // first day that counts
    QString to = QStringLiteral("9999-12-31");   // last day that counts
    qint32 cq = 0;
    qint32 itu = 0;
};

// A deleted entity's row of deleted_entities.txt.
// Its last day is only checked against the entity list, which gives the period.
struct DeletedRow {
    QString continent;
    QString key;
    QStringList prefixes;
};

struct CtyRow {
    QString primary; // main prefix, "*" for rows that are no DXCC entity of their own
    QString name;
    qint32 adif = 0;
    QString continent;
    qint32 cq = 0;
    qint32 itu = 0;
    double lat = 0;
    double westLon = 0;
    QStringList prefixes;
    QStringList fullCalls;
};

void fail(const QString& text) {
    std::fprintf(stderr, "make_dxcc: %s\n", qPrintable(text));
    std::exit(1);
}

// "1945-11-15 00:00:00" -> "1945-11-15"
QString day(const QString& stamp) {
    return stamp.left(10);
}

std::map<qint32, Entity> readEntities(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read ") + path);
    std::map<qint32, Entity> out;
    QXmlStreamReader xml(&f);
    bool inDxcc = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("dxcc"))
            inDxcc = true;
        else if (xml.isEndElement() && xml.name() == QLatin1String("dxcc"))
            inDxcc = false;
        else if (inDxcc && xml.isStartElement() && xml.name() == QLatin1String("entity")) {
            const auto a = xml.attributes();
            Entity e;
            e.adif = a.value(QLatin1String("arrlId")).toInt();
            e.deleted = a.value(QLatin1String("deleted")) == QLatin1String("1");
            if (a.hasAttribute(QLatin1String("valid")))
                e.from = day(a.value(QLatin1String("valid")).toString());
            // "invalid" is the first day that no longer counts (a deletion at 04:00 UTC still
            // ends the entity's days on the day before: the tables know days only).
            if (a.hasAttribute(QLatin1String("invalid")))
                e.to = QDate::fromString(day(a.value(QLatin1String("invalid")).toString()), Qt::ISODate)
                           .addDays(-1)
                           .toString(Qt::ISODate);
            // zonemap: "ITU:CQ,ITU:CQ,..."; the first pair stands for the entity.
            const QString zones = a.value(QLatin1String("zonemap")).toString();
            const QStringList first = zones.section(QLatin1Char(','), 0, 0).split(QLatin1Char(':'));
            if (first.size() == 2) {
                e.itu = first[0].toInt();
                e.cq = first[1].toInt();
            }
            e.name = xml.readElementText().trimmed();
            if (e.adif > 0) out[e.adif] = e;
        }
    }
    if (xml.hasError()) fail(path + QStringLiteral(": ") + xml.errorString());
    if (out.empty()) fail(path + QStringLiteral(": no DXCC entities"));
    return out;
}

// A prefix or call of the list without its zone, position and time overrides: "UA9(17)[30]".
QString bare(QString s) {
    const qsizetype cut = s.indexOf(QRegularExpression(QStringLiteral("[(\\[<{~]")));
    if (cut >= 0) s.truncate(cut);
    return s.trimmed().toUpper();
}

const QRegularExpression& versionMarker() {
    static const QRegularExpression re(QStringLiteral("^VER(SION|\\d{8})$"));
    return re;
}

std::vector<CtyRow> readCty(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) fail(QStringLiteral("cannot read ") + path);
    std::vector<CtyRow> rows;
    QTextStream in(&f);
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty()) continue;
        const QStringList c = line.split(QLatin1Char(','));
        if (c.size() < 10) fail(QStringLiteral("%1 line %2: expected 10 fields").arg(path).arg(lineNo));
        CtyRow r;
        r.primary = c[0].trimmed();
        r.name = c[1].trimmed();
        r.adif = c[2].toInt();
        r.continent = c[3].trimmed();
        r.cq = c[4].toInt();
        r.itu = c[5].toInt();
        r.lat = c[6].toDouble();
        r.westLon = c[7].toDouble();
        QString list = c.mid(9).join(QLatin1Char(',')).trimmed();
        if (list.endsWith(QLatin1Char(';'))) list.chop(1);
        for (const QString& item : list.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (item.startsWith(QLatin1Char('='))) {
                const QString call = bare(item.mid(1));
                // The list's version marker (=VER20230502, =VERSION) stands among Canada's calls.
                if (versionMarker().match(call).hasMatch()) continue;
                if (!call.isEmpty()) r.fullCalls << call;
            } else {
                const QString p = bare(item);
                if (!p.isEmpty()) r.prefixes << p;
            }
        }
        if (r.adif <= 0) fail(QStringLiteral("%1 line %2: no entity number").arg(path).arg(lineNo));
        rows.push_back(r);
    }
    if (rows.empty()) fail(path + QStringLiteral(": no entries"));
    return rows;
}

std::map<qint32, DeletedRow> readDeleted(const QString& path, const std::map<qint32, Entity>& entities) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) fail(QStringLiteral("cannot read ") + path);
    std::map<qint32, DeletedRow> out;
    QTextStream in(&f);
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList c = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString where = QStringLiteral("%1 line %2: ").arg(path).arg(lineNo);
        if (c.size() < 5) fail(where + QStringLiteral("expected entity, last day, continent, key, prefixes"));
        const qint32 adif = c[0].toInt();
        const auto e = entities.find(adif);
        if (e == entities.end() || !e->second.deleted)
            fail(where + QStringLiteral("entity %1 is no deleted entity of the entity list").arg(c[0]));
        if (c[1] != e->second.to)
            fail(where + QStringLiteral("entity %1 ends on %2 in the entity list, not %3")
                             .arg(c[0], e->second.to, c[1]));
        if (out.count(adif)) fail(where + QStringLiteral("entity %1 is listed twice").arg(adif));
        DeletedRow r;
        r.continent = c[2];
        r.key = c[3].toUpper();
        if (c[4] != QLatin1String("-"))
            for (const QString& p : c.mid(4))
                r.prefixes << p.toUpper();
        out[adif] = r;
    }
    return out;
}

// "EU" -> "Eu", "NA" stays.
QString continent(const QString& c) {
    const QString u = c.toUpper();
    if (u == QLatin1String("NA") || u == QLatin1String("SA")) return u;
    return u.left(1) + u.mid(1).toLower();
}

// "ABU AIL ISLANDS (DELETED)" -> "Abu Ail Islands", "BONAIRE,CURACAO (NETH ANTILLES)" ->
// "Bonaire,Curacao (Neth Antilles)", "PEOPLE'S DEM REP" -> "People's Dem Rep".
QString titleName(QString n) {
    n.remove(QStringLiteral("(DELETED)"));
    n = n.simplified();
    for (qsizetype i = 0; i < n.size(); ++i) {
        const bool inWord = i > 0 && (n[i - 1].isLetter() || n[i - 1] == QLatin1Char('\''));
        n[i] = inWord ? n[i].toLower() : n[i].toUpper();
    }
    return n;
}

// The region tables of the award windows from the hand table: "table<TAB>code<TAB>name" lines.
void writeRegions(SQLite::Database& db, const QString& regionsPath) {
    db.exec("create table f_departments (short varchar, long varchar)");
    db.exec("create table i_provinces (short varchar, long varchar)");
    // No public list of the RDA and SP-PA districts is at hand here: their tables stay empty.
    db.exec("create table ua_departments (area varchar, short varchar, long varchar)");
    db.exec("create table sppa (voivodeship varchar, short varchar, long varchar)");
    if (regionsPath.isEmpty()) return;
    QFile f(regionsPath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) fail(QStringLiteral("cannot read ") + regionsPath);
    SQLite::Transaction tx(db);
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 3 ||
            (fields[0] != QLatin1String("f_departments") && fields[0] != QLatin1String("i_provinces")))
            fail(QStringLiteral("%1: not a region line: %2").arg(regionsPath, line));
        SQLite::Statement ins(db, "insert into " + fields[0].toStdString() + " values (?, ?)");
        ins.bind(1, fields[1].toStdString());
        ins.bind(2, fields[2].toStdString());
        ins.exec();
    }
    tx.commit();
}

void writeIota(const QString& out, const QString& regionsPath) {
    const QString tmp = out + QStringLiteral(".tmp");
    QFile::remove(tmp);
    {
        SQLite::Database db(QFile::encodeName(tmp).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("create table islands (dxcc integer, reference varchar, name varchar, arctic boolean, "
                "british boolean, westindies boolean)");
        db.exec("create table counties (state varchar, county varchar)");
        db.exec("create table doks (dok varchar, distrikt varchar, name varchar)");
        writeRegions(db, regionsPath);
    }
    QFile::remove(out);
    if (!QFile::rename(tmp, out)) fail(QStringLiteral("cannot write ") + out);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString ctyPath, entitiesPath, deletedPath, outPath, iotaPath, regionsPath;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--cty"))
            ctyPath = args[i + 1];
        else if (args[i] == QLatin1String("--entities"))
            entitiesPath = args[i + 1];
        else if (args[i] == QLatin1String("--deleted"))
            deletedPath = args[i + 1];
        else if (args[i] == QLatin1String("--out"))
            outPath = args[i + 1];
        else if (args[i] == QLatin1String("--iota-out"))
            iotaPath = args[i + 1];
        else if (args[i] == QLatin1String("--regions"))
            regionsPath = args[i + 1];
        else
            fail(QStringLiteral("unknown option ") + args[i]);
    }
    if (ctyPath.isEmpty() || entitiesPath.isEmpty() || deletedPath.isEmpty() || outPath.isEmpty())
        fail(QStringLiteral("usage: make_dxcc --cty cty.csv --entities config.xml --deleted "
                            "deleted_entities.txt --out DXCC.rsd [--iota-out IOTA.rsd [--regions award_regions.txt]]"));

    const std::map<qint32, Entity> entities = readEntities(entitiesPath);
    const std::vector<CtyRow> cty = readCty(ctyPath);
    const std::map<qint32, DeletedRow> deleted = readDeleted(deletedPath, entities);

    // One country per entity. Rows marked "*" are parts of another entity (European Turkey,
    // Sicily, ...): their prefixes and calls go to that entity's country.
    QMap<qint32, const CtyRow*> main;
    for (const CtyRow& r : cty)
        if (!r.primary.startsWith(QLatin1Char('*')) && !main.contains(r.adif)) main.insert(r.adif, &r);

    const QString tmp = outPath + QStringLiteral(".tmp");
    QFile::remove(tmp);
    int countries = 0, prefixes = 0, calls = 0;
    try {
        SQLite::Database db(QFile::encodeName(tmp).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("create table dxcc (dxcc varchar, cntry varchar, zone integer, itu integer, cnt varchar, "
                "adif integer, locator varchar)");
        db.exec("create table prefix (prefix varchar, dxcc varchar, fromdate date, todate date)");
        db.exec("create table fullcalls (prefix varchar, dxcc varchar, fromdate date, todate date, privat "
                "boolean)");
        db.exec("create table area (dxcc varchar, area varchar, zone integer, itu integer, cnt varchar, "
                "locator varchar)");
        db.exec("create index prefixidx on prefix(prefix)");
        db.exec("create index dxccidx on dxcc(dxcc)");

        SQLite::Transaction tx(db);
        SQLite::Statement country(db, "insert into dxcc values (?, ?, ?, ?, ?, ?, ?)");
        SQLite::Statement prefix(db, "insert into prefix values (?, ?, ?, ?)");
        SQLite::Statement full(db, "insert into fullcalls values (?, ?, ?, ?, 0)");

        // A failure from here on leaves no half-written file behind.
        const auto abandon = [&](const QString& text) {
            QFile::remove(tmp);
            fail(text);
        };
        QSet<QString> keys;
        const auto addCountry = [&](const QString& key, const QString& name, qint32 cq, qint32 itu,
                                    const QString& cnt, qint32 adif, const QString& locator) {
            if (keys.contains(key)) abandon(QStringLiteral("the key %1 is given to two countries").arg(key));
            keys.insert(key);
            country.bind(1, key.toStdString());
            country.bind(2, name.toStdString());
            country.bind(3, cq);
            country.bind(4, itu);
            country.bind(5, cnt.toStdString());
            country.bind(6, adif);
            country.bind(7, locator.toStdString());
            country.exec();
            country.reset();
            ++countries;
        };
        // One prefix means one country on any day (the editor refuses to save a list where two rows
        // of a prefix meet): a later row of a prefix gets only the days no earlier row holds.
        QHash<QString, QList<std::pair<QString, QString>>> periods;
        const auto dayAfter = [](const QString& d) {
            return QDate::fromString(d, Qt::ISODate).addDays(1).toString(Qt::ISODate);
        };
        const auto dayBefore = [](const QString& d) {
            return QDate::fromString(d, Qt::ISODate).addDays(-1).toString(Qt::ISODate);
        };
        const auto addPrefix = [&](const QString& p, const QString& key, const Entity& e) {
            QString from = e.from, to = e.to;
            auto& held = periods[p.toUpper()];
            for (bool moved = true; moved && from <= to;) {
                moved = false;
                for (const auto& [f, t] : std::as_const(held)) {
                    if (f > to || t < from) continue;
                    if (f <= from)
                        from = dayAfter(t);
                    else
                        to = dayBefore(f);
                    moved = true;
                    break;
                }
            }
            if (from > to) return;
            held.append({from, to});
            prefix.bind(1, p.toStdString());
            prefix.bind(2, key.toStdString());
            prefix.bind(3, from.toStdString());
            prefix.bind(4, to.toStdString());
            prefix.exec();
            prefix.reset();
            ++prefixes;
        };

        // Entry 1: no real country, the marker key of QSOs outside every entity.
        addCountry(QStringLiteral("##"), QStringLiteral("No DXCC entity"), 0, 0, QString(), 0, QString());

        QHash<qint32, QString> keyOf;
        for (const auto& [adif, e] : entities) {
            const CtyRow* r = main.value(adif);
            const auto d = deleted.find(adif);
            QString key, name, cnt, locator;
            qint32 cq = e.cq, itu = e.itu;
            if (r) {
                key = r->primary.toUpper();
                name = r->name;
                cnt = continent(r->continent);
                cq = r->cq;
                itu = r->itu;
                locator = Calculations::CalcLocator(-r->westLon, r->lat);
            } else {
                name = titleName(e.name);
                if (d != deleted.end()) {
                    key = d->second.key;
                    cnt = continent(d->second.continent);
                } else {
                    // An entity that neither list gives a prefix: reached by its number only.
                    key = QStringLiteral("#%1").arg(adif);
                    std::fprintf(stderr, "make_dxcc: entity %d (%s) has no prefix\n", adif, qPrintable(name));
                }
            }
            keyOf.insert(adif, key);
            addCountry(key, name, cq, itu, cnt, adif, locator);
        }

        // The deleted entities' prefixes come first: where today's list gives a live entity the
        // same prefix for the same days (DM and Y2 to Y9 of the German Democratic Republic, VO of
        // Newfoundland), the prefix meant the deleted entity while it counted.
        for (const auto& [adif, d] : deleted) {
            if (main.contains(adif))
                abandon(QStringLiteral("deleted entity %1 has prefixes in %2").arg(adif).arg(ctyPath));
            for (const QString& p : d.prefixes)
                addPrefix(p, d.key, entities.at(adif));
        }

        QSet<QString> listedCalls;
        for (const CtyRow& r : cty) {
            const auto e = entities.find(r.adif);
            const QString key = keyOf.value(r.adif);
            if (e == entities.end() || key.isEmpty())
                abandon(QStringLiteral("%1 (%2): entity %3 is not in %4")
                            .arg(r.name, r.primary)
                            .arg(r.adif)
                            .arg(entitiesPath));
            for (const QString& p : r.prefixes)
                addPrefix(p, key, e->second);
            // The list repeats some calls under a part of their entity (4U1A under Vienna and
            // Austria): each call once, its first listing.
            for (const QString& c : r.fullCalls) {
                if (listedCalls.contains(c)) continue;
                listedCalls.insert(c);
                full.bind(1, c.toStdString());
                full.bind(2, key.toStdString());
                full.bind(3, e->second.from.toStdString());
                full.bind(4, e->second.to.toStdString());
                full.exec();
                full.reset();
                ++calls;
            }
        }
        tx.commit();
    } catch (const SQLite::Exception& ex) {
        QFile::remove(tmp);
        fail(QStringLiteral("%1: %2").arg(tmp, QString::fromUtf8(ex.what())));
    }
    QFile::remove(outPath);
    if (!QFile::rename(tmp, outPath)) fail(QStringLiteral("cannot write ") + outPath);
    if (!iotaPath.isEmpty()) {
        try {
            writeIota(iotaPath, regionsPath);
        } catch (const SQLite::Exception& ex) {
            fail(QStringLiteral("%1: %2").arg(iotaPath, QString::fromUtf8(ex.what())));
        }
    }
    std::printf("make_dxcc: %d countries, %d prefixes, %d full calls\n", countries, prefixes, calls);
    return 0;
}
