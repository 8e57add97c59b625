// Opening and closing the main window: its settings, the template rows of the data file, the
// unsaved-changes question, the menu items it serves and the page change of the tab panel.
#include "cartelle/App.h"
#include "cartelle/CountryLists.h"
#include "cartelle/WinADIFImport.h"
#include "cartelle/WinMain.h"
#include "common/platform/ExternalActions.h"
#include "common/platform/LocalLink.h"
#include "common/platform/NetworkStatus.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/ProgramQuit.h"
#include "common/platform/SaveFile.h"
#include "common/prefs/plist.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace cartelle {

namespace {

const QString kSettingsFile = QStringLiteral("CartelleOwn.plist");

} // namespace

void WinMain::RestoreBounds() {
    plist prefs(Paths::preferencesFile(kSettingsFile));
    prefs.root->GetWindow(QStringLiteral("WinMain"), this, plistWindowRestore::TitleAndBounds);
}

void WinMain::Event_Open() {
    plist prefs(Paths::preferencesFile(kSettingsFile));
    CheckAutoDL->setChecked(prefs.root->GetCheckbox(QStringLiteral("CheckAutoDL"), CheckAutoDL->isChecked()));
    TextCall->setText(prefs.root->GetString(QStringLiteral("MyCall"), QString()));
    DXCallListHost = prefs.root->GetString(QStringLiteral("DXCallListHost"), QString()).trimmed();
    const plistNode ignore = prefs.root->child(QStringLiteral("IgnoreDL"));
    for (qint32 i = 0; i < ignore->count(); ++i)
        IgnoreDownloadIdx.append(ignore->GetInteger(QString::number(i), -1));

    IPCTalvor->connectToPeer();
    IPCPindral->connectToPeer();

    // A save that was killed leaves its half-built file (and journal) beside the data file.
    SaveFile::removeStaleWorkFiles(DataFilePath());
    TellOfUnsavedCopies(prefs);
    template_ += LoadTemplate(DataFilePath());

    if (CheckAutoDL->isChecked() && NetworkStatus::available()) PushDownload_Action();
}

bool WinMain::Event_CancelClose() {
    // A close by a key or by the desktop moves no focus, so an editor still open has not put its
    // text into the list: it is put there here, and counts as the edit it is, asked about or kept.
    CommitOpenEditors();
    if (!app.Datachanged) return false;
    // A quit signal (the desktop's at logout) has nobody to answer the question: the edits are kept
    // in a copy and the quit goes on; a copy that cannot be written keeps the program running.
    if (ProgramQuit::isSignalled()) return !KeepUnsavedCopy();
    const int answer = Notifier::current().question(
        QStringLiteral("Changed datas are not saved!\nDo you really want to quit?"),
        {QStringLiteral("Yes"), QStringLiteral("No")}, 1, 1);
    return answer != 0;
}

void WinMain::Event_Close() {
    plist prefs(Paths::preferencesFile(kSettingsFile));
    prefs.replaceOtherTypes = true;
    prefs.root->SetWindow(QStringLiteral("WinMain"), this);
    prefs.root->SetString(QStringLiteral("MyCall"), TextCall->text());
    prefs.root->SetCheckbox(QStringLiteral("CheckAutoDL"), CheckAutoDL->isChecked());
    const ListModel* dl = ListCallsDL->rows();
    if (dl->RowCount() > 0) {
        prefs.root->Remove(QStringLiteral("IgnoreDL"));
        prefs.root->AddArray(QStringLiteral("IgnoreDL"));
        const plistNode ids = prefs.root->child(QStringLiteral("IgnoreDL"));
        for (int r = 0; r < dl->RowCount(); ++r)
            if (dl->CellCheck(r, kDLNoDL)) ids->AppendInteger(qint32(leadingNumber(dl->Cell(r, 0))));
    }
    prefs.Save();
    IPCTalvor->close();
    IPCPindral->close();
    app.Quit(0);
}

void WinMain::closeEvent(QCloseEvent* event) {
    // Closing the window is the program's quit; kept open, the program runs on as before.
    ProgramQuit::begin();
    if (Event_CancelClose()) {
        event->ignore();
        ProgramQuit::decline();
        return;
    }
    Event_Close();
    event->accept();
}

bool WinMain::_FileImportfromADIF_Action() {
    if (!adifImport) {
        adifImport = new WinADIFImport(*this);
        adifImport->setAttribute(Qt::WA_DeleteOnClose);
        adifImport->ShowAndOpen();
    } else {
        adifImport->show();
        adifImport->raise();
        adifImport->activateWindow();
    }
    return true;
}

bool WinMain::menuAction(const QString& name, int) {
    if (name == QLatin1String("FileImportfromADIF")) return _FileImportfromADIF_Action();
    return false;
}

bool WinMain::hasMenuHandler(const QString& name) const {
    return name == QLatin1String("FileImportfromADIF");
}

void WinMain::SetLinkPaths(const QString& talvor, const QString& pindral) {
    IPCTalvor->setPath(talvor);
    IPCPindral->setPath(pindral);
}

void WinMain::TabPanel1_Change() {
    const int page = TabPanel1->currentPage();
    PushSave->setVisible(page != 5);
    if (page != 2 && app.CallDataChanged) {
        InitDlList();
        InitUlList();
        app.CallDataChanged = false;
    }
}

void WinMain::ShowInGoogleEarth(double latitude, double longitude) {
    ExternalActions::GoogleEarth(latitude, longitude, 500000, 0, 0, 0.2);
}

} // namespace cartelle
