#include "logbook/media/MediaListIndex.h"

MediaListIndex& MediaListIndex::of(QObject* window) {
    return IndexBuilder::of<MediaListIndex>(window);
}

MediaListIndex::MediaListIndex(QObject* window)
    : IndexBuilder(window, DBModul::MediaListIndexSpec()) {}
