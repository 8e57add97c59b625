#pragma once

// A window of which the program has one instance, created when first asked for; closing it forgets
// its state (its `reset`). `Instances` is the same for windows of which any number may be open.

#include <memory>
#include <vector>

template <class W> class SoleInstance {
public:
    static W& instance() {
        static W w;
        return w;
    }
    static void reset() { instance() = W{}; }
};

template <class W> class Instances {
public:
    // The open windows in the program's window order.
    static std::vector<std::unique_ptr<W>>& all() {
        static std::vector<std::unique_ptr<W>> list;
        return list;
    }
};
