// WinK3Config: the K3 macro editor's form, its filling from the panel and its saving.
#include "logbook/operating/WinK3Config.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "logbook/app/App.h"
#include "logbook/app/Windows.h"
#include "logbook/operating/WinK3.h"
#include "logbook/rig/TrxK3.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <vector>

namespace {

// The one editor known to Open and IfOpen. QPointer turns null by itself when the dialog is
// destroyed, so the self-deleting window leaves no dangling pointer here.
QPointer<WinK3Config> gEditor;

// The initialiser runs during static initialisation, so the window can be reached by name without
// a call from elsewhere. The three callables open the editor, tell whether it is open and close
// it. Opening does nothing while no K3 panel is open, because the editor needs a panel to read
// from and write to.
const bool kRegistered = [] {
    Windows::Register(QStringLiteral("WinK3Config"), {[](int) {
                                                          if (WinK3* panel = WinK3::IfOpen()) WinK3Config::Open(*panel);
                                                      },
                                                      [] { return WinK3Config::IfOpen() != nullptr; },
                                                      [] {
                                                          if (WinK3Config* e = WinK3Config::IfOpen()) e->reject();
                                                      }});
    return true;
}();

using K = FormKind;
constexpr FormFont k12{12};
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
// Upper case as typed, 64 printable characters.
constexpr const char* kCommandMask =
    ">&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&";
constexpr const char* kRowLabels[] = {"StaticText2", "StaticText3", "StaticText4", "StaticText5",
                                      "StaticText6", "StaticText7", "StaticText8", "StaticText9",
                                      "StaticText10", "StaticText11", "StaticText12", "StaticText1"};
constexpr const char* kRowTexts[] = {"Mcr 1:", "Mcr 2:", "Mcr 3:", "Mcr 4:", "Mcr 5:", "Mcr 6:",
                                     "Mcr 7:", "Mcr 8:", "Mcr 9:", "Mcr 10:", "Mcr 11:", "Mcr 12:"};

// The design: twelve macro rows, the cross-mode rows and the two buttons. Focus order: each row's
// command, caption and key field, then Save and Cancel, the qualifier pop-ups, the cross-mode fields.
const std::vector<FormDesign>& design() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid and a second editor reuses the same rows.
    static const std::vector<FormDesign> rows = [] {
        std::vector<FormDesign> d;
        for (int n = 1; n <= 12; ++n) {
            // Rows are 30 pixels apart: row 1 is at y 20 and row 12 at 350, so the cross-mode rows
            // starting at 380 continue the same spacing.
            const int y = 20 + 30 * (n - 1);
            const int labelWidth = n <= 9 ? 42 : n <= 11 ? 49 : 50;
            d.push_back({.name = kRowLabels[n - 1], .kind = K::Label, .rect = {20, y, labelWidth, 20}, .anchors = "L T",
                         .font = k12, .text = kRowTexts[n - 1], .colour = "000000"});
            // Each row takes three consecutive tab numbers: row 1 has 0, 1 and 2, row 12 has 33,
            // 34 and 35. Save at 36 and Cancel at 37 follow directly, so another row or field
            // means renumbering these and the pop-ups.
            d.push_back({.name = "TextMacro", .index = n, .kind = K::TextField, .rect = {74, y, 350, 22}, .anchors = "L T",
                         .tab = 3 * (n - 1), .font = k12, .flags = FormFlag::TypingLimit, .colour = "000000",
                         .fill = "CFD5FF", .mask = kCommandMask, .length = 64});
            d.push_back({.name = "TextBevelText", .index = n, .kind = K::TextField, .rect = {440, y, 80, 22},
                         .anchors = "L T", .tab = 3 * (n - 1) + 1, .font = k12, .align = kCentre, .colour = "000000",
                         .fill = "CFD5FF"});
            // The position of an item in this list is the qualifier index that goes into the
            // stored shortcut code. Reordering the items would change the meaning of codes already
            // saved. The tabs run from 38 to 49.
            d.push_back({.name = "PopQualifier", .index = n, .kind = K::Popup, .rect = {540, y + 1, 60, 20},
                         .anchors = "L T", .tab = 38 + (n - 1), .font = k12, .items = "Nil\rCmd\rAlt\rCtrl"});
            d.push_back({.name = "TextShortCut", .index = n, .kind = K::TextField, .rect = {620, y, 20, 22},
                         .anchors = "L T", .tab = 3 * (n - 1) + 2, .font = k12, .align = kCentre, .colour = "000000",
                         .fill = "CFD5FF", .length = 1});
        }
        constexpr const char* xLabels[] = {"StaticText13", "StaticText131", "StaticText1311"};
        constexpr const char* xTexts[] = {"CW:", "Digital:", "Phone:"};
        for (int n = 1; n <= 3; ++n) {
            const int y = 380 + 30 * (n - 1);
            d.push_back({.name = xLabels[n - 1], .kind = K::Label, .rect = {20, y, 50, 20}, .anchors = "L T", .font = k12,
                         .text = xTexts[n - 1], .colour = "000000"});
            // The tab numbers 50 to 52 follow the last qualifier pop-up's 49.
            d.push_back({.name = "TextXModeMacro", .index = n, .kind = K::TextField, .rect = {74, y, 350, 22},
                         .anchors = "L T", .tab = 49 + n, .font = k12, .flags = FormFlag::TypingLimit,
                         .colour = "000000", .fill = "CFD5FF", .mask = kCommandMask, .length = 64});
        }
        d.push_back({.name = "PushCancel", .kind = K::PushButton, .rect = {436, 471, 80, 20}, .anchors = "R B", .tab = 37,
                     .flags = FormFlag::Cancel, .text = "Cancel"});
        d.push_back({.name = "PushSave", .kind = K::PushButton, .rect = {560, 471, 80, 20}, .anchors = "R B", .tab = 36,
                     .flags = FormFlag::Default, .text = "Save"});
        return d;
    }();
    return rows;
}

} // namespace

// The panel is both the Qt parent and the target of panel_. Qt deletes a child dialog along with
// its parent, so the editor does not outlive the panel it refers to.
WinK3Config::WinK3Config(WinK3& panel)
    : QDialog(&panel)
    , panel_(panel) {
    setObjectName(QStringLiteral("WinK3Config"));
    // Both accept() and reject() end in deletion of the dialog, which is why Open can create
    // editors with new and keep no owner for them.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("K3 Macro Config"));
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) & ~Qt::WindowMaximizeButtonHint);
    Build();
}

WinK3Config* WinK3Config::IfOpen() {
    // The visibility test matters because a closed dialog is deleted later, from the event loop.
    // Until then gEditor is still set although the editor is gone for the user.
    return gEditor && gEditor->isVisible() ? gEditor.data() : nullptr;
}

WinK3Config* WinK3Config::Open(WinK3& panel) {
    // Each Edit makes a new editor from the panel's present values.
    if (gEditor) gEditor->reject();
    auto* editor = new WinK3Config(panel);
    // Replaces the pointer to an editor that was just rejected and may still await its deletion.
    gEditor = editor;
    // Filled before it is shown, so that the user never sees empty fields.
    editor->Event_Open();
    editor->setWindowModality(Qt::WindowModal);
    editor->open();
    return editor;
}

void WinK3Config::Build() {
    setBackgroundColour(this, rgb("F3FFE7"));
    const FormBinding bindings[] = {
        {"TextMacro", TextMacro},       {"TextBevelText", TextBevelText}, {"PopQualifier", PopQualifier},
        {"TextShortCut", TextShortCut}, {"TextXModeMacro", TextXModeMacro}, {"PushSave", PushSave},
        {"PushCancel", PushCancel},
    };
    form_ = new FormBuilder(this, QSize(kWidth, kHeight), this);
    // Fills the control members by the names in the bindings. The connects below use PushSave,
    // PushCancel and the indexes of TextShortCut, so they must come after this call.
    form_->buildWindow("WinK3Config", design(), bindings);
    resize(kWidth, kHeight);
    setMinimumSize(64, 64);
    connect(PushSave, &QPushButton::clicked, this, [this] { PushSave_Action(); });
    connect(PushCancel, &QPushButton::clicked, this, [this] { PushCancel_Action(); });
    // textEdited fires for typing but not for setText, so filling the form in Event_Open does not
    // run the key check. Each lambda holds its own copy of n to know its row.
    for (int n : TextShortCut.indexes())
        connect(TextShortCut(n), &QLineEdit::textEdited, this, [this, n] { TextShortCut_TextEdited(n); });
}

// For example, "Alt" (index 2) with the key M (code 77) gives 2077, and "Nil" with the same key
// gives 77. DecodeShortCut reverses this.
int WinK3Config::EncodeShortCut(int qualifier, const QString& key) {
    if (key.isEmpty() || key.at(0).unicode() <= 32) return 0;
    // A surrogate pair is joined into its real code point, which lies far above 999 and is
    // therefore refused below.
    const uint ch = key.at(0).isHighSurrogate() && key.size() > 1 ? QChar::surrogateToUcs4(key.at(0), key.at(1))
                                                                   : key.at(0).unicode();
    // A character beyond 999 would run into the qualifier's part: no shortcut.
    if (ch >= 1000) return 0;
    // The clamp turns a pop-up without a selection (index -1) into "Nil", so the result cannot be
    // negative and stays at or below 3999.
    return 1000 * qBound(0, qualifier, 3) + int(ch);
}

std::pair<int, QString> WinK3Config::DecodeShortCut(int code) {
    if (code <= 32) return {0, QString()};
    // Integer division splits the number: 2077 gives qualifier 2 and character 77, and the
    // character part stays within 0 to 999.
    const int qualifier = code / 1000;
    const int ch = code - 1000 * qualifier;
    // Rejects numbers that EncodeShortCut cannot produce, such as 4065 (qualifier 4) or 1032 (a
    // space as key).
    if (qualifier > 3 || ch <= 32) return {0, QString()};
    return {qualifier, QString(QChar(ch))};
}

// Refuses during typing the characters that EncodeShortCut would turn into 0 for being too large,
// so the user hears it at once and not after saving. A blank is let through and is stored as no
// shortcut.
void WinK3Config::TextShortCut_TextEdited(int n) {
    QLineEdit* field = TextShortCut(n);
    const QString t = field->text();
    if (!t.isEmpty() && (t.at(0).isSurrogate() || t.at(0).unicode() >= 1000)) {
        field->clear();
        Notifier::current().beep();
    }
}

// Reads from the panel and changes nothing in it. The panel's arrays are used from index 1,
// matching the control numbers, so element 0 is left alone.
void WinK3Config::Event_Open() {
    if (App* app = App::instance()) app->SetColours(this);
    for (int n = 1; n <= 12; ++n) {
        TextMacro(n)->setText(panel_.TxMacro[std::size_t(n)]);
        TextBevelText(n)->setText(panel_.BevelTXMcr(n)->text());
        // A code that cannot be decoded shows as "Nil" with an empty key, and saving the form then
        // stores 0 for it.
        const auto [qualifier, key] = DecodeShortCut(panel_.ShortCut[std::size_t(n)]);
        PopQualifier(n)->setCurrentIndex(qualifier);
        TextShortCut(n)->setText(key);
    }
    for (int n = 1; n <= 3; ++n)
        TextXModeMacro(n)->setText(panel_.TxModeMacro[std::size_t(n)]);
}

// Each value goes to the form, the panel and the settings in the same pass, and the file is
// written once at the end. The panel is updated first, so its macros work even if the file cannot
// be written.
void WinK3Config::PushSave_Action() {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    prefs.replaceOtherTypes = true;
    // A missing file is no failure: it is written now.
    prefs.error = false;
    prefs.errorMessage.clear();
    for (int n = 1; n <= 12; ++n) {
        // A qualifier chosen without a key gives 0, so the choice is not kept.
        const int code = EncodeShortCut(PopQualifier(n)->currentIndex(), TextShortCut(n)->text());
        // The editor shows the macro as it will be sent.
        const QString command = TRCVR::TerminatedK3Macro(TextMacro(n)->text());
        TextMacro(n)->setText(command);
        const QString caption = TextBevelText(n)->text().trimmed();
        panel_.TxMacro[std::size_t(n)] = command;
        panel_.BevelTXMcr(n)->setText(caption);
        panel_.ShortCut[std::size_t(n)] = code;
        prefs.root->SetString(QStringLiteral("K3CmdMcr_%1").arg(n), command);
        prefs.root->SetString(QStringLiteral("K3CmdMcrTxt_%1").arg(n), caption);
        prefs.root->SetInteger(QStringLiteral("K3CmdSC_%1").arg(n), code);
    }
    for (int n = 1; n <= 3; ++n) {
        const QString text = TRCVR::TerminatedK3Macro(TextXModeMacro(n)->text());
        TextXModeMacro(n)->setText(text);
        prefs.root->SetString(QStringLiteral("K3xModeMcr_%1").arg(n), text);
        panel_.TxModeMacro[std::size_t(n)] = text;
    }
    prefs.Save();
    // A settings file that keeps the macros from being stored is said, once; the panel keeps the
    // new values until it closes.
    if (prefs.error)
        Notifier::current().message(QStringLiteral("The K3 macros could not be stored in the settings file: ") +
                                    prefs.errorMessage);
    // Closes the editor after a failed write too, once the message has been given, since the panel
    // already holds the values.
    accept();
}

// Nothing has to be undone: until Save is pressed the edits exist only in the form's own fields.
void WinK3Config::PushCancel_Action() {
    reject();
}
