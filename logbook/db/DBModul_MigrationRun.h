#pragma once

#include "logbook/db/DBModul_Migrations.h"

#include "common/records/DXCC.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class OwnedThread;

namespace DBModul {

// The upgrade step of an older log at its opening, off the window's thread: a step reads and
// rewrites every QSO of the log (a copy of the file first), which takes minutes for a large one,
// and the window answers meanwhile. The step is the one MigrateOneStep runs, on a connection of its
// own, all or nothing; what it has for the window (the progress display, its messages, the
// settings reset) arrives on the owner's thread from its event loop, the messages and the reset
// once the step has ended, before its result. It belongs to the window that opens the log and ends
// with it (a quit) within kEndMs: a quit stops the step at its next row or statement and rolls its
// transaction back, so the file is as it was before that step, the backup made before it beside it
// (a step still inside one write after the bound is left to end on its own; a kill then leaves the
// journal that puts the file back at its next opening).
class MigrationRun final : public QObject {
    Q_OBJECT
public:
    static constexpr int kEndMs = 2000;

    // The run of `owner` (the window that opens the log), made at its first use.
    static MigrationRun& of(QObject* owner);
    explicit MigrationRun(QObject* owner);
    ~MigrationRun() override;

    // Runs the step a log of `version` (1 to 7, as VersionCheck found it) needs, its passwords
    // already moved to the store on the window's thread (MoveLogPasswordsToStore, a keyring
    // request). `done` gets its result on the owner's thread, not when the owner ended the run
    // first. False (nothing started) while a step runs.
    bool start(const QString& file, int version, std::function<void(const MigrationResult&)> done);
    bool running() const;

private:
    std::unique_ptr<OwnedThread> thread_;
};

namespace detail {

// What a step run off the window's thread works with: what it has for the window goes there, and
// its stop ends it at its next row or statement.
struct StepAway {
    const std::atomic<bool>* stop = nullptr;
    // Runs `f` on the window's thread, in the order asked, while the step goes on.
    std::function<void(std::function<void()>)> post;
    // What waits for the step's end (its messages, the settings reset), run on the window's thread
    // before its result is taken.
    std::vector<std::function<void()>> later;
    // The country tables as the window held them at the start.
    bool countriesLoaded = false;
    DXCC::TablesSnapshot tables;
    std::vector<std::pair<QString, QString>> iotaByKey; // (IOTA reference, key) of the entities with one
};
// On the window's thread: what the step needs of the country tables.
StepAway StepAwayFromHere();
// StepFrom on the calling thread, for `away`.
MigrationResult StepFromAway(const QString& file, int version, StepAway& away);
// On a step's thread (the test hook): whether the step was asked to stop.
bool StopAskedOfThisStep();

} // namespace detail

} // namespace DBModul
