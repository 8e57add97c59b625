// The keyring module: QtKeychain behind the programs' own small interface
// (common/platform/KeyringModule.h).
#include "common/platform/KeyringModule.h"

#include <qt6keychain/keychain.h>

namespace {

class QtKeyring final : public Keyring::Module {
public:
    void start(Keyring::Operation operation, const QString& service, const QString& key, const QString& text,
               std::function<void(const Keyring::Reply&)> done) override {
        QKeychain::Job* job = nullptr;
        switch (operation) {
        case Keyring::Operation::Read:
            job = new QKeychain::ReadPasswordJob(service);
            break;
        case Keyring::Operation::Write: {
            auto* write = new QKeychain::WritePasswordJob(service);
            write->setTextData(text);
            job = write;
            break;
        }
        case Keyring::Operation::Remove:
            job = new QKeychain::DeletePasswordJob(service);
            break;
        }
        job->setKey(key);
        job->setAutoDelete(true);
        const bool reads = operation == Keyring::Operation::Read;
        QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done), reads](QKeychain::Job* j) {
            Keyring::Reply r;
            r.code = int(j->error());
            r.error = j->errorString();
            switch (j->error()) {
            case QKeychain::NoError:
                r.result = Keyring::Reply::Result::Ok;
                if (reads) r.text = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
                break;
            case QKeychain::EntryNotFound:
                r.result = Keyring::Reply::Result::NotFound;
                break;
            default:
                r.result = Keyring::Reply::Result::Failed;
                break;
            }
            done(r);
        });
        job->start();
    }
};

} // namespace

extern "C" Q_DECL_EXPORT Keyring::Module* talvor_keyring_module() {
    static QtKeyring module;
    return &module;
}
