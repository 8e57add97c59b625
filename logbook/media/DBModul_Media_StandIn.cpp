// DBModul_Media_StandIn: the media store's attachment count and storing, until the media window
// and its store are built.
#include "common/platform/Resets.h"
#include "logbook/media/DBModul_Media.h"

#include "common/platform/Notifier.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_Entry.h"
#include "logbook/db/DBModul.h"
#include "logbook/texts/Localisations.h"

#include <QFile>
#include <QFileInfo>

namespace DBModul {

// SaveMedia and FillMediaBox report their arguments here first; the reset registered below
// installs a null hook again.
AskedHook mediaAsked{lcMedia};

// No log, a failed query and a count of 0 all give false, so the caller cannot tell them apart.
bool MediaDataAvailable(const QString& call) {
    if (!DBase()) return false;
    const std::optional<RecordSet> rows =
        QueryOnce(QStringLiteral("select count(*) from data where callsign=?"), Values{call});
    return rows && !rows->empty() && rows->integer(0, 0) > 0;
}
// Stores for real, so a drop in the running program is kept and told.
void SaveMedia(const QString& call, const QString& type, const QString& file, const QString& text) {
    mediaAsked(QStringLiteral("DBModul.SaveMedia %1|%2|%3|%4").arg(call, type, file, text));
    QString name;
    QVariant data;
    // A file wins over text when both are given; with neither, the call returns without a message.
    if (!file.isEmpty()) {
        name = QFileInfo(file).fileName();
        QFile f(file);
        // A file that cannot be opened leaves data invalid, so the insert is skipped and the
        // not-added message shown; an empty file still gives a valid value and goes on to the
        // insert.
        if (f.open(QIODevice::ReadOnly)) data = f.readAll();
    } else if (!text.isEmpty()) {
        name = QStringLiteral("TextClip");
        data = text;
    } else {
        return;
    }
    bool stored = false;
    if (data.isValid() && DBase() && OpenDB()) {
        const MainWindowFace* w = MainWindow::Face();
        // Without a main window the system's UTC clock dates the row.
        const QDateTime now =
            w ? MainWindow::Get<WinMain_Entry>()->UtcNow() : QDateTime::currentDateTimeUtc();
        LogDatabase* db = DBase();
        // The commit runs only after a successful insert; if either fails, the rollback drops the
        // pending row before the close.
        stored =
            db->SQLExecute(
                QStringLiteral("insert into data(callsign, name, type, datetime, data) values(?,?,?,?,?)"),
                Values{call, name, type, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), data}) &&
            db->Commit();
        if (!stored) db->Rollback();
        db->Close();
    }
    MsgBox((stored ? Localisations::Msg_FileAdded() : Localisations::Msg_FileNotAdded()) + QLatin1Char(' ') +
           name);
}
void FillMediaBox(const QString& call) {
    mediaAsked(QStringLiteral("DBModul.FillMediaBox ") + call);
}
} // namespace DBModul

namespace {
const Resets::Registration kReset(QStringLiteral("DBModul_Media"),
                                  [] { DBModul::mediaAsked.install(nullptr); });
} // namespace
