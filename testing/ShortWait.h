#pragma once

// The longest wait of the window's for a lock that work off its thread holds in a slice, in the
// log's wait pauses (5 ms each as asked; fewer on a busy machine, whose sleeps overrun), that the
// tests take for "it gave way with the slice under way": 1 s asked, half the program's own bound
// (LogDatabase::kWindowWaitPauses), after which a wait fails. A wait for a whole unsliced write
// reaches that bound; a slice's holder that a machine five times busier than its cores keeps off
// the processor for a while does not.
constexpr int kShortWaitPauses = 200;
