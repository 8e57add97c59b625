// Builds the country data file DXCC.rsd, in the layout the country-list editor writes, from public
// data: the prefix list cty.csv of the country-files project (prefixes, "=" full calls, zones,
// continent, position with west longitudes positive) and the DXCC entity list of TrustedQSL's
// config.xml (ADIF entity numbers, names, validity dates, deleted entities). Also writes an
// IOTA.rsd with the tables the programs read, empty: there is no public island list here.
//
//   make_dxcc --cty cty.csv --entities config.xml --out DXCC.rsd [--iota-out IOTA.rsd]
//
// Each file is written under a temporary name and renamed into place, so a failed run never
// leaves half a file behind.

#include "common/records/Calculations.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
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
    QString from = QStringLiteral("1945-11-15");
    QString to = QStringLiteral("9999-12-31");
    qint32 cq = 0;
    qint32 itu = 0;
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
            if (a.hasAttribute(QLatin1String("invalid")))
                e.to = day(a.value(QLatin1String("invalid")).toString());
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

// "EU" -> "Eu", "NA" stays.
QString continent(const QString& c) {
    const QString u = c.toUpper();
    if (u == QLatin1String("NA") || u == QLatin1String("SA")) return u;
    return u.left(1) + u.mid(1).toLower();
}

// "ABU AIL ISLANDS (DELETED)" -> "Abu Ail Islands"
QString titleName(QString n) {
    n.remove(QStringLiteral("(DELETED)"));
    QStringList words = n.simplified().split(QLatin1Char(' '));
    for (QString& w : words)
        if (!w.isEmpty()) w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

void writeIota(const QString& out) {
    const QString tmp = out + QStringLiteral(".tmp");
    QFile::remove(tmp);
    {
        SQLite::Database db(QFile::encodeName(tmp).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("create table islands (dxcc integer, reference varchar, name varchar, arctic boolean, "
                "british boolean, westindies boolean)");
        db.exec("create table counties (state varchar, county varchar)");
        db.exec("create table doks (dok varchar, distrikt varchar, name varchar)");
    }
    QFile::remove(out);
    if (!QFile::rename(tmp, out)) fail(QStringLiteral("cannot write ") + out);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString ctyPath, entitiesPath, outPath, iotaPath;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--cty"))
            ctyPath = args[i + 1];
        else if (args[i] == QLatin1String("--entities"))
            entitiesPath = args[i + 1];
        else if (args[i] == QLatin1String("--out"))
            outPath = args[i + 1];
        else if (args[i] == QLatin1String("--iota-out"))
            iotaPath = args[i + 1];
        else
            fail(QStringLiteral("unknown option ") + args[i]);
    }
    if (ctyPath.isEmpty() || entitiesPath.isEmpty() || outPath.isEmpty())
        fail(QStringLiteral("usage: make_dxcc --cty cty.csv --entities config.xml --out DXCC.rsd "
                            "[--iota-out IOTA.rsd]"));

    const std::map<qint32, Entity> entities = readEntities(entitiesPath);
    const std::vector<CtyRow> cty = readCty(ctyPath);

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

        QHash<qint32, QString> keyOf;
        for (const auto& [adif, e] : entities) {
            const CtyRow* r = main.value(adif);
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
                // An entity without prefixes today (deleted, mostly): a key that no call starts
                // with, so it is reached by its entity number only.
                key = QStringLiteral("DEL%1").arg(adif);
                name = titleName(e.name);
            }
            keyOf.insert(adif, key);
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
        }

        for (const CtyRow& r : cty) {
            const auto e = entities.find(r.adif);
            const QString key = keyOf.value(r.adif);
            if (e == entities.end() || key.isEmpty())
                fail(QStringLiteral("%1 (%2): entity %3 is not in %4")
                         .arg(r.name, r.primary)
                         .arg(r.adif)
                         .arg(entitiesPath));
            const std::string k = key.toStdString(), from = e->second.from.toStdString(),
                              to = e->second.to.toStdString();
            for (const QString& p : r.prefixes) {
                prefix.bind(1, p.toStdString());
                prefix.bind(2, k);
                prefix.bind(3, from);
                prefix.bind(4, to);
                prefix.exec();
                prefix.reset();
                ++prefixes;
            }
            for (const QString& c : r.fullCalls) {
                full.bind(1, c.toStdString());
                full.bind(2, k);
                full.bind(3, from);
                full.bind(4, to);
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
    if (!iotaPath.isEmpty()) writeIota(iotaPath);
    std::printf("make_dxcc: %d countries, %d prefixes, %d full calls\n", countries, prefixes, calls);
    return 0;
}
