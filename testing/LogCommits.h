#pragma once

#include "logbook/db/DBModul.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

// What the batch tests of the imports look at in a real log file: how many write transactions it
// has seen, and how often a save started the Club Log upload.

// The commits a log file has seen: its header's change counter, which every write transaction
// moves on by one. 0 when the file has no header.
inline quint32 CommitsOfLog(const QString& log) {
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray header = f.read(28);
    return header.size() < 28 ? 0 : qFromBigEndian<quint32>(header.constData() + 24);
}

// The Club Log side as the log database reaches it: real-time upload on, the starts counted.
class UploadCounter : public DBModul::ClublogLink {
public:
    bool RealTime() const override { return true; }
    void NewFileUploadInit() override { ++starts; }
    void ModifyInit(const QSO&, QSO&) override {}
    void DeletedUploadInit() override {}
    int starts = 0;
};
