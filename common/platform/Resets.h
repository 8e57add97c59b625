#pragma once

#include <QStringList>

#include <functional>

// Every piece of process-global state (a module's tables, a settings struct, an installed hook)
// registers here how it returns to the state the program starts in. Resets::all() runs every
// registered reset, so one call gives a test the state of a fresh program, and a global added
// later cannot be forgotten by a fixture that resets by hand.
//
// One line beside the global, in its own source file:
//     static const Resets::Registration kReset("DXCC", [] { DXCC::Reset(); });
namespace Resets {

// Adds a reset under a name (the module it belongs to). Safe during static initialisation.
void add(const QString& name, std::function<void()> reset);

// Runs every registered reset, in the order of registration.
void all();

// The names registered so far, in order.
QStringList names();

// Registers at static initialisation time: a global's source file holds one of these.
struct Registration {
    Registration(const QString& name, std::function<void()> reset) { add(name, std::move(reset)); }
};

} // namespace Resets
