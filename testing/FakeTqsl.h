#pragma once

#include <QString>

// The stand-in for the LoTW signing program (testing/fake_tqsl.sh, also usable by hand: point the
// setting "TQSLPath" at it). Its environment tells it what to do: FAKE_TQSL_EXIT (exit code),
// FAKE_TQSL_ARGS (file that receives its arguments, one per line), FAKE_TQSL_TQ8 ("empty": a signed
// file of 0 bytes, "none": no signed file) and FAKE_TQSL_SLEEP (seconds before it ends).
namespace FakeTqsl {
QString program();
} // namespace FakeTqsl
