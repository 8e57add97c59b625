#pragma once

#include "pontaleur/KeyerBlock.h"

#include <QString>
#include <QWidget>

namespace pontaleur {

// The microKeyer II settings window ("microKeyer II Preferences"): edits the keyer's settings
// block and its two welcome texts, and sends them through the router's control channel.
class WinMK final : public QWidget {
    Q_OBJECT
public:
    explicit WinMK(QWidget* parent = nullptr);
    // The one window, created when first asked for.
    static WinMK* instance();

    // "Apply": the settings message, the welcome texts, the block into the router's Xinit and
    // into "microKeyerTwo.plist".
    void PushApply_Action();
    // "Save as Default": the same with the keyer's saved-as-default settings message.
    void PushDefault_Action();

    KeyerBlock Block{};
    QString WelcomeUpper;
    QString WelcomeLower;

private:
    void send(int command, int waitMs);
};

} // namespace pontaleur
