// Until the settings windows are built: a window that keeps the block of its settings file and
// sends it as "Apply" and "Save as Default" do.
#include "pontaleur/settings/WinDK.h"

#include "pontaleur/settings/OneWindow.h"
#include "pontaleur/WinMain.h"

namespace pontaleur {

WinDK::WinDK(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("WinDK"));
    setWindowTitle(QStringLiteral("digiKeyer II Preferences"));
    resize(420, 300);
    Block = KeyerBlockFile::Load(KeyerBlockFile::DigiKeyer);
}

WinDK* WinDK::instance() {
    return OneWindow<WinDK>();
}

void WinDK::send(int command) {
    WinMain* m = WinMain::instance();
    if (!m) return;
    m->SendControlMessage(command, KeyerBlockFile::Bytes(Block));
    m->Xinit = Block;
    KeyerBlockFile::Save(KeyerBlockFile::DigiKeyer, Block);
}

void WinDK::PushApply_Action() {
    send(0x09);
}

void WinDK::PushDefault_Action() {
    send(0x08);
}

} // namespace pontaleur
