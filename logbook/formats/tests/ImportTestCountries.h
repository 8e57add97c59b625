#pragma once

// A country data file with prefixes, for the import tests: a call resolves to its entity, and the
// deleted entity "Y2" answers for calls of DM until 1990-10-02, so a QSO's date decides.

#include "common/records/DXCC.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QTemporaryDir>

class ImportCountryList {
public:
    ImportCountryList() {
        const QString path = dir_.filePath(QStringLiteral("DXCC.rsd"));
        {
            SQLite::Database db(QFile::encodeName(path).toStdString(),
                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec(
                "create table dxcc(dxcc text, cntry text, cnt text, itu integer, zone integer, adif integer,"
                " locator text)");
            db.exec("create table prefix(prefix text, DXCC text, fromdate text, todate text)");
            db.exec("create table fullcalls(prefix text, DXCC text, fromdate text, todate text)");
            db.exec(
                "insert into dxcc values('DL','Germany','Eu',28,14,230,'JO51'),"
                "('F','France','Eu',27,14,227,'JN18'),('G','England','Eu',27,14,223,'IO91'),"
                "('JA','Japan','As',45,25,339,'PM95'),('K','United States','NA',8,5,291,'EM79'),"
                "('VK','Australia','Oc',59,30,150,'QF56'),('Y2','German Democratic Republic','Eu',28,14,229,"
                "'JO62'),('EA','Spain','Eu',37,14,281,'IN80')");
            db.exec("insert into prefix values"
                    "('DL','DL','1900-01-01','2099-12-31'),('DJ','DL','1900-01-01','2099-12-31'),"
                    "('DM','Y2','1900-01-01','1990-10-02'),('DM','DL','1990-10-03','2099-12-31'),"
                    "('F','F','1900-01-01','2099-12-31'),('G','G','1900-01-01','2099-12-31'),"
                    "('M','G','1900-01-01','2099-12-31'),('JA','JA','1900-01-01','2099-12-31'),"
                    "('K','K','1900-01-01','2099-12-31'),('W','K','1900-01-01','2099-12-31'),"
                    "('N','K','1900-01-01','2099-12-31'),('VK','VK','1900-01-01','2099-12-31'),"
                    "('EA','EA','1900-01-01','2099-12-31')");
        }
        DXCC::DXCCInitFrom(path, QString());
    }
    ~ImportCountryList() { DXCC::Reset(); }
    ImportCountryList(const ImportCountryList&) = delete;
    ImportCountryList& operator=(const ImportCountryList&) = delete;

private:
    QTemporaryDir dir_;
};
