#pragma once

#include "common/platform/Notifier.h"

#include <functional>
#include <utility>

// Installs `shown` as the program's notifier for one scope (a test that must see the boxes and
// notices on the screen installs a WidgetNotifier); at the scope's end `cleanUp` runs while it is
// still installed (the windows the test opened close, what it set is cleared), then `back` is
// installed again (the session's recording notifier).
class ScopedNotifier {
public:
    ScopedNotifier(Notifier& shown, Notifier& back, std::function<void()> cleanUp = {})
        : back_(back)
        , cleanUp_(std::move(cleanUp)) {
        Notifier::install(&shown);
    }
    ~ScopedNotifier() {
        if (cleanUp_) cleanUp_();
        Notifier::install(&back_);
    }
    ScopedNotifier(const ScopedNotifier&) = delete;
    ScopedNotifier& operator=(const ScopedNotifier&) = delete;

private:
    Notifier& back_;
    std::function<void()> cleanUp_;
};
