#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>

// A pseudo-terminal has no modem lines: the system refuses to set RTS or DTR on it. While a
// catcher lives, the modem-line requests (TIOCMGET, TIOCMSET, TIOCMBIS, TIOCMBIC) that any code of
// the test program makes on any descriptor of its pty succeed and act on the catcher's own lines,
// and every change is kept with its time. The lines start raised, as opening a serial port raises
// them. Other requests and other devices go to the system unchanged.
class ModemLineCatcher {
public:
    explicit ModemLineCatcher(const QString& slavePath);
    ~ModemLineCatcher();
    ModemLineCatcher(const ModemLineCatcher&) = delete;
    ModemLineCatcher& operator=(const ModemLineCatcher&) = delete;

    // The path named a character device to catch.
    bool isValid() const { return device_ != 0; }

    struct Change {
        qint64 msecs; // since the catcher was made
        bool rts;
        bool dtr;
    };
    bool rts() const;
    bool dtr() const;
    // Every request that set the lines, in order, each with the lines after it.
    QList<Change> changes() const;
    void clearChanges();

    // Used by the catching ioctl: true when `fd` is this catcher's device and the request was
    // carried out on the lines.
    static bool handle(int fd, unsigned long request, int* bits);

private:
    unsigned long device_ = 0;
    int lines_;
    QElapsedTimer clock_;
    QList<Change> changes_;
};
