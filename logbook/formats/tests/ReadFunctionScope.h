#pragma once

// Puts a read function in the place of the file readers' reads (on every thread) while the object
// lives, and the plain reads back after it: the base of the tests' played file systems.

#include "logbook/formats/AdifFile.h"

class ReadFunctionScope {
public:
    explicit ReadFunctionScope(AdifFileReader::ReadFunction read) { AdifFileReader::SetReadFunction(read); }
    ~ReadFunctionScope() { AdifFileReader::SetReadFunction(nullptr); }
    ReadFunctionScope(const ReadFunctionScope&) = delete;
    ReadFunctionScope& operator=(const ReadFunctionScope&) = delete;
};
