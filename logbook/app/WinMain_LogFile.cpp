// Opening a log file, and the Log and File menu commands that act on whole log files: new, open, the
// imports' entry points, the sibling program's QSO list and the country recount.
#include "logbook/app/WinMain.h"

#include "common/ui/MenuTable.h"
#include "common/platform/CredentialStore.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/records/DXCC.h"
#include "common/records/FileTypes.h"
#include "logbook/app/App.h"
#include "logbook/app/QSOListImportRun.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Check.h"
#include "logbook/db/DBModul_CleanClose.h"
#include "logbook/db/DBModul_Compaction.h"
#include "logbook/db/DBModul_DamageCheck.h"
#include "logbook/db/DBModul_IndexBuilder.h"
#include "logbook/db/DBModul_MigrationRun.h"
#include "logbook/db/DBModul_Migrations.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/db/DBModul_StatusCache.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/media/MediaListIndex.h"
#include "logbook/online/Clublog.h"
#include "logbook/operating/WinRTTY.h"
#include "logbook/search/WinProgress.h"
#include "logbook/texts/Localisations.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

#include <optional>
#include <utility>

namespace {

const QString kPrefsFile = QStringLiteral("TalvorOwn.plist");

void rememberLogName(const QString& path) {
    plist p(Paths::preferencesFile(kPrefsFile));
    // The log the settings name already (every start but the first with it) writes nothing: a
    // write after the first paint that changes nothing would only wait for the disk, and land in
    // the middle of whatever the operator does next (a quit, with its one write).
    if (p.root->GetType(QStringLiteral("LogName")) == QLatin1String("string") &&
        p.root->GetString(QStringLiteral("LogName"), QString()) == path)
        return;
    p.replaceOtherTypes = true;
    p.root->SetString(QStringLiteral("LogName"), path);
    p.Save();
}

void failOpening(WinMain& w, const QString& message, bool clearSun) {
    if (clearSun) w.StaticMySun->setText(QString());
    Beep();
    MsgBox(message);
    w.setWindowTitle(Localisations::Title_Nologfile());
    DBModul::ClearDBase();
    // No log is open now: no mark of the one before may stay.
    w.RefreshStatusLabels();
}

void useFixedWidthFont(QWidget* root) {
    for (QWidget* c : root->findChildren<QWidget*>()) {
        if (!(qobject_cast<QAbstractItemView*>(c) || qobject_cast<QTextEdit*>(c) ||
              qobject_cast<QLineEdit*>(c) || qobject_cast<QLabel*>(c) || qobject_cast<QComboBox*>(c) ||
              qobject_cast<QPushButton*>(c)))
            continue;
        QFont f = c->font();
        f.setFamily(QStringLiteral("Monaco"));
        f.setStyleHint(QFont::Monospace);
        c->setFont(f);
    }
}

} // namespace

WinMain& WinMain_LogFile::w() {
    return static_cast<WinMain&>(*this);
}
const WinMain& WinMain_LogFile::w() const {
    return static_cast<const WinMain&>(*this);
}

void WinMain_LogFile::LogInit(const QString& file, ListAfterOpening list, std::function<void()> then) {
    const QString path = file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
    // One log's check or upgrade at a time; the log open meanwhile stays the open one.
    if (LogUpgrading || LogChecking) {
        Beep();
        return;
    }

    // The previous log stays the open one while the new file is checked.
    w().EditSearch = false;
    w().ClearForm();

    if (path.isEmpty()) {
        failOpening(w(), Localisations::Msg_Cannotopenlogfile(), true);
        return;
    }
    {
        // What the file holds is the checks' to say; here only whether it can be read at all.
        QFile probe(path);
        if (!QFileInfo(path).isFile() || !probe.open(QIODevice::ReadOnly)) {
            failOpening(w(), Localisations::Msg_Cannotopenlogfile() + QLatin1Char('\n') + path, true);
            return;
        }
    }
    // A damaged file is refused before any step could rewrite it. Reading every page costs most of
    // the opening of a large log, so a file exactly as the program's last clean close left it is
    // taken as sound, and a larger one is read off the window's thread, the log not opened (and the
    // one before still the open one) until the verdict is in. A large log whose count is not known
    // (another program wrote it while the last run had it open) is counted there too: the count
    // line would count it on the window's thread.
    const auto refused = [this, path](const QString& damage) {
        if (damage.isEmpty()) return false;
        failOpening(w(),
                    Localisations::T_Logfileisdamaged() + QLatin1Char('\n') + path + QLatin1Char('\n') +
                        damage + GiveBackHeldSaves(),
                    false);
        return true;
    };
    const bool unchanged = DBModul::UnchangedSinceCleanClose(path);
    if ((!unchanged || DBModul::KnownQSOCount(path) < 0) &&
        !DBModul::DamageCheck::SmallEnoughToCheckAtOnce(path)) {
        using Reading = DBModul::DamageCheck::Reading;
        LogChecking = true;
        ShowLogWork(path, unchanged ? LogWork::Counting : LogWork::Checking);
        const bool started = DBModul::DamageCheck::of(&w()).start(
            path, unchanged ? Reading::QSOsOnly : Reading::PagesAndQSOs,
            [this, path, refused, then](const QString& damage) mutable {
                LogChecking = false;
                EndLogWork();
                // A damaged log is not opened: the QSOs saved meanwhile go back to the operator.
                if (refused(damage)) return;
                // The start-up's step that reads the list ran before this log was open.
                LogInitSwitched(path, ListAfterOpening::Read, std::move(then));
            });
        if (started) return;
        LogChecking = false;
        EndLogWork();
    }
    if (!unchanged && refused(DBModul::DamageReport(path))) return;
    LogInitSwitched(path, list, std::move(then));
}

void WinMain_LogFile::LogInitSwitched(const QString& path, ListAfterOpening list, std::function<void()> then) {
    // The switch an attachment's deletion left owed rewrites the whole log: done here, with no
    // connection of the window's on it, the Saves held as during a check. A quit that cuts it
    // never ends it here: the log stays as it was, the switch owed at its next opening.
    if (!DBModul::Compaction::SwitchOwed(path)) {
        LogInitSound(path, list, std::move(then));
        return;
    }
    LogChecking = true;
    ShowLogWork(path, LogWork::GivingSpaceBack);
    // Ended or given up (a disk too full for the rewrite's copy), the log opens: given up, as it
    // was, with the switch still owed to a later opening, and the operator told why.
    auto after = std::make_shared<std::function<void()>>(std::move(then));
    const auto openLog = [this, path, after] {
        LogChecking = false;
        EndLogWork();
        // The start-up's step that reads the list ran before this log was open.
        LogInitSound(path, ListAfterOpening::Read, std::move(*after));
    };
    DBModul::Compaction::program().compact(path, DBModul::Compaction::Kind::Switch, {}, openLog,
                                           [openLog, path](const QString& why) {
                                               Notice(Localisations::Msg_Spacenotgivenback_().arg(
                                                   QDir::toNativeSeparators(path), why));
                                               openLog();
                                           });
}

void WinMain_LogFile::LogInitSound(const QString& path, ListAfterOpening list, std::function<void()> then) {
    int version = 0;
    if (const std::optional<DBModul::MigrationResult> r = DBModul::VersionCheck(path, version)) {
        LogInitChecked(path, list, *r);
        if (then) then();
        return;
    }
    // The passwords of an older file go into the store before the step copies the file into a
    // backup (a keyring request, answered on the window's thread); without a store they stay, and
    // the user is told.
    DBModul::MoveLogPasswordsToStore(path);
    // The step rewrites the whole log: off the window's thread, which answers meanwhile, the
    // progress window showing how far it is. The log open before stays the open one until then.
    LogUpgrading = true;
    ShowLogWork(path, LogWork::Upgrading);
    // The steps from versions 1 to 4 end in a restart: a start-up goes no further meanwhile.
    LogUpgradeEndsTheRun = version <= 4;
    const bool started = DBModul::MigrationRun::of(&w()).start(
        path, version, [this, path, then = std::move(then)](const DBModul::MigrationResult& r) {
            LogUpgrading = false;
            LogUpgradeEndsTheRun = false;
            EndLogWork();
            // The start-up's step that reads the list ran before this log was open.
            LogInitChecked(path, ListAfterOpening::Read, r);
            if (then) then();
        });
    if (!started) {
        LogUpgrading = LogUpgradeEndsTheRun = false;
        EndLogWork();
        Beep();
        // The log is not opened: what was saved for it goes back.
        if (const QString back = GiveBackHeldSaves(); !back.isEmpty()) MsgBox(back.trimmed());
    }
}

void WinMain_LogFile::LogInitChecked(const QString& path, ListAfterOpening list, const DBModul::MigrationResult& r) {
    switch (r.outcome) {
    case DBModul::MigrationResult::Refused:
        // A file the database cannot open at all is told like an unreadable one: with its path.
        if (DBModul::ReadLogVersion(path).kind == DBModul::LogFileKind::CannotOpen) {
            failOpening(
                w(), Localisations::Msg_Cannotopenlogfile() + QLatin1Char('\n') + path + GiveBackHeldSaves(),
                true);
            return;
        }
        [[fallthrough]];
    case DBModul::MigrationResult::Failed:
        // Nothing of the file was opened or changed; it is not the last log either.
        failOpening(w(), r.message + GiveBackHeldSaves(), false);
        return;
    case DBModul::MigrationResult::Migrated:
        if (r.restartNeeded) {
            if (r.beep) Beep();
            // The program quits before the log is open here: what was saved meanwhile is kept for
            // the log's opening at the next start, or goes back when it cannot be kept.
            const bool held = !HeldSaves.isEmpty();
            KeepHeldSaves();
            MsgBox(r.message +
                   (held && HeldSaves.isEmpty()
                        ? QStringLiteral("\n\nThe QSOs saved meanwhile are stored when the log opens "
                                         "at the next start.")
                        : GiveBackHeldSaves()));
            rememberLogName(path);
            LogRestartRequested = true;
            DBModul::ClearDBase();
            if (App* app = App::instance())
                app->RunQuitSequence(app->quitProgram);
            else if (w().quitProgram)
                w().quitProgram(0);
            return;
        }
        break;
    case DBModul::MigrationResult::Current:
        break;
    }

    // The common opening steps. A transmission of the last log's station ends with it.
    if (WinRTTY* digital = WinRTTY::IfOpen()) digital->EndTransmission();
    w().setWindowTitle(path);
    DBModul::SetDBase(path);
    DBModul::DBase()->MarkFoundSound();
    // A log written before the attachment list, the country statuses or the Club Log queue had
    // their indexes gets them off the window's thread; at start-up once the window is drawn, so
    // that a build's reads of the whole table do not compete for a cold disk with the pages the
    // start-up reads, nor its locks with the start-up's writes.
    w().AfterFirstPaint([this, path] {
        if (!DBModul::DBase() || DBModul::DBase()->file() != path) return;
        DBModul::StatusIndex::of(&w()).build(path);
        MediaListIndex::of(&w()).build(path);
        // The deletions waiting to be sent are searched through the queue's index alone: a log
        // that gets it only now sends them once it is there.
        DBModul::DeletionQueueIndex::of(&w()).build(path, [path] {
            if (DBModul::DBase() && DBModul::DBase()->file() == path && DBModul::RealTimeUpload())
                Clublog::DeletedUploadInit();
        });
    });
    bool fixedFonts = FixedWidthFonts;
    {
        plist p(Paths::preferencesFile(kPrefsFile));
        fixedFonts = p.root->GetBoolean(QStringLiteral("FixedWidthFonts"), FixedWidthFonts);
        w().ShowLinkStatus = p.root->GetBoolean(QStringLiteral("ShowLinkStatus"), w().ShowLinkStatus);
    }
    // The next start opens this log. At start-up the settings file it was named in is written
    // again only after the first paint: the write waits for the disk.
    // The name is written only while this log is still the open one: the wait for the first paint
    // can turn the event loop (a keyring prompt), and a log opened meanwhile by a later start or a
    // link has remembered its own name already.
    w().AfterFirstPaint([path] {
        if (DBModul::DBase() && DBModul::DBase()->file() == path) rememberLogName(path);
    });

    namespace P = DBModul::MyInfoPos;
    const QStringList v =
        DBModul::ReadMyInfo(DBModul::MyInfoPart::WithoutPasswords).value_or(QStringList(DBModul::kMyInfoSize));
    auto at = [&v](int pos) { return v.value(pos); };
    auto flag = [&v](int pos) { return DBModul::FlagIsOn(v.value(pos)); };
    w().MyCall = at(P::MyCall);
    w().MyName = at(P::MyName);
    w().MyLocator = at(P::MyLocator);
    w().LotWUser = at(P::LotWUser);
    w().LotWLastQSL = at(P::LotWLastQSL);
    w().LotWLocation = at(P::LotWLocation);
    w().LoTWQSODeatails = flag(P::LotWQSODetails);
    w().eQSLUser = at(P::EQSLUser);
    w().eQSLComment = at(P::EQSLComment);
    w().eQSLLastQSL = at(P::EQSLLastQSL);
    w().LoTWOwnCallOnly = flag(P::LotWOwnCallOnly);
    w().eQSLQTH = at(P::EQSLQTH);
    Clublog::UserName = at(P::ClublogUser);
    Clublog::Callsign = at(P::ClublogCallsign);
    Clublog::RealTime = flag(P::ClublogRealTime);
    w().eQSLuseNote = flag(P::EQSLuseNote);

    // Nothing of the last log's passwords stays with this one while its own are read.
    w().LotWPassWord.clear();
    w().eQSLPassWord.clear();
    Clublog::Password.clear();
    w().LoTWSigningPW.clear();
    w().AwaitLogPasswords([this, log = DBModul::DBase()->file()] {
        const QStringList pw = DBModul::ReadMyInfo(DBModul::MyInfoPart::PasswordsOnly).value_or(QStringList());
        return std::function<void()>([this, log, pw] {
            // A failed opening meanwhile closed the log: its passwords are no one's now.
            if (!DBModul::DBase() || DBModul::DBase()->file() != log) return;
            w().LotWPassWord = pw.value(P::LotWPassword);
            w().eQSLPassWord = pw.value(P::EQSLPassword);
            Clublog::Password = pw.value(P::ClublogPassword);
            w().LoTWSigningPW = pw.value(P::LoTWSigningPW);
        });
    });
    // Its uploads of the opening wait for the passwords.
    Clublog::Init();
    // A round trip to the keyring each: at start-up after the first paint. The keyring answers
    // through the event loop while the operator types on; the passwords are then put in place from
    // the answers in hand.
    w().AfterFirstPaint([this, log = DBModul::DBase()->file()] {
        QStringList keys;
        for (int pos = 1; pos < DBModul::kMyInfoSize; ++pos)
            if (DBModul::IsPasswordPosition(pos))
                keys << CredentialStore::logItemName(log, DBModul::MyInfoEntries()[pos]);
        CredentialStore::readThen(keys, &w(), [this, log] {
            // Another log opened meanwhile reads its own.
            if (DBModul::DBase() && DBModul::DBase()->file() == log) w().NeedLogPasswords();
        });
    });
    // The log's country keys against the country tables: at start-up once the tables are in.
    if (DXCC::DXCCLoading())
        w().CountryCheckAfterLoad = true;
    else
        DBModul::CheckDxccChanges();
    // A confirmation import that was cut off left the country statuses behind its marks.
    DBModul::RepairStatusCache();
    if (list == ListAfterOpening::Read) {
        DBModul::LogQuery();
        ListLog->viewport()->repaint();
        w().repaint();
        DoEventsOnce();
        ListLog->setScrollPosition(ListLog->rowCountShown());
    }
    // Every status display is this log's now: the call panel's marks, the own sun times.
    w().RefreshStatusLabels();
    if (w().MyLocator.size() == 6)
        w().CalcMySun();
    else
        StaticMySun->clear();
    w().FillYearPopup();
    if (w().ShowLinkStatus) {
        StaticCartelle->show();
        StaticMavrette->show();
        StaticPontaleur->show();
    }
    if (fixedFonts) useFixedWidthFont(&w());
    DBModul::CalcAllMissingPrefixes();
    // The QSOs saved while this log was checked or upgraded, now that it is open.
    StoreHeldSaves();
    // The terminals of the last run that the start-up could not reopen without a log.
    w().ReopenLogWindowsLeftClosed();
}

// ---- The window during a log's opening work ----------------------------------------------------------

void WinMain_LogFile::ShowLogWork(const QString& path, LogWork work) {
    const QString name = QDir::toNativeSeparators(path);
    QString title;
    switch (work) {
    case LogWork::Checking:
        title = QStringLiteral("Checking %1 for damage...").arg(name);
        LogWorkText.line = QStringLiteral("Checking the log for damage...");
        break;
    case LogWork::Counting:
        title = QStringLiteral("Counting the QSOs of %1...").arg(name);
        LogWorkText.line = QStringLiteral("Counting the log's QSOs...");
        break;
    case LogWork::Upgrading:
        title = QStringLiteral("Upgrading %1 to this version...").arg(name);
        LogWorkText.line = QStringLiteral("Upgrading the log...");
        break;
    case LogWork::GivingSpaceBack:
        title = QStringLiteral("Giving the deleted attachments' space back in %1...").arg(name);
        LogWorkText.line = QStringLiteral("Giving the deleted attachments' space back...");
        break;
    }
    if (!LogWorkText.shown) {
        LogWorkText.titleBefore = w().windowTitle();
        LogWorkText.countLine = StaticStatistic->text();
    }
    LogWorkText.shown = true;
    if (HeldSaves.isEmpty()) HeldSavesLog = path;
    // The log open meanwhile stays the one a Save goes into: its name stays first.
    if (DBModul::DBase())
        title = QDir::toNativeSeparators(DBModul::DBase()->file()) + QStringLiteral(" - ") + title;
    else
        StaticStatistic->setText(LogWorkText.line);
    w().setWindowTitle(title);
}

void WinMain_LogFile::EndLogWork() {
    if (!std::exchange(LogWorkText.shown, false)) return;
    // The opening's next step names the log or says there is none; until then the window says
    // what it said before the work.
    w().setWindowTitle(LogWorkText.titleBefore);
    StaticStatistic->setText(LogWorkText.countLine);
}

void WinMain_LogFile::ShowCountLine(const QString& text) {
    if (LogWorkText.shown && !DBModul::DBase()) {
        LogWorkText.countLine = text;
        return;
    }
    StaticStatistic->setText(text);
}

// ---- Menu commands --------------------------------------------------------------------------------------

namespace {

// The log-file commands and the main window's further commands; each counts as handled. The QSO-list
// import has no item of the menu bar to be chosen by, so it has no entry either.
const bool registered = MenuTable<WinMain>::add({
    {"LogNewLog", MenuTable<WinMain>::handled(&WinMain::menu_LogNewLog_Action)},
    {"LogOpenLog", MenuTable<WinMain>::handled(&WinMain::menu_LogOpenLog_Action)},
    {"LogImportADIF", MenuTable<WinMain>::handled(&WinMain::menu_LogImportADIF_Action)},
    {"LogImportCabrillo", MenuTable<WinMain>::handled(&WinMain::menu_LogImportCabrillo_Action)},
    {"LogImportPindral", MenuTable<WinMain>::handled(&WinMain::menu_LogImportPindral_Action)},
    {"FileRecountDXCCs", MenuTable<WinMain>::handled(&WinMain::menu_FileRecountDXCCs_Action)},
    {"LogExportADIF", MenuTable<WinMain>::handled(&WinMain::menu_LogExportADIF_Action)},
    {"ClusterCommandAnnlastloggedQSO",
     MenuTable<WinMain>::handled(&WinMain::menu_ClusterCommandAnnlastloggedQSO_Action)},
    {"MapsDXCCinGoogleMaps", MenuTable<WinMain>::handled(&WinMain::menu_MapsDXCCinGoogleMaps_Action)},
    {"MapsDXCCinGoogleEarth", MenuTable<WinMain>::handled(&WinMain::menu_MapsDXCCinGoogleEarth_Action)},
    {"MapsCallinGoogleMaps", MenuTable<WinMain>::handled(&WinMain::menu_MapsCallinGoogleMaps_Action)},
    {"MapsCallinGoogleEarth", MenuTable<WinMain>::handled(&WinMain::menu_MapsCallinGoogleEarth_Action)},
    {"MapsAutoStationGoogleMaps",
     MenuTable<WinMain>::handled(&WinMain::menu_MapsAutoStationGoogleMaps_Action)},
    {"QSOAddCalltoDXspotDB", MenuTable<WinMain>::handled(&WinMain::menu_QSOAddCalltoDXspotDB_Action)},
    {"LogSpeakcallcheckresults", MenuTable<WinMain>::handled(&WinMain::menu_LogSpeakcallcheckresults_Action)},
    {"QSOAddCalltoBandMap", MenuTable<WinMain>::handled(&WinMain::menu_QSOAddCalltoBandMap_Action)},
});

} // namespace

bool WinMain_LogFile::RefuseLogWideCommand() {
    if (!WinTerminal::Open().isEmpty() || theApp().WinTNCIsOpen) {
        MsgBox(Localisations::Msg_Psedisconnectfromthedxclusterfirst_());
        return true;
    }
    if (!DBModul::DBase()) {
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
        return true;
    }
    return false;
}

std::optional<QString> WinMain_LogFile::CreateNewLog() {
    QString chosen = Notifier::current().saveFileName(QString(), QDir::homePath() + QStringLiteral("/Log"),
                                                      FileTypes::pLogFile.dialogFilter());
    if (chosen.isEmpty()) return std::nullopt;
    // The log's extension is added to the name; a name that already ends with it keeps only one.
    if (chosen.endsWith(QLatin1String(".rsd"), Qt::CaseInsensitive)) chosen.chop(4);
    return DBModul::CreateDBFile(chosen);
}

bool WinMain_LogFile::menu_LogNewLog_Action() {
    if (const std::optional<QString> created = CreateNewLog()) LogInit(*created);
    return true;
}

bool WinMain_LogFile::menu_LogOpenLog_Action() {
    const QString chosen =
        Notifier::current().openFileName(QString(), QString(), FileTypes::pLogFile.dialogFilter());
    if (!chosen.isEmpty()) OpenLogFile(chosen);
    return true;
}

bool WinMain_LogFile::OpenLogFile(const QString& chosen) {
    // An edit or a save in progress, a run over the list, or another log's upgrade would go on in
    // another log.
    if (w().QSOedit || w().SaveRunning || LogExportRunning || QSOListImportRunning || LogUpgrading || LogChecking) {
        Beep();
        return false;
    }
    QString previous;
    {
        plist p(Paths::preferencesFile(kPrefsFile));
        previous = p.root->GetString(QStringLiteral("LogName"), QString());
    }
    LogRestartRequested = false;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    const auto isOpen = [path] { return DBModul::DBase() && DBModul::DBase()->file() == path; };
    LogInit(chosen, ListAfterOpening::Read, [this, isOpen, path, previous] {
        if (LogRestartRequested) return;
        if (isOpen()) {
            rememberLogName(path);
            return;
        }
        LogInit(previous.isEmpty() ? QString() : QFileInfo(previous).absoluteFilePath());
    });
    return !LogUpgrading && !LogChecking && !LogRestartRequested && isOpen();
}

bool WinMain_LogFile::menu_LogImportADIF_Action() {
    if (!RefuseLogWideCommand()) Windows::ShowModal(QStringLiteral("WinADIFImport"));
    return true;
}

bool WinMain_LogFile::menu_LogImportCabrillo_Action() {
    if (!RefuseLogWideCommand()) Windows::ShowModal(QStringLiteral("WinCabrillo"));
    return true;
}

bool WinMain_LogFile::menu_LogImportPindral_Action() {
    if (!RefuseLogWideCommand()) Windows::ShowModal(QStringLiteral("WinPindralImport"));
    return true;
}

bool WinMain_LogFile::menu_FileRecountDXCCs_Action() {
    if (!RefuseLogWideCommand()) Windows::Show(QStringLiteral("WinRecount"));
    return true;
}

bool WinMain_LogFile::menu_LogImportPindralQSL_Action() {
    // A second start while the first one runs would save the list twice.
    if (QSOListImportRunning || RefuseLogWideCommand()) return true;
    const QString file = Notifier::current().openFileName(QString(), QString(), QString());
    if (file.isEmpty()) return true;
    QSOListImportRunning = true;

    WinProgress::instance().Show();
    WinProgress::instance().SetMaximum(0);
    // The run reads the list on a thread of its own and stores it a batch at a time on the event
    // loop; it belongs to the window and goes with it.
    auto* run = new QSOListImportRun(file, &w());
    run->setDeleteWhenDone(true);
    struct Shown {
        qint64 value = 0, maximum = 0;
        bool saving = false;
    };
    auto shown = std::make_shared<Shown>();
    // The bar shows the lines read so far, set once a slice; it goes back to 0 for the end's work.
    // A progress window closed meanwhile is not opened again.
    QObject::connect(run, &Imports::ImportRun::progress, run, [shown](qint64 value, qint64 maximum) {
        WinProgress* progress = WinProgress::existing();
        if (shown->saving || !progress) return;
        if (maximum != shown->maximum) progress->SetMaximum(int(maximum));
        shown->maximum = maximum;
        if (value != shown->value) progress->SetValue(int(value));
        shown->value = value;
    });
    QObject::connect(run, &Imports::ImportRun::phaseChanged, run, [shown](Imports::ImportRun::Phase phase) {
        if (phase != Imports::ImportRun::Phase::Saving || shown->saving) return;
        shown->saving = true;
        if (WinProgress* progress = WinProgress::existing()) progress->SetValue(0);
    });
    // After the last batch the country status is rebuilt (the run's save), then the log list and
    // the year pop-up are read again (the run's update).
    Imports::SetYearPopupRefresh([] {
        if (App* app = App::instance())
            if (WinMain* main = app->mainWindow()) main->FillYearPopup();
    });
    QObject::connect(run, &Imports::ImportRun::finished, run, [this, run] {
        if (WinProgress* progress = WinProgress::existing()) progress->Close();
        QSOListImportRunning = false;
        // Lines whose date or time did not read were passed over: the operator learns which,
        // unless the program ends (a quit waits for no click).
        const qint64 count = run->rejectedCount();
        if (count > 0 && !run->endedByTheQuit()) {
            QStringList shownLines = run->rejectedLines().mid(0, 20);
            if (count > shownLines.size()) shownLines << QStringLiteral("...");
            MsgBox(QStringLiteral("%1 lines of the list were not imported:\n").arg(count) +
                   shownLines.join(QLatin1Char('\n')));
        }
    });
    run->start();
    return true;
}
