#include "common/platform/SaveFile.h"

#include <QSaveFile>

namespace SaveFile {

bool commitWhole(QSaveFile& file) {
    if (!file.isOpen()) return false;
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        file.commit(); // removes the temporary file; the target stays as it was
        return false;
    }
    return file.commit();
}

} // namespace SaveFile
