#pragma once

// The DX spot window and the band map take longer to build than a reader's turn may (tens of
// milliseconds each in a debug build, several times that with the accessibility bus on), and the
// first spot of a session would build them inside its line's handling. A terminal's reader has them
// built here instead, each on an event-loop turn of its own, and goes on at the turn after: the line
// that would build the spot window waits at the front of the reader's lines meanwhile, and the
// band-map entries of the line that would build the map wait here until it exists, so no line is
// lost or reordered. Both cluster terminals read through one of these.

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QObject;
struct SpotAnalysis;

class SpotWindowBuilder {
public:
    // `readOn` takes up the reader's lines again, on the turn after the last build; the builds run
    // only while `owner` lives.
    SpotWindowBuilder(QObject* owner, std::function<void()> readOn);

    // A window is being built, or entries wait for one: the reader routes no line until readOn.
    bool busy() const { return spotWindowWanted_ || !mapWaiting_.empty(); }
    // Before the reader routes a line: true when the spot window does not exist and `reaches` says
    // the line's handling would build it; the window is then built soon and the line has to wait.
    bool holdForSpotWindow(const std::function<bool()>& reaches);
    // The spot into the master band map, received at `when` with its line `text`: at once when the
    // map exists and nothing waits for it, else once the map is built, after the entries before it.
    void enterBandMap(const SpotAnalysis& a, const QDateTime& when, const QString& text);

private:
    void buildSoon();

    QPointer<QObject> owner_;
    std::function<void()> readOn_;
    bool spotWindowWanted_ = false;
    bool buildScheduled_ = false;
    std::vector<std::function<void()>> mapWaiting_;
};
