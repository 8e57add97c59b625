#pragma once

// What the log-database tests share: a fresh log file in temporary folders, a small country data
// file, list boxes and a main window without widgets, and direct reads of the file.
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/db/DBModul.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <deque>
#include <map>

namespace dbtest {

// A list box as a table of texts.
class TableList : public DBModul::ListView {
public:
    int sortedColumn = -1;
    std::map<int, int> directions;
    int scroll = -100;
    std::deque<std::vector<QString>> rows;
    int last = -1;

    int SortedColumn() const override { return sortedColumn; }
    int ColumnSortDirection(int column) const override {
        const auto it = directions.find(column);
        return it == directions.end() ? 0 : it->second;
    }
    void DeleteAllRows() override {
        rows.clear();
        last = -1;
    }
    int InsertRow(int position) override {
        if (position == 0)
            rows.emplace_front();
        else
            rows.insert(rows.begin() + position, std::vector<QString>());
        return last = position;
    }
    int AddRow() override {
        rows.emplace_back();
        return last = int(rows.size()) - 1;
    }
    void SetCell(int row, int column, const QString& text) override {
        auto& r = rows[std::size_t(row)];
        if (r.size() <= std::size_t(column)) r.resize(std::size_t(column) + 1);
        r[std::size_t(column)] = text;
    }
    QString Cell(int row, int column) const override {
        const auto& r = rows[std::size_t(row)];
        return std::size_t(column) < r.size() ? r[std::size_t(column)] : QString();
    }
    int RowCount() const override { return int(rows.size()); }
    void SetScrollPosition(int row) override { scroll = row; }

    QStringList column(int c) const {
        QStringList out;
        for (std::size_t i = 0; i < rows.size(); ++i)
            out << Cell(int(i), c);
        return out;
    }
};

// The main window as the log database sees it.
class FakeMainWindow : public DBModul::MainWindowLink {
public:
    using Field = DBModul::MainWindowLink::Field;
    TableList list;
    QString title;
    QString statistic;
    QString marker;
    bool showPrev = true;
    int filterResets = 0;
    bool doNotSearch = false;
    int doNotSearchSets = 0;
    std::map<Field, QString> fields;
    std::vector<std::pair<Field, QString>> fieldWrites;

    void SetTitle(const QString& t) override { title = t; }
    DBModul::ListView* ListLog() override { return &list; }
    void SetStaticStatistic(const QString& t) override { statistic = t; }
    void ShowPrevQSOsMarker(const QString& t) override { marker = t; }
    bool LogShowprevQSOs() const override { return showPrev; }
    void SetDoNotSearch(bool on) override {
        doNotSearch = on;
        ++doNotSearchSets;
    }
    void ResetLogFilters() override {
        EXPECT_TRUE(doNotSearch);
        ++filterResets;
    }
    QString FormText(Field f) const override {
        const auto it = fields.find(f);
        return it == fields.end() ? QString() : it->second;
    }
    void SetFormText(Field f, const QString& t) override {
        fields[f] = t;
        fieldWrites.emplace_back(f, t);
    }
};

// Runs a program and gives its standard output.
inline QByteArray runProgram(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(20000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// A country data file of a few entities: keys, continents, zones, ADIF numbers and prefixes.
inline void writeCountryFile(const QString& path) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE dxcc(dxcc VarChar, cntry VarChar, cnt VarChar, itu integer, zone integer, adif "
            "integer, "
            "locator VarChar)");
    db.exec("CREATE TABLE prefix(prefix VarChar, DXCC VarChar, fromdate VarChar, todate VarChar)");
    db.exec("CREATE TABLE fullcalls(prefix VarChar, DXCC VarChar, fromdate VarChar, todate VarChar)");
    db.exec("insert into dxcc values('DL','Germany','Eu',28,14,230,'JO51'),"
            "('F','France','Eu',27,14,227,'JN18'),('G','England','Eu',27,14,223,'IO91'),"
            "('JA','Japan','As',45,25,339,'PM95'),('K','United States','NA',8,5,291,'EM79'),"
            "('VK','Australia','Oc',59,30,150,'QF56'),('##','Test key','\?\?',0,0,0,'')");
    db.exec("insert into prefix "
            "values('DL','DL','1900-01-01','2099-12-31'),('DA','DL','1900-01-01','2099-12-31'),('DJ','DL','"
            "1900-01-01','2099-12-31'),('F','F','1900-01-01','2099-12-31'),"
            "('G','G','1900-01-01','2099-12-31'),('M','G','1900-01-01','2099-12-31'),('JA','JA','1900-01-01',"
            "'2099-12-31'),('K','K','1900-01-01','2099-12-31'),('W','K','1900-01-01','2099-12-31'),('N','K','"
            "1900-01-01','2099-12-31'),"
            "('VK','VK','1900-01-01','2099-12-31')");
}

// A QSO of 1 May 2023 at 12:00, 599 both ways, its eQSL wanted, its entity from the country data
// loaded: what the tests of other folders log a few of to give calls a status.
inline QSO statusQso(const QString& call, const QString& band, const QString& mode, const QString& qsl,
                     const QString& lotw) {
    QSO q;
    q.Callsign = call;
    q.DateTime = QStringLiteral("2023-05-01 12:00:00");
    q.Band = band;
    q.Mode = mode;
    q.QRG = DXCC::mBandToQRG(band);
    q.rstRX = q.rstTX = QStringLiteral("599");
    q.QSL = qsl;
    q.LotWQSL = lotw;
    q.eQSL = QStringLiteral("W");
    q.dxcc = std::make_shared<Country>(DXCC::GetDXCC(call, QDate(2023, 5, 1)));
    q.SetPrefix();
    return q;
}

// The status of `key` in the log `file` as counting its rows one by one gives it, apart from the
// store's own ways of counting ("" without rows).
inline QString countedStatus(const QString& file, const QString& key) {
    SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "select band, mode, qsl, lotwqsl from logbook where dxcc=?");
    auto text = [&](int i) {
        return q.getColumn(i).isNull() ? QString() : QString::fromUtf8(q.getColumn(i).getText());
    };
    q.bind(1, key.toStdString());
    DBModul::StatusBuilder b;
    bool any = false;
    while (q.executeStep()) {
        any = true;
        b.Add(text(0), text(1), text(2), text(3));
    }
    if (!any) return {};
    return b.IsEmpty() ? QStringLiteral("... ").repeated(12) : b.Text();
}

// Every test runs in its own folders with a recording Notifier and starts without a log.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        DBModul::Reset();
        RecordsSettings::reset();
        RecordsSettings::current().DateFormat = QStringLiteral("DMY");
        DXCC::Reset();
    }
    void TearDown() override {
        DBModul::Reset();
        DXCC::Reset();
        RecordsSettings::reset();
    }

    // Creates "<name>.rsd" in the temporary root and makes it the program's log.
    QString makeLog(const QString& name = QStringLiteral("Log")) {
        const auto f = DBModul::CreateDBFile(xdg.path(name));
        EXPECT_TRUE(f.has_value());
        notes->clear();
        return f.value_or(QString());
    }

    void loadCountries() {
        const QString f = xdg.path(QStringLiteral("DXCC.rsd"));
        if (!QFile::exists(f)) writeCountryFile(f);
        DXCC::DXCCInitFrom(f, QString());
        ASSERT_TRUE(DXCC::DXCCBaseValid());
    }

    static QSO makeQso(const QString& call, const QString& key, const QString& band, const QString& mode,
                       const QString& dateTime = QStringLiteral("2011-03-07 14:05:00")) {
        QSO q;
        q.Callsign = call;
        q.Band = band;
        q.Mode = mode;
        q.DateTime = dateTime;
        q.QRG = QStringLiteral("14025");
        q.rstTX = QStringLiteral("599");
        q.rstRX = QStringLiteral("599");
        q.dxcc = std::make_shared<Country>();
        q.dxcc->DXCC = key;
        q.dxcc->Cnt = QStringLiteral("Eu");
        q.dxcc->Zone = 14;
        q.dxcc->ITU = 28;
        q.dxcc->ADIF = 230;
        q.SetPrefix();
        return q;
    }

    // Direct reads of the file, beside the module's own connection.
    QString scalar(const QString& sql) {
        SQLite::Database db(DBModul::DBase()->file().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, sql.toStdString());
        if (!q.executeStep() || q.getColumn(0).isNull()) return QStringLiteral("<none>");
        return QString::fromUtf8(q.getColumn(0).getText());
    }
    QStringList rows(const QString& sql) {
        SQLite::Database db(DBModul::DBase()->file().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, sql.toStdString());
        QStringList out;
        while (q.executeStep()) {
            QStringList cells;
            for (int i = 0; i < q.getColumnCount(); ++i)
                cells << (q.getColumn(i).isNull() ? QStringLiteral("<null>")
                                                  : QString::fromUtf8(q.getColumn(i).getText()));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    void exec(const QString& sql) {
        SQLite::Database db(DBModul::DBase()->file().toStdString(), SQLite::OPEN_READWRITE);
        db.exec(sql.toStdString());
    }

    // The cache as a full rebuild from the log would make it: every row of each country read and
    // counted here, apart from the store's own ways of counting.
    QStringList rebuiltCache() {
        QStringList out;
        for (const QString& key :
             rows(QStringLiteral("select distinct dxcc from logbook where dxcc not in ('', '\?\?') "
                                 "order by dxcc")))
            out << key + QLatin1Char('|') + countedStatus(DBModul::DBase()->file(), key);
        return out;
    }
    // The same through the store's count of a country from the log.
    QStringList countedByStore() {
        QStringList out;
        for (const QString& key :
             rows(QStringLiteral("select distinct dxcc from logbook where dxcc not in ('', '\?\?') "
                                 "order by dxcc")))
            out << key + QLatin1Char('|') + DBModul::GetDXCCInfoString(key);
        return out;
    }
    QStringList cache() { return rows(QStringLiteral("select dxcc, info from dxlist order by dxcc")); }

    TempXdg xdg;
    ScopedRecordingNotifier notes;
};

} // namespace dbtest
