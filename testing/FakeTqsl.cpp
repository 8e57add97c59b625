#include "testing/FakeTqsl.h"

QString FakeTqsl::program() {
    return QStringLiteral(TALVOR_TESTING_DIR "/fake_tqsl.sh");
}
