#pragma once

#include "common/platform/ChildOf.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class OwnedThread;

namespace DBModul {

// The damage check of a log changed since its last clean close (DamageReport: every page of the
// file read), off the window's thread: a long log takes a second or more of reading. The log is
// not opened until the verdict is in, so nothing is stored into a file the check would refuse;
// the log open before stays the open one meanwhile. A file small enough to be read in a moment is
// checked at once on the caller's thread (CheckAtOnce). It belongs to the window that opens the
// log and ends with it (a quit) within kEndMs: the check stops at its next step, and no verdict
// comes.
class DamageCheck final : public QObject {
    Q_OBJECT
public:
    static constexpr int kEndMs = 1000;
    // Up to this size a file's every page is read within a few tens of milliseconds even from a
    // cold disk.
    static constexpr qint64 kAtOnceBytes = 4 << 20;

    static DamageCheck& of(QObject* window) { return ChildOf<DamageCheck>(window); }
    explicit DamageCheck(QObject* window);
    ~DamageCheck() override;

    static bool CheckAtOnce(const QString& file);
    // Checks `file` and hands DamageReport's text (empty: sound) to `verdict` on the window's
    // thread. False (nothing started) while a check runs or no thread can be made.
    bool start(const QString& file, std::function<void(const QString&)> verdict);
    bool running() const;

private:
    std::unique_ptr<OwnedThread> thread_;
};

} // namespace DBModul
