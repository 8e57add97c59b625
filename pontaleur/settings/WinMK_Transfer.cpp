// "Apply" and "Save as Default" of the microKeyer II window: the block to the keyer and into the
// router's copy, a pause, the two welcome lines, the settings file. Every write and pause goes
// through the router's sequencer, so the event loop runs during the pauses, nothing else comes
// between the bytes of one command, and a second press queues its whole sequence behind this one.
#include "pontaleur/settings/WinMK.h"

#include "pontaleur/KeyerSequencer.h"
#include "pontaleur/WinMain.h"
#include "pontaleur/settings/KeyerSettingsBlock.h"

#include <QLineEdit>
#include <QPointer>

namespace pontaleur {

void WinMK::PushApply_Action() {
    transfer(0x09, 12, 150);
}

void WinMK::PushDefault_Action() {
    transfer(0x08, 13, 500);
}

void WinMK::transfer(int command, int shortCount, int pauseMs) {
    CalcEvents();
    const KeyerSettingsForm::StoredKeys keys = KeyerSettingsForm::Snapshot(X, options_);
    const QString upper = EditWelcome(0)->text(), lower = EditWelcome(1)->text();
    WinMain* m = WinMain::instance();
    if (!m) {
        // No router: nothing to send, but the settings are kept all the same.
        KeyerSettingsForm::WriteSettingsFile(KeyerBlockFile::MicroKeyer, keys);
        return;
    }
    const int type = m->ProductType;
    KeyerSettingsForm::BlockTransfer(m, command, X,
                                     type == KeyerType::MicroKeyerII ? int(X.size()) : shortCount);
    m->Xinit = X;
    m->sequencer->pause(pauseMs);
    // The type is read again after the pause: a keyer that changed meanwhile decides the lines.
    m->sequencer->then([router = QPointer<WinMain>(m), keys, upper, lower] {
        if (!router) return;
        if (router->ProductType == KeyerType::MicroKeyerII) {
            router->SendControlMessage(0x2E, KeyerSettingsBlock::WelcomeLine(0, upper));
            router->sequencer->pause(200);
            router->SendControlMessage(0x2E, KeyerSettingsBlock::WelcomeLine(1, lower));
        }
        router->sequencer->then(
            [keys] { KeyerSettingsForm::WriteSettingsFile(KeyerBlockFile::MicroKeyer, keys); });
    });
}

} // namespace pontaleur
