#pragma once

#include "common/platform/PrivateCopy.h"

#include <atomic>
#include <thread>

// Counts the private copies closed while it lives, and how many of them were closed on the thread
// that made the watch (the window's, in a test of the program's windows).
class CopyCloseWatch {
public:
    CopyCloseWatch()
        : self_(std::this_thread::get_id()) {
        PrivateCopy::SetClosingObserver([this] {
            ++closed_;
            if (std::this_thread::get_id() == self_) ++closedHere_;
        });
    }
    ~CopyCloseWatch() { PrivateCopy::SetClosingObserver(nullptr); }
    CopyCloseWatch(const CopyCloseWatch&) = delete;
    CopyCloseWatch& operator=(const CopyCloseWatch&) = delete;

    int closed() const { return closed_.load(); }
    int closedHere() const { return closedHere_.load(); }
    void clear() {
        closed_ = 0;
        closedHere_ = 0;
    }

private:
    const std::thread::id self_;
    std::atomic<int> closed_{0}, closedHere_{0};
};
