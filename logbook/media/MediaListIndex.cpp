/*
 * Hands the general index builder the attachment list's spec, per window.
 */
#include "logbook/media/MediaListIndex.h"

MediaListIndex& MediaListIndex::of(QObject* window) {
    return ChildOf<MediaListIndex>(window);
}

MediaListIndex::MediaListIndex(QObject* window)
    : IndexBuilder(window, DBModul::MediaListIndexSpec()) {}
