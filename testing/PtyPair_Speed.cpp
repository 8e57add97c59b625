// The speed of the pair and its unread input, read with the kernel's own termios2 record (its exact rate, custom rates
// included). Apart from PtyPair.cpp: that record's header cannot meet <termios.h>.
#include "testing/PtyPair.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

int PtyPair::lineSpeed() const {
    if (master_ < 0) return 0;
    struct termios2 t {};
    // On the master side the call reads the settings of the slave the program opened.
    if (::ioctl(master_, TCGETS2, &t) != 0) return 0;
    return int(t.c_ospeed);
}

int PtyPair::unreadByProgram() const {
    if (slaveKeeper_ < 0) return -1;
    int n = 0;
    // The slave's input queue is the one the program's own descriptor reads from.
    return ::ioctl(slaveKeeper_, FIONREAD, &n) == 0 ? n : -1;
}
