/*
 * Keeps at most one talk window alive and moves text through it both ways. Get builds the window
 * on demand and gTalk tracks it until it is deleted. Received bytes come in through AddText and
 * are decoded into EditOut. A typed line leaves through eventFilter and EditCmd_KeyDown, which
 * write it to the default terminal's socket. The constructor restores bounds and font size from
 * the preferences file under the same keys closeEvent stores them with, so the two must change
 * together.
 */
#include "logbook/cluster/WinTalk.h"

#include "common/ui/QuietShow.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/ClusterText.h"
#include "logbook/cluster/ClusterWindows.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTcpSocket>
#include <QTextCursor>
#include "common/ui/OutputArea.h"

namespace {

// Becomes null by itself when the window is deleted, so the next Get builds a new one.
QPointer<WinTalk> gTalk;

// Deletes at once instead of calling close(): no close event is sent, so this path does not store
// bounds or font size.
void closeTalk() {
    if (gTalk) delete gTalk.data();
}

const Resets::Registration kReset(QStringLiteral("WinTalk"), &closeTalk);
// The Window menu's "Talks" opens it through the registry.
const bool kRegistered = [] {
    // The instance number is ignored as there is only one window; one already open is brought to
    // the front.
    Windows::Register(QStringLiteral("WinTalk"), {[](int) {
                                                      WinTalk& w = WinTalk::Get();
                                                      w.raise();
                                                      w.activateWindow();
                                                  },
                                                  [] { return WinTalk::IfOpen() != nullptr; }, &closeTalk,
                                                  [] { return WinTalk::IsOpen(); }});
    return true;
}();
const bool kMenuItems = WinTalk::AddMenuItems(
    ToolFrame{}, {{"WindowProperties", [](WinTalk& w, int) { return ClusterWindows::Properties(w.EditOut); }}});

using K = FormKind;
namespace F = FormFlag;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "EditOut", .kind = K::OutputArea, .rect = {0, 0, 611, 174}, .anchors = "L T R B", .tab = 0, .font = {12, "Andale Mono"}, .flags = F::ReadOnly | F::WordWrap, .colour = "000000", .fill = "CEDCB9", .length = WinTalk::kLines},
    {.name = "EditCmd", .kind = K::TextField, .rect = {20, 186, 571, 20}, .anchors = "L R B", .tab = 1, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
};
// clang-format on

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

} // namespace

WinTalk& WinTalk::Get() {
    if (!gTalk) {
        // Set before the window is shown, so a lookup made during showing finds this window.
        gTalk = new WinTalk();
        QuietShow::Show(gTalk);
    }
    return *gTalk;
}

WinTalk* WinTalk::IfOpen() {
    return gTalk.data();
}

WinTalk::WinTalk() {
    setObjectName(QStringLiteral("WinTalk"));
    setAttribute(Qt::WA_DeleteOnClose);
    QWidget* content =
        ClusterWindows::MakeContent(this, QStringLiteral("WinTalkContent"), {611, 219}, {64, 64});
    setWindowTitle(Localisations::Title_Private_Talk());
    const FormBinding bindings[] = {{"EditOut", EditOut}, {"EditCmd", EditCmd}};
    auto* form = new FormBuilder(content, QSize(611, 219), this);
    form->buildWindow("WinTalk", kDesign, bindings);
    // Lets the window see Return before the line edit handles it.
    EditCmd->installEventFilter(this);

    plist prefs(prefsFile());
    const bool storedBounds = prefs.root->Exists(QStringLiteral("WinTalk"));
    prefs.root->GetWindow(QStringLiteral("WinTalk"), this);
    // Only a window with no stored bounds is placed as new; otherwise the restored position would
    // be overridden.
    if (!storedBounds) WindowPlacement::PlaceNew(this);
    QFont f = EditOut->font();
    // A missing entry gives 12 and a stored 3 gives 6, as a pixel size must be above zero.
    f.setPixelSize(qMax(6, prefs.root->GetInteger(QStringLiteral("WinTalkFontSize"), 12)));
    EditOut->setFont(f);
    App* app = App::instance();
    QPalette p = content->palette();
    p.setColor(QPalette::Window, app ? app->WinBGColour : QColor(0xF3FFE7));
    content->setPalette(p);
    // Without an App the colours of the form design stay.
    if (app) {
        QPalette o = EditOut->palette();
        o.setColor(QPalette::Base, app->ClusterColour);
        o.setColor(QPalette::Text, app->ClusterTextColour);
        EditOut->setPalette(o);
        QPalette e = EditCmd->palette();
        e.setColor(QPalette::Base, app->EditFieldBGColour);
        e.setColor(QPalette::Text, app->EditTextColour);
        EditCmd->setPalette(e);
    }
}

WinTalk::~WinTalk() = default;

void WinTalk::closeEvent(QCloseEvent* e) {
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    prefs.root->SetWindow(QStringLiteral("WinTalk"), this);
    prefs.root->SetInteger(QStringLiteral("WinTalkFontSize"), EditOut->font().pixelSize());
    prefs.Save();
    e->accept();
}

void WinTalk::AddText(const QByteArray& text) {
    EditOut->append(ClusterText::Decode(text));
}

// Takes only carriage return and character 3, returning false for other keys with the field
// untouched.
bool WinTalk::EditCmd_KeyDown(const QString& key) {
    if (key != QStringLiteral("\r") && key != QString(QChar(3))) return false;
    // Only an open, connected default terminal takes the line; none is opened for it.
    WinTerminal* t = WinTerminal::Default();
    // The line goes out as UTF-8 with CR LF, so "73" is sent as four bytes and an empty field as
    // two.
    if (t && t->TCP->state() == QAbstractSocket::ConnectedState)
        t->TCP->write(EditCmd->text().toUtf8() + "\r\n");
    EditCmd->clear();
    return true;
}

bool WinTalk::eventFilter(QObject* watched, QEvent* e) {
    if (watched == EditCmd && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Both keys are passed on as a carriage return, and the true result keeps the event from
        // the line edit.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            return EditCmd_KeyDown(QStringLiteral("\r"));
    }
    return QMainWindow::eventFilter(watched, e);
}
