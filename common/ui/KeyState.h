#pragma once

// Whether a function key is held down at this moment. The windows ask "is F1 down?" while they
// handle another key, as the operator holds a function key with it; the desktop does not answer
// that for a key by itself, so the tracker follows every press and release of F1 to F8 in the
// application. It forgets them when the application loses the focus, since their releases then go
// to another program.

#include <QObject>

#include <array>

class KeyState final : public QObject {
public:
    // The application's tracker, installed on the application the first time it is asked for.
    static KeyState& instance();

    // True while function key `n` (1 to 8) is held down.
    bool isFunctionKeyDown(int n) const;
    // The first of F1 to F8 held down, in that order; 0 when none is.
    int firstFunctionKeyDown() const;
    // Forgets every held key.
    void clear() { down_.fill(false); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyState();
    std::array<bool, 9> down_{};
};
