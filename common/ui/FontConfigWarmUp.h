#pragma once

// The system's font configuration (its files and its font caches, some 3 ms to read alone and
// more beside the start's other threads) is read on a thread of its own from the program's first
// line on, so that the first text a window measures finds it read instead of reading it then.
// Made before the application object and kept for the program's start; its end waits for the
// reading.

#include <thread>

class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

private:
    std::thread reader_;
};
