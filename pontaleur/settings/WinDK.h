#pragma once

#include "pontaleur/KeyerBlock.h"

#include <QWidget>

namespace pontaleur {

// The digiKeyer II settings window ("digiKeyer II Preferences"): edits the keyer's settings block
// and sends it through the router's control channel.
class WinDK final : public QWidget {
    Q_OBJECT
public:
    explicit WinDK(QWidget* parent = nullptr);
    static WinDK* instance();

    // "Apply" / "Save as Default": the settings message, the block into the router's Xinit and
    // into "digiKeyerTwo.plist".
    void PushApply_Action();
    void PushDefault_Action();

    KeyerBlock Block{};

private:
    void send(int command);
};

} // namespace pontaleur
