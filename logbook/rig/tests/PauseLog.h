#pragma once

// The pauses the rig code makes, each with where it stands in what the watched radios received:
// the bytes that had reached each pty when the pause began. A test checks each pause where the
// program makes it (its length, after which command) rather than timing the line, which a machine
// shared with other work would make late.

#include "logbook/rig/StepSequencer.h"
#include "logbook/rig/TransceiverPorts.h"
#include "testing/PtyPair.h"

#include <QList>

#include <vector>

class PauseLog {
public:
    explicit PauseLog(std::vector<PtyPair*> ptys)
        : ptys_(std::move(ptys)) {
        StepSequencer::observePauses([this](int ms) { note(ms); });
    }
    ~PauseLog() { StepSequencer::observePauses(nullptr); }
    PauseLog(const PauseLog&) = delete;
    PauseLog& operator=(const PauseLog&) = delete;

    // The pauses begun when pty `index` had received exactly `bytes` bytes, added up (a pause
    // without a command after it joins the next).
    int after(qsizetype bytes, std::size_t index = 0) const {
        int ms = 0;
        for (const Pause& p : pauses_)
            if (p.at[index] == bytes) ms += p.ms;
        return ms;
    }
    // The last pause begun there: a newer tuning drops the waiting steps of an older one, so where
    // two were begun after the same command, the later one is the pause that stood.
    int last(qsizetype bytes, std::size_t index = 0) const {
        for (qsizetype i = pauses_.size() - 1; i >= 0; --i)
            if (pauses_[i].at[index] == bytes) return pauses_[i].ms;
        return 0;
    }
    void clear() { pauses_.clear(); }

private:
    struct Pause {
        std::vector<qsizetype> at;
        int ms;
    };
    void note(int ms) {
        Pause p{{}, ms};
        // What the program wrote before the pause goes to the line now (some writers leave it to
        // the event loop) and, drained from the pty, is counted.
        if (TransceiverPorts* ports = TransceiverPorts::Current()) {
            ports->Flush(1);
            ports->Flush(2);
        }
        for (PtyPair* pty : ptys_) {
            pty->drain();
            qsizetype n = 0;
            for (const PtyPair::Chunk& c : pty->chunks())
                n += c.bytes.size();
            p.at.push_back(n);
        }
        pauses_.push_back(std::move(p));
    }

    std::vector<PtyPair*> ptys_;
    QList<Pause> pauses_;
};
