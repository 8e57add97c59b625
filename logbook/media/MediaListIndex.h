#pragma once

#include "logbook/db/DBModul_IndexBuilder.h"

#include <QObject>

// The attachment list's index for a log written before the list had one, made once the log is
// open, off the window's thread: building it reads every attachment's row (their content lies
// before the listed columns), seconds in a log of gigabytes. Until it is there the list is read
// without it, only slower; the build gives way to the window (DBModul::IndexBuilder).
class MediaListIndex final : public DBModul::IndexBuilder {
    Q_OBJECT
public:
    // The builder of `window`, made at its first log.
    static MediaListIndex& of(QObject* window);
    explicit MediaListIndex(QObject* window);
};
