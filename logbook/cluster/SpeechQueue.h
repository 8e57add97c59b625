#pragma once

#include <QString>

// Spoken announcements one after the other: a sentence given while another is being spoken waits
// for it, so the several texts of one spot (and of the next) are all heard, none cut off.
namespace SpeechQueue {

// At most this many sentences wait; a new one drops the oldest waiting one.
constexpr int kMostWaiting = 3;
void Say(const QString& sentence);
// Sentences waiting (the one being spoken not counted).
int Waiting();

} // namespace SpeechQueue
