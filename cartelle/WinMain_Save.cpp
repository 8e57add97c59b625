// Saving: the checks of the four lists, then the new country data file in place of the old one,
// and the resolver's tables reloaded from it.
#include "cartelle/App.h"
#include "cartelle/CountryLists.h"
#include "common/records/DXCC.h"
#include "common/platform/Notifier.h"
#include "common/prefs/plist.h"
#include "cartelle/WinMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace cartelle {

CountryLists WinMain::Lists() {
    return CountryLists{ListDXCC->rows(), ListPrefix->rows(), ListCalls->rows(), ListArea->rows(), template_};
}

void WinMain::PushSave_Action() {
    // The lists must not change while they are checked and written: one save at a time, and the
    // window takes no input meanwhile.
    if (saving_) return;
    saving_ = true;
    centralWidget()->setEnabled(false);
    StaticStatus->setText(QStringLiteral("Checking ..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    DropAreaPlaceholder();
    auto done = [this] {
        RestoreAreaPlaceholder();
        StaticStatus->setText(QString());
        QApplication::restoreOverrideCursor();
        centralWidget()->setEnabled(true);
        saving_ = false;
    };

    CountryLists lists = Lists();
    const SaveCheckResult check = RunSaveChecks(lists);
    if (check.failed) {
        EditorList* view = check.list == ListPrefix->rows() ? ListPrefix
                           : check.list == ListCalls->rows() ? ListCalls
                                                             : ListArea;
        TabPanel1->setCurrentPage(check.tab);
        view->SetScrollPosition(std::max(0, check.lastRow - 1));
        QCoreApplication::processEvents();
        view->SetScrollPosition(std::max(0, check.lastRow - 1));
        MsgBox(check.message);
        done();
        return;
    }

    StaticStatus->setText(QStringLiteral("Saving ..."));
    QCoreApplication::processEvents();
    const WriteResult written = WriteCountryFile(DataFilePath(), lists);
    if (!written.ok) {
        MsgBox(written.message);
        done();
        return;
    }
    DXCC::DXCCInitFrom(DataFilePath(), QString());
    app.Datachanged = false;
    done();
}

void WinMain::CommitOpenEditors() {
    for (EditorList* list : findChildren<EditorList*>())
        list->CommitOpenEditor();
}

bool WinMain::KeepUnsavedCopy() {
    // The placeholder row of an empty area list is no area (as at a save).
    const bool placeholder = DropAreaPlaceholder();
    const WriteResult kept = WriteUnsavedCopy(DataFilePath(), Lists());
    if (placeholder) RestoreAreaPlaceholder();
    // Said as every message of a signalled quit is: on standard error and in the log.
    if (kept.ok) {
        MsgBox(QStringLiteral("The changes that were not saved are kept in %1").arg(kept.copy));
        return true;
    }
    MsgBox(
        QStringLiteral("The changes that were not saved could not be kept beside %1: %2\nCartelle runs on.")
            .arg(DataFilePath(), kept.message));
    return false;
}

void WinMain::TellOfUnsavedCopies(plist& prefs) {
    // Which copies were told is remembered by their names: a name is given once (a link takes only
    // a free one), so a copy made later is always a new name, however the clocks stand.
    static const QString kTold = QStringLiteral("UnsavedCopiesTold");
    QStringList told;
    if (prefs.root->Exists(kTold)) {
        const plistNode known = prefs.root->child(kTold);
        for (qint32 i = 0; i < known->count(); ++i)
            told << known->GetString(QString::number(i), QString());
    }
    const QStringList copies = UnsavedCopies(DataFilePath());
    QStringList untold;
    for (const QString& copy : copies)
        if (!told.contains(copy)) untold << copy;
    // Copies the operator took up or removed are forgotten, so the list stays as short as the folder.
    if (untold.isEmpty() && told.size() == copies.size()) return;
    prefs.replaceOtherTypes = true;
    prefs.root->Remove(kTold);
    prefs.root->AddArray(kTold);
    const plistNode remembered = prefs.root->child(kTold);
    for (const QString& copy : copies)
        remembered->AppendString(copy);
    prefs.Save();
    if (untold.isEmpty()) return;
    const QDir folder = QFileInfo(DataFilePath()).absoluteDir();
    QStringList paths;
    for (const QString& copy : untold)
        paths << QDir::toNativeSeparators(folder.filePath(copy));
    // Said by the program on its own at the start: a notice, which leaves the keyboard where it is.
    Notice((untold.size() == 1 ? QStringLiteral("Changes that were not saved when Cartelle last ended are kept "
                                                 "beside the list in %1")
                               : QStringLiteral("Changes that were not saved when Cartelle ended are kept beside "
                                                 "the list in:\n%1"))
               .arg(paths.join(QLatin1Char('\n'))) +
           QStringLiteral("\nTo take them up, put the copy in place of %1 while Cartelle is not running.")
               .arg(QDir::toNativeSeparators(DataFilePath())));
}

} // namespace cartelle
