// Opening and closing the router window with its settings file, the port list, the menu items of
// the window and its mode buttons, and the log area.
#include "pontaleur/WinMain.h"

#include "pontaleur/KeyerSequencer.h"
#include "common/platform/LocalLink.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QSerialPortInfo>
#include <QTextEdit>

#include <sys/stat.h>

namespace pontaleur {

namespace {

const QString kSettingsFile = QStringLiteral("PontaleurOwn.plist");
constexpr int kLogLimit = 3000;

// A character device at `path` (a serial port, a pseudo-terminal).
bool isDevice(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

} // namespace

void WinMain::RestoreBounds() {
    plist prefs(Paths::preferencesFile(kSettingsFile));
    prefs.root->GetWindow(QStringLiteral("WinMain"), this, plistWindowRestore::BoundsOnly);
}

void WinMain::Event_Open() {
    plist prefs(Paths::preferencesFile(kSettingsFile));
    storedPort_ = prefs.root->GetString(QStringLiteral("RouterPort"), QString());
    FillPortList();
    PopPort->setCurrentIndex(RowOfStoredPort(storedPort_));
    PopPort_Change();
    // After the wait that follows the version request, when the port opened.
    QPointer<WinMain> self(this);
    sequencer->then([self] {
        if (self) self->ConnectLinks();
    });
}

void WinMain::FillPortList() {
    PopPort->clear();
    PopPort->addItem(QStringLiteral("Close Port"));
    // ttyUSB numbers change between plug-ins; the names under /dev/serial/by-id do not.
    QHash<QString, QString> byId;
    const QDir dir(SerialByIdFolder);
    for (const QFileInfo& link : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        byId.insert(link.canonicalFilePath(), link.absoluteFilePath());
    QStringList paths;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString device = info.systemLocation();
        const QString path = byId.value(device, device);
        paths << path << device;
        PopPort->addItem(path, path);
    }
    // A stored device the platform does not enumerate (a pseudo-terminal) is offered as well.
    if (!storedPort_.isEmpty() && !paths.contains(storedPort_, Qt::CaseInsensitive) && isDevice(storedPort_))
        PopPort->addItem(storedPort_, storedPort_);
    PopPort->setCurrentIndex(-1);
}

int WinMain::RowOfStoredPort(const QString& name) const {
    const int row = CheckForPort(name);
    if (row >= 0 || name.isEmpty()) return row;
    const QString device = QFileInfo(name).canonicalFilePath();
    if (device.isEmpty()) return -1;
    for (int r = 1; r < PopPort->count(); ++r)
        if (QFileInfo(PopPort->itemData(r).toString()).canonicalFilePath() == device) return r;
    return -1;
}

bool WinMain::_FileReadCOMports_Action() {
    FillPortList();
    return true;
}

bool WinMain::_WindowHide_Action() {
    hide();
    return true;
}

bool WinMain::menuAction(const QString& name, int) {
    if (name == QLatin1String("WindowHide")) return _WindowHide_Action();
    if (name == QLatin1String("FileReadCOMports")) return _FileReadCOMports_Action();
    return false;
}

bool WinMain::hasMenuHandler(const QString& name) const {
    return name == QLatin1String("WindowHide") || name == QLatin1String("FileReadCOMports");
}

bool WinMain::Event_CancelClose(bool) {
    IPCTalvor->close();
    IPCMavrette->close();
    IPCFerrick7000->close();
    return false;
}

void WinMain::Event_Close() {
    plist prefs(Paths::preferencesFile(kSettingsFile));
    prefs.replaceOtherTypes = true;
    if (PopPort->currentIndex() >= 0)
        prefs.root->SetString(QStringLiteral("RouterPort"), PopPort->currentText());
    prefs.root->SetWindow(QStringLiteral("WinMain"), this);
    prefs.Save();
    if (quitProgram) quitProgram();
}

void WinMain::Quit() {
    if (closing_) return;
    closing_ = true;
    if (Event_CancelClose(true)) {
        closing_ = false;
        return;
    }
    Event_Close();
}

void WinMain::closeEvent(QCloseEvent* event) {
    Quit();
    event->accept();
}

void WinMain::BevelButton1_Action() {
    InitCW();
}
void WinMain::BevelButton2_Action() {
    InitPhone();
}
void WinMain::BevelButton3_Action() {
    InitPSK();
}
void WinMain::BevelButton4_Action() {
    InitFSK();
}

void WinMain::AppendLog(const QString& text) {
    QString all = EditIn->toPlainText() + text;
    if (all.size() > kLogLimit) {
        // Whole lines go first, the oldest first, so the newest stay within the limit.
        qsizetype cut = all.indexOf(QLatin1Char('\n'), all.size() - kLogLimit - 1);
        cut = cut < 0 ? all.size() - kLogLimit : cut + 1;
        all.remove(0, cut);
    }
    EditIn->setPlainText(all);
}

void WinMain::EditIn_TextChange() {
    QScrollBar* bar = EditIn->verticalScrollBar();
    bar->setValue(bar->maximum());
}

} // namespace pontaleur
