#include "common/platform/CredentialStore.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace CredentialStore {

namespace {

// A store that shows an unlock prompt could keep us waiting for ever; give up after this long.
constexpr int kTimeoutMs = 30000;

// Starts the job and waits for its answer. The job is owned by the caller.
void runJob(QKeychain::Job& job) {
    job.setAutoDelete(false);
    bool done = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    job.start();
    if (!done) {
        timer.start(kTimeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!done)
        job.emitFinishedWithError(QKeychain::OtherError,
                                  QStringLiteral("The credential store did not answer"));
}

QString describe(const QKeychain::Job& job) {
    const QString s = job.errorString();
    return s.isEmpty() ? QStringLiteral("credential store error %1").arg(int(job.error())) : s;
}

} // namespace

QString service() {
    return QStringLiteral("Talvor");
}

QString logItemName(const QString& logFile, const QString& entry) {
    const QFileInfo fi(logFile);
    QString path = fi.exists() ? fi.canonicalFilePath() : QString();
    if (path.isEmpty()) path = QDir::cleanPath(fi.absoluteFilePath());
    return entry + QLatin1Char('|') + path;
}

ReadResult read(const QString& key) {
    ReadResult r;
    QKeychain::ReadPasswordJob job(service());
    job.setKey(key);
    runJob(job);
    switch (job.error()) {
    case QKeychain::NoError:
        r.status = Status::Ok;
        r.text = job.textData();
        break;
    case QKeychain::EntryNotFound:
        r.status = Status::NotFound;
        break;
    default:
        r.status = Status::Failed;
        r.error = describe(job);
        break;
    }
    return r;
}

bool remove(const QString& key, QString* error) {
    QKeychain::DeletePasswordJob job(service());
    job.setKey(key);
    runJob(job);
    if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound) return true;
    if (error) *error = describe(job);
    return false;
}

bool write(const QString& key, const QString& text, QString* error) {
    // Writing a text secret over a binary one would leave two items; start from none.
    if (!remove(key, error)) return false;
    QKeychain::WritePasswordJob job(service());
    job.setKey(key);
    job.setTextData(text);
    runJob(job);
    if (job.error() == QKeychain::NoError) return true;
    if (error) *error = describe(job);
    return false;
}

} // namespace CredentialStore
