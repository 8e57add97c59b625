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
// checked at once on the caller's thread (SmallEnoughToCheckAtOnce). The same thread counts the
// QSOs of a log whose count is not known (a sound one just checked, or one unchanged since its
// clean close but written by another program during that run), so that the opening's count line
// does not count them on the window's thread. It belongs to the window that opens the log and
// ends with it (a quit) within kEndMs: the check stops at its next step, and no verdict comes.
class DamageCheck final : public QObject {
    Q_OBJECT
public:
    static constexpr int kEndMs = 1000;
    // Up to this size a file's every page is read within a few tens of milliseconds even from a
    // cold disk.
    static constexpr qint64 kAtOnceBytes = 4 << 20;
    // The QSOs are counted this many rows at a time, so that a quit ends the count at its next slice.
    static constexpr int kCountSliceRows = 20000;

    static DamageCheck& of(QObject* window) { return ChildOf<DamageCheck>(window); }
    explicit DamageCheck(QObject* window);
    ~DamageCheck() override;

    // True when `file` is small enough for its every page (and its QSOs) to be read on the
    // window's thread, within the window's bound.
    static bool SmallEnoughToCheckAtOnce(const QString& file);
    // What the thread reads: every page and the QSOs, or the QSOs only (a file the last clean
    // close vouches for).
    enum class Reading { PagesAndQSOs, QSOsOnly };
    // Reads `file` and hands DamageReport's text (empty: sound; always empty for QSOsOnly) to
    // `verdict` on the window's thread, the count known by then. False (nothing started) while a
    // check runs or no thread can be made.
    bool start(const QString& file, Reading reading, std::function<void(const QString&)> verdict);
    bool running() const;

    // Called on the check's thread after each slice of the count, with the QSOs counted so far and
    // whether the work is still wanted; none unless a test sets one (to hold the count there).
    // nullptr removes it.
    using CountObserver = void (*)(qint64 counted, const std::function<bool()>& wanted);
    static void SetCountObserver(CountObserver observer);

private:
    std::unique_ptr<OwnedThread> thread_;
};

} // namespace DBModul
