// The confirmation windows' frame.
#include "logbook/online/confirmations/ConfirmationFrame.h"

#include "common/platform/Notifier.h"
#include "common/platform/OwnedThread.h"
#include "common/platform/Paths.h"
#include "common/platform/WholeFile.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/cluster/WinTNC.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "logbook/texts/Localisations.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QTcpSocket>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <optional>
#include <vector>

namespace {
QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

// Hide is the window's own: an import window closes instead.
const bool kMenuItems = ConfirmationFrame::AddMenuItems(
    ToolFrame{ToolFrame::Close | ToolFrame::ResetPosition},
    {{"WindowsHide", &ConfirmationFrame::menu_WindowsHide_Action}});
} // namespace

ConfirmationFrame::ConfirmationFrame(const QString& boundsKey, bool hideCloses, QWidget* parent)
    : ToolWindow(parent)
    , boundsKey_(boundsKey)
    , hideCloses_(hideCloses)
    , reader_(std::make_unique<OwnedThread>(this, kReadEndMs)) {
    if (MenuBar1* bar = MenuBar1::instance()) bar->attach(this);
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, [this] {
        // Steps run until the turn's time is used, so the list is laid out and the loop turns a
        // few times a second rather than after every few rows.
        QElapsedTimer turn;
        turn.start();
        bool more = step_ && step_();
        while (more && turn.elapsed() < SliceBudgetMs)
            more = step_();
        if (more) return;
        slices_.stop();
        setBusy(false);
        if (done_) done_();
        ReadHeldBack();
        emit importFinished();
    });
    // A quit ends the read under way within its bound and drops what waits: the window itself is
    // not deleted at a quit.
    EndWithTheLoop(this, [this] {
        reader_->end(kReadEndMs);
        reads_.clear();
    });
}

ConfirmationFrame::~ConfirmationFrame() {
    // A window destroyed in the middle of an import leaves the log free for others.
    if (running_)
        if (App* app = App::instance()) {
            app->DoNotUseDB = false;
            QTimer::singleShot(0, app, &ConfirmationFrame::ReadHeldBack);
        }
}

void ConfirmationFrame::SetUpResultList(QTreeWidget* list, const QStringList& headings,
                                        const std::function<bool(int)>& hidden) {
    list->setObjectName(QStringLiteral("ListQSO"));
    list->setColumnCount(int(headings.size()));
    list->setHeaderLabels(headings);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->header()->setSectionsMovable(false);
    list->header()->setStretchLastSection(false);
    const int widths[] = {90, 42, -1, 40, 40, 30};
    for (int c = 0; c < int(headings.size()); ++c) {
        if (hidden(c)) {
            list->setColumnHidden(c, true);
        } else if (c < 6 && widths[c] > 0) {
            list->header()->setSectionResizeMode(c, QHeaderView::Fixed);
            list->setColumnWidth(c, widths[c]);
        } else {
            list->header()->setSectionResizeMode(c, QHeaderView::Stretch);
        }
    }
}

void ConfirmationFrame::AlignResultRow(QTreeWidgetItem* item, int band, int mode, int qsl) {
    item->setTextAlignment(band, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(mode, Qt::AlignCenter);
    item->setTextAlignment(qsl, Qt::AlignCenter);
}

bool ConfirmationFrame::OpenFrame(QCheckBox* checkBox) {
    if (!DBModul::DBase()) {
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
        QTimer::singleShot(0, this, &QWidget::close);
        return false;
    }
    plist prefs(prefsFile());
    if (checkBox) prefs.root->GetCheckbox(checkBox);
    const bool storedBounds = prefs.root->Exists(boundsKey_);
    prefs.root->GetWindow(boundsKey_, this);
    if (!storedBounds) WindowPlacement::PlaceNew(this);
    if (App* app = App::instance()) {
        app->SetColours(this);
        // The result lists stripe their rows in the scheme's list colours: even rows the second,
        // odd rows the first; a flagged row's own colour lies over its stripe.
        for (QTreeWidget* list : findChildren<QTreeWidget*>()) {
            QPalette p = list->palette();
            p.setColor(QPalette::Base, app->LBColour2);
            p.setColor(QPalette::AlternateBase, app->LBColour1);
            list->setPalette(p);
            list->setAlternatingRowColors(true);
        }
    }
    opened_ = true;
    return true;
}

bool ConfirmationFrame::RefuseCloseWhileImporting(QCloseEvent* e) {
    // A read under way ends with the window; the slices write the log.
    if (!slicing()) return false;
    e->ignore();
    return true;
}

bool ConfirmationFrame::StoreImportFrame(QCheckBox* checkBox) {
    const bool fully = opened();
    StoreFrame(checkBox);
    if (!fully) return false;
    App* app = App::instance();
    if (app && app->WinMainIsOpen) DBModul::LogQuery();
    return true;
}

void ConfirmationFrame::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void ConfirmationFrame::dropEvent(QDropEvent* e) {
    const auto urls = e->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    e->acceptProposedAction();
    ReadFile(urls.first().toLocalFile());
}

struct ConfirmationFrame::Read {
    // What is read: a file, bytes to decode, or a text in hand; each handed to the thread at its start.
    std::shared_ptr<WholeFile::Opened> file;
    std::optional<QByteArray> bytes;
    std::optional<QString> text;
    QPointer<QLabel> status;
    TextWork work;
    bool started = false;
};

bool ConfirmationFrame::ReadTextLater(const QString& path, QLabel* status, TextWork work) {
    // Opened here, not read: a pipe or a device is refused at once, and what is read is the file
    // given, whatever comes under its name meanwhile.
    auto file = std::make_shared<WholeFile::Opened>(WholeFile::Open(path, kMostFileBytes));
    if (!file->isOpen()) {
        status->setText(QStringLiteral("The file could not be read: ") + file->why());
        return false;
    }
    auto read = std::make_shared<Read>();
    read->file = std::move(file);
    read->status = status;
    read->work = std::move(work);
    queueRead(std::move(read));
    return true;
}

void ConfirmationFrame::WorkTextLater(QString text, TextWork work) {
    auto read = std::make_shared<Read>();
    read->text = std::move(text);
    read->work = std::move(work);
    queueRead(std::move(read));
}

void ConfirmationFrame::WorkBytesLater(QByteArray bytes, TextWork work) {
    auto read = std::make_shared<Read>();
    read->bytes = std::move(bytes);
    read->work = std::move(work);
    queueRead(std::move(read));
}

void ConfirmationFrame::queueRead(std::shared_ptr<Read> read) {
    reads_.push_back(std::move(read));
    nextRead();
}

void ConfirmationFrame::nextRead() {
    if (reads_.empty() || reads_.front()->started) return;
    const std::shared_ptr<Read> read = reads_.front();
    read->started = true;
    // What the thread works on is its own from here: the window's side keeps only the status.
    struct Given {
        std::shared_ptr<WholeFile::Opened> file;
        std::optional<QByteArray> bytes;
        std::optional<QString> text;
        TextWork work;
    };
    auto given = std::make_shared<Given>(
        Given{std::move(read->file), std::move(read->bytes), std::move(read->text), std::move(read->work)});
    const bool started = reader_->start([this, given](const OwnedThread::Job& job) -> std::function<void()> {
        QString why;
        std::optional<QString> text = std::move(given->text);
        given->text.reset();
        if (!text) {
            std::optional<QByteArray> bytes = std::move(given->bytes);
            given->bytes.reset();
            if (given->file) {
                bytes = WholeFile::Read(*given->file, kMostFileBytes, &why, &job.stopFlag());
                given->file.reset();
            }
            // Decoded here too: the text of a large file takes its time.
            if (bytes) text = QString::fromUtf8(*bytes);
        }
        std::function<void()> taken;
        if (text && !job.stopping() && given->work) taken = given->work(std::move(*text), job.stopFlag());
        text.reset();
        given->work = nullptr;
        const bool ok = bool(taken);
        return [this, taken = std::move(taken), ok, why] {
            const std::shared_ptr<Read> done = reads_.front();
            reads_.pop_front();
            if (!ok) {
                if (done->status) done->status->setText(QStringLiteral("The file could not be read: ") + why);
            } else {
                taken();
            }
            nextRead();
        };
    });
    if (!started) {
        reads_.pop_front();
        if (read->status)
            read->status->setText(QStringLiteral("The file could not be read: no thread for it"));
        nextRead();
    }
}

void ConfirmationFrame::StoreFrame(QCheckBox* checkBox) {
    // A window that closed at its open (no log) still holds its design values: they must not
    // replace what is stored.
    if (!opened_) return;
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    prefs.root->SetWindow(boundsKey_, this);
    if (checkBox) prefs.root->SetCheckbox(checkBox);
    prefs.Save();
}

bool ConfirmationFrame::menu_WindowsHide_Action() {
    if (hideCloses_)
        close();
    else
        hide();
    return true;
}

void ConfirmationFrame::StartSlices(const QList<QWidget*>& controls, std::function<bool()> step,
                                    std::function<void()> done) {
    controls_.clear();
    for (QWidget* c : controls)
        controls_ << c;
    step_ = std::move(step);
    done_ = std::move(done);
    setBusy(true);
    slices_.start();
}

void ConfirmationFrame::setBusy(bool busy) {
    running_ = busy;
    if (App* app = App::instance()) app->DoNotUseDB = busy;
    for (const QPointer<QWidget>& c : controls_)
        if (c) c->setEnabled(!busy);
}

void ConfirmationFrame::SortList(QTreeWidget* list, int column) {
    // Taken out, ordered by the column's text (stably: rows of one flag keep their order) and put
    // back in one insertion: the view lays out once instead of once per moved row.
    QList<QTreeWidgetItem*> items = list->invisibleRootItem()->takeChildren();
    std::vector<std::pair<QString, QTreeWidgetItem*>> keyed;
    keyed.reserve(std::size_t(items.size()));
    for (QTreeWidgetItem* i : items)
        keyed.emplace_back(i->text(column), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    items.clear();
    for (const auto& k : keyed)
        items << k.second;
    list->addTopLevelItems(items);
}

void ConfirmationFrame::ReadHeldBack() {
    for (WinTerminal* t : WinTerminal::Open())
        if (t->TCP && t->HeldBack()) t->ReadTCP();
    if (WinTNC* tnc = WinTNC::IfOpen()) tnc->ReadTNC();
}
