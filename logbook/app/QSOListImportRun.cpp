#include "logbook/app/QSOListImportRun.h"

#include "common/platform/OwnedThread.h"
#include "common/platform/ProgramQuit.h"
#include "common/records/Country.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_StatusRenewal.h"

#include <QCoreApplication>

QSOListImportRun::QSOListImportRun(const QString& file, QObject* parent)
    : ImportRun(parent)
    , file_(file)
    , loader_(std::make_unique<OwnedThread>(this, 2000)) {
    // A quit ends the reading of the list with the loop.
    EndWithTheLoop(this, [this] { loader_->stop(); });
}

QSOListImportRun::~QSOListImportRun() = default;

QStringList QSOListImportRun::rejectedLines() const {
    return list_ ? list_->Rejected() : QStringList();
}

qint64 QSOListImportRun::rejectedCount() const {
    return list_ ? list_->RejectedCount() : 0;
}

bool QSOListImportRun::begin() {
    const QString file = file_;
    const bool started = loader_->start([this, file](const OwnedThread::Job& job) -> std::function<void()> {
        auto list = std::make_shared<Pindral::QSOList>();
        const int count = list->Load(file, &job.stopFlag());
        // Handed to the run on its own thread; the list is the run's from then on.
        return [this, list, count] {
            list_ = list;
            count_ = count;
            resume();
        };
    });
    if (!started) {
        // No thread for the reading: the list is read here, as a list that cannot be read at all
        // would be an empty one.
        list_ = std::make_shared<Pindral::QSOList>();
        count_ = list_->Load(file_);
    }
    return true;
}

bool QSOListImportRun::readSome(const QElapsedTimer& slice) {
    if (!list_) {
        waitForSource(); // the list arrives with resume()
        return true;
    }
    while (!timeUp(slice)) {
        if (cancelled()) return false;
        if (ProgramQuit::isComing()) {
            // The program ends: what was read goes into the log in one last batch, and the run ends
            // without the steps that take as long as the log is large.
            quitting_ = true;
            cancel();
            return false;
        }
        std::optional<QSO> q = list_->Next();
        if (!q) return false;
        q->LotWQSL = QStringLiteral("W");
        q->eQSL = QStringLiteral("W");
        if (!q->dxcc) q->dxcc = std::make_shared<Country>();
        ++counts_.read;
        keep(std::move(*q));
        if (keptCount() >= kBatchQSOs) commitKept();
    }
    return true;
}

void QSOListImportRun::afterSave() {
    // Every batch has merged its QSOs into the status of their countries already; the list's QSOs
    // may carry no country, so the status of every country is rebuilt from the log, off the
    // window's thread, except at a quit, which does not wait for a step as long as the log is large.
    if (!quitting_ && DBModul::DBase() && QCoreApplication::instance())
        DBModul::StatusRenewal::of(QCoreApplication::instance()).renew(DBModul::DBase()->file());
}
