// Until the settings windows are built: a window that keeps the block of its settings file and
// sends it as "Apply" and "Save as Default" do.
#include "pontaleur/settings/WinMK.h"

#include "pontaleur/KeyerSequencer.h"
#include "pontaleur/settings/OneWindow.h"
#include "pontaleur/WinMain.h"

namespace pontaleur {

namespace {

// The welcome text of one display line: the line, 16 characters (spaces fill), 00 00.
QByteArray welcome(int line, const QString& text) {
    return QByteArray(1, char(line)) + KeyerFrame::DisplayChars(text) + QByteArray(2, '\0');
}

} // namespace

WinMK::WinMK(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("WinMK"));
    setWindowTitle(QStringLiteral("microKeyer II Preferences"));
    resize(420, 300);
    Block = KeyerBlockFile::Load(KeyerBlockFile::MicroKeyer);
}

WinMK* WinMK::instance() {
    return OneWindow<WinMK>();
}

void WinMK::send(int command, int waitMs) {
    WinMain* m = WinMain::instance();
    if (!m) return;
    m->SendControlMessage(command, KeyerBlockFile::Bytes(Block));
    m->sequencer->pause(waitMs);
    m->SendControlMessage(0x2E, welcome(0, WelcomeUpper));
    m->sequencer->pause(200);
    m->SendControlMessage(0x2E, welcome(1, WelcomeLower));
    m->Xinit = Block;
    KeyerBlockFile::Save(KeyerBlockFile::MicroKeyer, Block);
}

void WinMK::PushApply_Action() {
    send(0x09, 150);
}

void WinMK::PushDefault_Action() {
    send(0x08, 500);
}

} // namespace pontaleur
