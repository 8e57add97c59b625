/*
 * Shows WWV reports and announcements in two separate windows, each a single read-only text area
 * that grows by appended text. Both share one base, which builds the form, restores bounds and
 * font size under the keys it is given, and stores them again on closing. A static pointer for
 * each kind holds its only window, and incoming text goes through Get(), which builds and shows
 * the window when there is none. Closing destroys the window with its text, so the next line
 * starts an empty one.
 */
#include "logbook/cluster/WinAnnText.h"

#include "common/ui/QuietShow.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/ClusterWindows.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTextCursor>
#include "common/ui/OutputArea.h"

namespace {

// Both pointers clear themselves when their window is destroyed, which lets Get() build a new one
// after a close.
QPointer<WinAnnWWV> gWWV;
QPointer<WinAnnAnn> gAnn;

// Deletes without a close event, so bounds and font size are not stored.
void closeWWV() {
    if (gWWV) delete gWWV.data();
}
void closeAnn() {
    if (gAnn) delete gAnn.data();
}

const Resets::Registration kResetWWV(QStringLiteral("WinAnnWWV"), &closeWWV);
const Resets::Registration kResetAnn(QStringLiteral("WinAnnAnn"), &closeAnn);
// The Window menu's "WWV Spots" and "Announcements" open them through the registry.
const bool kMenuItems = WinAnnText::AddMenuItems(
    ToolFrame{}, {{"WindowProperties", [](WinAnnText& w, int) { return ClusterWindows::Properties(w.EditOut); }}});
const bool kRegistered = [] {
    Windows::Register(QStringLiteral("WinAnnWWV"),
                      {[](int) {
                           WinAnnWWV& w = WinAnnWWV::Get();
                           // Needed for a window that exists but is hidden, since Get() shows only
                           // a new one.
                           w.show();
                           w.raise();
                           w.activateWindow();
                       },
                       [] { return WinAnnWWV::IfOpen() != nullptr; }, &closeWWV, [] { return WinAnnWWV::IfOpen() && WinAnnWWV::IfOpen()->isOpenWindow(); }});
    Windows::Register(QStringLiteral("WinAnnAnn"),
                      {[](int) {
                           WinAnnAnn& w = WinAnnAnn::Get();
                           w.show();
                           w.raise();
                           w.activateWindow();
                       },
                       [] { return WinAnnAnn::IfOpen() != nullptr; }, &closeAnn, [] { return WinAnnAnn::IfOpen() && WinAnnAnn::IfOpen()->isOpenWindow(); }});
    return true;
}();

using K = FormKind;
namespace F = FormFlag;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "EditOut", .kind = K::OutputArea, .rect = {0, 0, 611, 219}, .anchors = "L T R B", .tab = 0, .font = {12, "Andale Mono"}, .flags = F::ReadOnly | F::WordWrap, .colour = "000000", .fill = "CEDCB9", .length = WinAnnText::kLines},
};
// clang-format on

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

} // namespace

// The key serves as object name, as the stored name of the bounds and, with "Content" added, as
// the name of the content widget. Two kinds of window therefore need different keys, or they would
// overwrite each other's bounds.
WinAnnText::WinAnnText(const char* key, const char* sizeKey, const QString& title)
    : key_(key)
    , sizeKey_(sizeKey) {
    setObjectName(QString::fromLatin1(key));
    setAttribute(Qt::WA_DeleteOnClose);
    QWidget* content = ClusterWindows::MakeContent(this, QString::fromLatin1(key) + QStringLiteral("Content"),
                                                   {611, 219}, {64, 64});
    setWindowTitle(title);
    const FormBinding bindings[] = {{"EditOut", EditOut}};
    auto* form = new FormBuilder(content, QSize(611, 219), this);
    // EditOut is bound here; the font and colour steps below depend on it.
    form->buildWindow("WinAnnText", kDesign, bindings);

    plist prefs(prefsFile());
    const bool storedBounds = prefs.root->Exists(QString::fromLatin1(key_));
    prefs.root->GetWindow(QString::fromLatin1(key_), this);
    // Without stored bounds the window is placed as a new one; stored bounds are left as they were
    // read.
    if (!storedBounds) WindowPlacement::PlaceNew(this);
    QFont f = EditOut->font();
    // A missing size gives 12 and a stored 3 is raised to 6, as Qt takes no pixel size of zero or
    // less.
    f.setPixelSize(qMax(6, prefs.root->GetInteger(QString::fromLatin1(sizeKey_), 12)));
    EditOut->setFont(f);
    // Without an App the colours of the design stay in place.
    if (App* app = App::instance()) {
        QPalette p = content->palette();
        p.setColor(QPalette::Window, app->WinBGColour);
        content->setPalette(p);
        QPalette o = EditOut->palette();
        o.setColor(QPalette::Base, app->ClusterColour);
        o.setColor(QPalette::Text, app->ClusterTextColour);
        EditOut->setPalette(o);
    }
}

void WinAnnText::closeEvent(QCloseEvent* e) {
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    prefs.root->SetWindow(QString::fromLatin1(key_), this);
    // The DX spot window reads the same size key for its own WWV or announcement page, so a size
    // stored here shows there at its next opening.
    prefs.root->SetInteger(QString::fromLatin1(sizeKey_), EditOut->font().pixelSize());
    prefs.Save();
    e->accept();
}

void WinAnnText::Append(const QString& text) {
    // No colour or style of its own: the text takes the area's.
    EditOut->append(text);
}

WinAnnWWV::WinAnnWWV()
    : WinAnnText("WinAnnWWV", "WinWWVFontSize", Localisations::Title_WWVSpots()) {}

// The reference is good only until the window closes; fetch it again for each use.
WinAnnWWV& WinAnnWWV::Get() {
    if (!gWWV) {
        gWWV = new WinAnnWWV();
        QuietShow::Show(gWWV);
    }
    return *gWWV;
}

// Null when there is no window; asking does not open one.
WinAnnWWV* WinAnnWWV::IfOpen() {
    return gWWV.data();
}

// Arriving text opens the window if it is closed, so a caller need not check first.
void WinAnnWWV::AddText(const QString& text) {
    Get().Append(text);
}

WinAnnAnn::WinAnnAnn()
    : WinAnnText("WinAnnAnn", "WinAnnFontSize", Localisations::Title_Announcements()) {}

// Works like the WWV window but with its own pointer, so either window can be open without the
// other.
WinAnnAnn& WinAnnAnn::Get() {
    if (!gAnn) {
        gAnn = new WinAnnAnn();
        QuietShow::Show(gAnn);
    }
    return *gAnn;
}

WinAnnAnn* WinAnnAnn::IfOpen() {
    return gAnn.data();
}

void WinAnnAnn::AddText(const QString& text) {
    Get().Append(text);
}
