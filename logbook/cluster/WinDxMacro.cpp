#include "logbook/cluster/WinDxMacro.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormBuilder.h"
#include "logbook/app/App.h"
#include "logbook/cluster/WinTerminal.h"

#include <QPointer>

namespace {

QPointer<WinDxMacro> gEditor;

const Resets::Registration kReset(QStringLiteral("WinDxMacro"), [] {
    if (gEditor) delete gEditor.data();
});

using K = FormKind;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "StcText", .index = 0, .kind = K::Label, .rect = {20, 40, 112, 20}, .anchors = "L T", .font = {12}, .text = "Macro #1 Caption:"},
    {.name = "StcText", .index = 1, .kind = K::Label, .rect = {20, 70, 112, 20}, .anchors = "L T", .font = {12}, .text = "Macro #2 Caption:"},
    {.name = "StcText", .index = 2, .kind = K::Label, .rect = {20, 98, 112, 20}, .anchors = "L T", .font = {12}, .text = "Macro #3 Caption:"},
    {.name = "StcText", .index = 3, .kind = K::Label, .rect = {20, 130, 112, 20}, .anchors = "L T", .font = {12}, .text = "Macro #4 Caption:"},
    {.name = "StcText", .index = 4, .kind = K::Label, .rect = {20, 160, 112, 20}, .anchors = "L T", .font = {12}, .text = "Macro #5 Caption:"},
    {.name = "StcText", .index = 5, .kind = K::Label, .rect = {20, 190, 112, 20}, .anchors = "L T", .font = {12}, .text = "Macro #6 Caption:"},
    {.name = "StcText", .index = 6, .kind = K::Label, .rect = {20, 220, 112, 20}, .anchors = "L T", .font = {12}, .text = "Macro #7 Caption:"},
    {.name = "StcText", .index = 7, .kind = K::Label, .rect = {20, 250, 112, 20}, .anchors = "L T", .font = {12}, .text = "Macro #8 Caption:"},
    {.name = "EditCaption", .index = 1, .kind = K::TextField, .rect = {141, 40, 65, 20}, .anchors = "L T", .tab = 0, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "EditCaption", .index = 2, .kind = K::TextField, .rect = {141, 70, 65, 20}, .anchors = "L T", .tab = 2, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "EditCaption", .index = 3, .kind = K::TextField, .rect = {141, 100, 65, 20}, .anchors = "L T", .tab = 4, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "EditCaption", .index = 4, .kind = K::TextField, .rect = {141, 130, 65, 20}, .anchors = "L T", .tab = 6, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "EditCaption", .index = 5, .kind = K::TextField, .rect = {141, 160, 65, 20}, .anchors = "L T", .tab = 8, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "EditCaption", .index = 6, .kind = K::TextField, .rect = {141, 190, 65, 20}, .anchors = "L T", .tab = 10, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "EditCaption", .index = 7, .kind = K::TextField, .rect = {141, 220, 65, 20}, .anchors = "L T", .tab = 12, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "EditCaption", .index = 8, .kind = K::TextField, .rect = {141, 250, 65, 20}, .anchors = "L T", .tab = 14, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "StcText", .index = 8, .kind = K::Label, .rect = {245, 40, 35, 20}, .anchors = "L T", .font = {12}, .text = "Text:"},
    {.name = "StcText", .index = 10, .kind = K::Label, .rect = {245, 70, 35, 20}, .anchors = "L T", .font = {12}, .text = "Text:"},
    {.name = "StcText", .index = 11, .kind = K::Label, .rect = {245, 100, 35, 20}, .anchors = "L T", .font = {12}, .text = "Text:"},
    {.name = "StcText", .index = 12, .kind = K::Label, .rect = {245, 130, 35, 20}, .anchors = "L T", .font = {12}, .text = "Text:"},
    {.name = "StcText", .index = 13, .kind = K::Label, .rect = {245, 160, 35, 20}, .anchors = "L T", .font = {12}, .text = "Text:"},
    {.name = "StcText", .index = 14, .kind = K::Label, .rect = {245, 190, 35, 20}, .anchors = "L T", .font = {12}, .text = "Text:"},
    {.name = "StcText", .index = 15, .kind = K::Label, .rect = {245, 220, 35, 20}, .anchors = "L T", .font = {12}, .text = "Text:"},
    {.name = "StcText", .index = 16, .kind = K::Label, .rect = {245, 250, 35, 20}, .anchors = "L T", .font = {12}, .text = "Text:"},
    {.name = "EditText", .index = 1, .kind = K::TextField, .rect = {292, 40, 304, 22}, .anchors = "L T", .tab = 1, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "EditText", .index = 2, .kind = K::TextField, .rect = {292, 70, 304, 22}, .anchors = "L T", .tab = 3, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "EditText", .index = 3, .kind = K::TextField, .rect = {292, 100, 304, 22}, .anchors = "L T", .tab = 5, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "EditText", .index = 4, .kind = K::TextField, .rect = {292, 130, 304, 22}, .anchors = "L T", .tab = 7, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "EditText", .index = 5, .kind = K::TextField, .rect = {292, 160, 304, 22}, .anchors = "L T", .tab = 9, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "EditText", .index = 6, .kind = K::TextField, .rect = {292, 190, 304, 22}, .anchors = "L T", .tab = 11, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "EditText", .index = 7, .kind = K::TextField, .rect = {292, 220, 304, 22}, .anchors = "L T", .tab = 13, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "EditText", .index = 8, .kind = K::TextField, .rect = {292, 250, 304, 22}, .anchors = "L T", .tab = 15, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "StcText", .index = 18, .kind = K::Label, .rect = {20, 285, 576, 39}, .anchors = "L T", .font = {11}, .align = Qt::AlignCenter,
     .text = "%Call  %QRG  %RST  %Note  %DXLocator %Manager\n%LastCall  %LastQRG  %LastRST  %LastNote %LastDXLocator4 %LastDXLocator6 %LastManager "},
    {.name = "StcText", .index = 17, .kind = K::Label, .rect = {28, 336, 224, 20}, .anchors = "L T", .font = {12}, .text = "Add a %TX to send out immediately"},
    {.name = "PushCancel", .kind = K::PushButton, .rect = {378, 336, 80, 20}, .anchors = "L T", .tab = 16, .font = {12}, .text = "Cancel"},
    {.name = "PushSave", .kind = K::PushButton, .rect = {516, 336, 80, 20}, .anchors = "L T", .tab = 17, .font = {12}, .flags = FormFlag::Default, .text = "Save"},
};
// clang-format on

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

} // namespace

QString WinDxMacro::DefaultCaption(int i) {
    if (i == 1) return QStringLiteral("sh/dx");
    if (i == 2) return QStringLiteral("sh/wwv");
    return QStringLiteral("Macro %1").arg(i);
}

QString WinDxMacro::DefaultText(int i) {
    if (i == 1) return QStringLiteral("sh/dx/10 %tx");
    if (i == 2) return QStringLiteral("sh/wwv %tx");
    return QString();
}

WinDxMacro* WinDxMacro::IfOpen() {
    // A closed editor is only waiting for its deletion.
    return gEditor && gEditor->isVisible() ? gEditor.data() : nullptr;
}

WinDxMacro* WinDxMacro::ShowSheet(QWidget* parent) {
    if (WinDxMacro* open = IfOpen()) {
        open->raise();
        return open;
    }
    gEditor = new WinDxMacro(parent);
    gEditor->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    gEditor->Event_Open();
    gEditor->open();
    return gEditor;
}

WinDxMacro::WinDxMacro(QWidget* parent)
    : QDialog(parent, parent ? Qt::Sheet : Qt::Dialog) {
    setObjectName(QStringLiteral("WinDxMacro"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Edit Macros"));
    setFixedSize(616, 376);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xF3FFE7));
    setPalette(p);
    const FormBinding bindings[] = {{"StcText", StcText},
                                    {"EditCaption", EditCaption},
                                    {"EditText", EditText},
                                    {"PushCancel", PushCancel},
                                    {"PushSave", PushSave}};
    auto* form = new FormBuilder(this, size(), this);
    form->buildWindow("WinDxMacro", kDesign, bindings);
    PushSave->setDefault(true);
    PushSave->setAutoDefault(true);
    connect(PushSave, &QPushButton::clicked, this, [this] { PushSave_Action(); });
    connect(PushCancel, &QPushButton::clicked, this, &WinDxMacro::PushCancel_Action);
}

void WinDxMacro::Event_Open() {
    plist prefs(prefsFile());
    for (int i = 1; i <= 8; ++i) {
        EditCaption(i)->setText(
            prefs.root->GetString(QStringLiteral("DxCaption_%1").arg(i), DefaultCaption(i)));
        EditText(i)->setText(prefs.root->GetString(QStringLiteral("DxText_%1").arg(i), DefaultText(i)));
    }
    if (App* app = App::instance()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, app->WinBGColour);
        setPalette(p);
        for (QLineEdit* e : EditCaption.members() + EditText.members()) {
            QPalette f = e->palette();
            f.setColor(QPalette::Base, app->EditFieldBGColour);
            f.setColor(QPalette::Text, app->EditTextColour);
            e->setPalette(f);
        }
    }
}

bool WinDxMacro::PushSave_Action() {
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    for (int i = 1; i <= 8; ++i) {
        prefs.root->SetString(QStringLiteral("DxCaption_%1").arg(i), EditCaption(i)->text());
        prefs.root->SetString(QStringLiteral("DxText_%1").arg(i), EditText(i)->text());
    }
    // The macros' keys are this window's: a value of another type there is written over. A missing
    // file is no failure; only the file's write counts.
    prefs.error = false;
    prefs.Save();
    if (prefs.error) {
        // The operator keeps what was typed and may try again.
        MsgBox(QStringLiteral("The macros could not be saved: ") + prefs.errorMessage);
        return false;
    }
    for (WinTerminal* t : WinTerminal::Open()) {
        for (int i = 1; i <= 8; ++i) {
            t->PushDX(i)->setText(prefs.root->GetString(QStringLiteral("DxCaption_%1").arg(i),
                                                        QStringLiteral("Macro %1").arg(i)));
            t->Macro[size_t(i)] = prefs.root->GetString(QStringLiteral("DxText_%1").arg(i), QString());
            t->PushDX(i)->setEnabled(!t->Macro[size_t(i)].trimmed().isEmpty());
        }
    }
    accept();
    return true;
}
