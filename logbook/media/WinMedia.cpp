#include "logbook/media/WinMedia.h"

#include "common/platform/ExternalActions.h"
#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/OwnedThread.h"
#include "common/platform/Paths.h"
#include "common/platform/PrivateCopy.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormList.h"
#include "common/ui/MenuTable.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Compaction.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/media/DBModul_MediaBlob.h"
#include "logbook/media/MediaPlayerView.h"
#include "logbook/texts/Localisations.h"
#include "logbook/widgets/SmartSplitter.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

// The Windows menu's item and the main window's media label reach the one window.
const bool registered = WinMedia::Register(QStringLiteral("WinMedia"));

const bool menuItems = WinMedia::AddMenuItems(ToolFrame{ToolFrame::ResetPosition});

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

} // namespace

WinMedia::WinMedia(QWidget* parent)
    : ToolWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinMedia"));
    setAttribute(Qt::WA_DeleteOnClose);
    copier_ = std::make_unique<OwnedThread>(this, 1000);
    exporter_ = std::make_unique<OwnedThread>(this, 1000);
    buildForm();
    connect(ListTable, &FormList::selectionChange, this, &WinMedia::ListTable_Change);
    connect(ListTable, &FormList::cellAction, this, &WinMedia::ListTable_CellAction);
    connect(ListTable, &QTreeWidget::itemDoubleClicked, this, [this] { ListTable_DoubleClick(); });
    connect(SmartSplitter1, &SmartSplitter::Moved, this, [this](int) { DrawPicture(); });
    connect(PushDelete, &QPushButton::clicked, this, &WinMedia::PushDelete_Action);
    connect(PushSave, &QPushButton::clicked, this, &WinMedia::PushSave_Action);
    connect(PushCopy, &QPushButton::clicked, this, &WinMedia::PushCopy_Action);
}

WinMedia::~WinMedia() = default;

void WinMedia::PlayMovie(std::shared_ptr<const PrivateCopy> copy) {
    WinMedia* w = Show();
    if (!w) return;
    w->showingOther();
    w->shownId_ = -1;
    w->ImagePicture->hide();
    w->TextOut->hide();
    w->MoviePlayer1->show();
    w->MoviePlayer1->setFile(std::move(copy));
}

void WinMedia::Open() {
    plist prefs(prefsFile());
    const bool storedBounds = prefs.root->Exists(QStringLiteral("WinMedia"));
    prefs.root->GetWindow(QStringLiteral("WinMedia"), this);
    if (!storedBounds) WindowPlacement::PlaceNew(this);
    SmartSplitter1->setPosition(prefs.root->GetInteger(QStringLiteral("WinMediaSplitter"), 269));
    if (App* app = App::instance()) {
        app->SetColours(this);
        ListTable->setRowColours(app->LBColour2, app->LBColour1);
    }
    DBModul::FillMediaBox(*ListTable, QString());
    opened_ = true;
}

void WinMedia::closeEvent(QCloseEvent* e) {
    MoviePlayer1->stop();
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    prefs.root->SetWindow(QStringLiteral("WinMedia"), this);
    prefs.root->SetInteger(QStringLiteral("WinMediaSplitter"), SmartSplitter1->position());
    prefs.Save();
    QMainWindow::closeEvent(e);
}

void WinMedia::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    if (opened_) Event_Resized();
}

void WinMedia::Event_Resized() {
    const bool pictureShown = !ImagePicture->isHidden();
    SmartSplitter1->behave();
    ImagePicture->setVisible(pictureShown);
    DrawPicture();
}

QList<int> WinMedia::selectedRows() const {
    QList<int> rows;
    for (int r = 0; r < ListTable->rowCount(); ++r)
        if (ListTable->isRowSelected(r)) rows << r;
    return rows;
}

qint64 WinMedia::idOf(int row) const {
    return ListTable->cell(row, ColId).toLongLong();
}

void WinMedia::ListTable_Change() {
    const QList<int> rows = selectedRows();
    if (rows.size() == 1) {
        ShowData(rows.front());
        const QString type = ListTable->cell(rows.front(), ColType);
        PushSave->setEnabled(true);
        PushCopy->setEnabled(type.compare(QLatin1String("Picture"), Qt::CaseInsensitive) == 0 ||
                             type.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0);
    } else {
        PushSave->setEnabled(false);
        PushCopy->setEnabled(false);
    }
    PushDelete->setEnabled(!rows.isEmpty());
}

void WinMedia::ListTable_DoubleClick() {
    const int row = ListTable->listIndex();
    if (row >= 0) ShowData(row);
}

bool WinMedia::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ListTable && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // A cell's editor has the focus while it is open and takes its own Return.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier &&
            QApplication::focusWidget() == ListTable) {
            const int row = ListTable->currentIndex().row();
            if (row >= 0) ShowData(row);
            return true;
        }
    }
    return ToolWindow::eventFilter(watched, e);
}

void WinMedia::ListTable_CellAction(int row, int column) {
    if (column == ColCall) {
        const QString value = ListTable->cell(row, column).trimmed().toUpper();
        DBModul::UpdateFieldInData(QStringLiteral("callsign"), idOf(row), value);
        ListTable->setCell(row, column, value);
    } else if (column == ColName) {
        const QString value = ListTable->cell(row, column).trimmed();
        DBModul::UpdateFieldInData(QStringLiteral("name"), idOf(row), value);
        ListTable->setCell(row, column, value);
    }
}

void WinMedia::PushDelete_Action() {
    const QString question = Localisations::lookup(QStringLiteral("WinMedia.Msg_DoyoureallywantdeletetheselectedData"),
                                                   QStringLiteral("Do you really want delete the selected data?"));
    if (Notifier::current().question(question, {QStringLiteral("OK"), QStringLiteral("Cancel")}, 0, 1) != 0) return;
    // The ids are taken first; their rows leave the list at once, and the log deletes them and
    // gives their pages back off the window's thread, the title saying so meanwhile. Those a
    // failure left in the log come back to the list.
    const QList<int> rows = selectedRows();
    std::vector<qint64> ids;
    for (int row : rows)
        ids.push_back(idOf(row));
    connect(&DBModul::Compaction::program(), &DBModul::Compaction::changed, this, &WinMedia::showCompaction,
            Qt::UniqueConnection);
    DBModul::DeleteMediaRecords(ids, [](bool deleted) {
        if (!deleted) DBModul::RefillOpenMediaWindow();
    });
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        ListTable->removeRow(*it);
    Listed();
    ListTable_Change();
    showCompaction();
}

void WinMedia::showCompaction() {
    const DBModul::LogDatabase* db = DBModul::DBase();
    const bool running = db && DBModul::Compaction::program().running(db->file());
    static const QString compacting =
        QStringLiteral(" \u2013 giving the deleted attachments' space back \u2026");
    setWindowTitle(Localisations::Title_MultiMedia() + (running ? compacting : QString()));
}

void WinMedia::PushSave_Action() {
    const QList<int> rows = selectedRows();
    if (rows.size() != 1) return;
    const int row = rows.front();
    const QString proposed = QDir::home().filePath(ListTable->cell(row, ColName));
    const QString file = Notifier::current().saveFileName(QString(), proposed, QString());
    const DBModul::LogDatabase* db = DBModul::DBase();
    if (file.isEmpty() || !db) return;
    const QString log = db->file();
    const qint64 id = idOf(row);
    exportStored(
        [log, id, file](const std::atomic<bool>& stop, QString&, QString& why) {
            return DBModul::WriteMediaContent(log, id, file, &stop, &why);
        },
        [file](DBModul::MediaRead read, const QString&, const QString& why) {
            if (read == DBModul::MediaRead::Done) {
                ExternalActions::ShowInFinder(QFileInfo(file).absoluteFilePath());
            } else if (read == DBModul::MediaRead::Failed) {
                qCWarning(lcMedia) << "attachment not saved to" << file << why;
                // It comes after the operator went on: a notice, which leaves the keyboard alone.
                Notice(QStringLiteral(" Input/Output Exception"));
            }
        });
}

void WinMedia::exportStored(ExportWork work, ExportDone done) {
    exports_.emplace_back(std::move(work), std::move(done));
    nextExport();
}

void WinMedia::nextExport() {
    if (exports_.empty() || exporter_->running()) return;
    auto [work, done] = std::move(exports_.front());
    exports_.pop_front();
    exporter_->start([this, work = std::move(work), done = std::move(done)](const OwnedThread::Job& job) {
        QString out, why;
        const DBModul::MediaRead read = work(job.stopFlag(), out, why);
        return std::function<void()>([this, done, read, out, why] {
            done(read, out, why);
            nextExport();
        });
    });
}

void WinMedia::PushCopy_Action() {
    const QList<int> rows = selectedRows();
    if (rows.size() != 1) return;
    const QString type = ListTable->cell(rows.front(), ColType);
    if (type.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0)
        QApplication::clipboard()->setText(TextOut->toPlainText());
    else if (type.compare(QLatin1String("Picture"), Qt::CaseInsensitive) == 0 && !ImagePicture->pixmap().isNull())
        QApplication::clipboard()->setImage(ImagePicture->pixmap().toImage());
}
