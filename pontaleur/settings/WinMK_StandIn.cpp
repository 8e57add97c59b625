// Until the settings windows are built: a window that keeps the block of its settings file and
// sends it as "Apply" and "Save as Default" do.
#include "WinMK.h"

#include "KeyerSequencer.h"
#include "WinMain.h"

#include "Resets.h"

#include <QPointer>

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

namespace {

QPointer<WinMK>& theWindow() {
    static QPointer<WinMK> w;
    return w;
}

// A fresh program has no settings window yet.
const Resets::Registration kReset(QStringLiteral("WinMK"), [] { delete theWindow().data(); });

} // namespace

WinMK* WinMK::instance() {
    if (!theWindow()) theWindow() = new WinMK();
    return theWindow();
}

void WinMK::send(int command, int waitMs) {
    WinMain* m = WinMain::instance();
    if (!m) return;
    m->SendControlMessage(command, KeyerBlockFile::Bytes(Block));
    m->sequencer->pause(waitMs);
    m->SendControlMessage(0x2E, welcome(0, WelcomeUpper));
    m->sequencer->pause(200);
    m->SendControlMessage(0x2E, welcome(1, WelcomeLower));
    for (std::size_t i = 0; i < Block.size(); ++i)
        m->Xinit[i] = Block[i];
    KeyerBlockFile::Save(KeyerBlockFile::MicroKeyer, Block);
}

void WinMK::PushApply_Action() {
    send(0x09, 150);
}

void WinMK::PushDefault_Action() {
    send(0x08, 500);
}

} // namespace pontaleur
