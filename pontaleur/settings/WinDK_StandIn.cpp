// Until the settings windows are built: a window that keeps the block of its settings file and
// sends it as "Apply" and "Save as Default" do.
#include "WinDK.h"

#include "WinMain.h"

#include "Resets.h"

#include <QPointer>

namespace pontaleur {

WinDK::WinDK(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("WinDK"));
    setWindowTitle(QStringLiteral("digiKeyer II Preferences"));
    resize(420, 300);
    Block = KeyerBlockFile::Load(KeyerBlockFile::DigiKeyer);
}

namespace {

QPointer<WinDK>& theWindow() {
    static QPointer<WinDK> w;
    return w;
}

// A fresh program has no settings window yet.
const Resets::Registration kReset(QStringLiteral("WinDK"), [] { delete theWindow().data(); });

} // namespace

WinDK* WinDK::instance() {
    if (!theWindow()) theWindow() = new WinDK();
    return theWindow();
}

void WinDK::send(int command) {
    WinMain* m = WinMain::instance();
    if (!m) return;
    m->SendControlMessage(command, KeyerBlockFile::Bytes(Block));
    for (std::size_t i = 0; i < Block.size(); ++i)
        m->Xinit[i] = Block[i];
    KeyerBlockFile::Save(KeyerBlockFile::DigiKeyer, Block);
}

void WinDK::PushApply_Action() {
    send(0x09);
}

void WinDK::PushDefault_Action() {
    send(0x08);
}

} // namespace pontaleur
