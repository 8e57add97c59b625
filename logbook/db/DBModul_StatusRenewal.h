#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class OwnedThread;

namespace DBModul {

// The cached status of every country of the country list counted anew from the log's QSOs (as
// RenewDX does on the window's connection), off the window's thread on a connection of its own:
// one short transaction per country, so a save of the window's waits at most for one country's
// count, and the renewal pauses while the window waits for the log. Asked again while it runs, the
// newest renewal wins. It belongs to `owner` and ends with it (a quit) within kEndMs; a renewal
// cut off, or one that another writer kept from a country, leaves every country's status as one of
// its transactions left it and the log marked, so that its next opening counts them all
// (RepairStatusCache).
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

    // Called on the renewal's thread before each country's transaction, with the work's stop
    // request; none unless a test sets one (to hold the renewal there). nullptr removes it.
    using CountryObserver = void (*)(const std::atomic<bool>& stopping);
    static void SetCountryObserver(CountryObserver observer);

private:
    std::unique_ptr<OwnedThread> thread_;
};

} // namespace DBModul
