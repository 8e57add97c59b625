#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class OwnedThread;

namespace DBModul {

// The cached status of every country of the country list counted anew from the log's QSOs (as
// RenewDX does on the window's connection), off the window's thread on a connection of its own:
// one short transaction per country, so a save of the window's waits at most for one country's
// count, and the renewal pauses while the window waits for the log. Asked again while it runs, the
// newest renewal wins. It belongs to `owner` and ends with it (a quit) within kEndMs; a renewal
// cut off leaves every country's status as one of its transactions left it, each true to the QSOs
// of its moment.
class StatusRenewal final : public QObject {
    Q_OBJECT
public:
    static constexpr int kEndMs = 1000;

    // The renewal of `owner` (the window that holds the log), made at its first use.
    static StatusRenewal& of(QObject* owner);
    explicit StatusRenewal(QObject* owner);
    ~StatusRenewal() override;

    // Renews the statuses of the log `logFile` with the country list as it stands now; `done` runs
    // on the owner's thread once every country is renewed (not when it was cut off or replaced).
    void renew(const QString& logFile, std::function<void()> done = {});
    bool running() const;

private:
    std::unique_ptr<OwnedThread> thread_;
};

} // namespace DBModul
