/*
 * Runs a small modal editor over one string of the settings window, ClusterInitCmd. The
 * constructor builds the controls from a row table, finds each again by name, fills the text area
 * once and ties the two buttons to the action methods. Okay copies the text back and marks the
 * cluster group as changed, while Cancel only closes. Until Okay nothing reaches the settings
 * window, so Escape and the close box drop the edit as well.
 */
#include "logbook/settings/WinTextInput.h"

#include "common/ui/FormBuilder.h"
#include "common/ui/FormDesign.h"
#include "logbook/app/App.h"
#include "logbook/settings/WinConfig.h"

#include <QPushButton>
#include <QTextEdit>

namespace {

constexpr QSize kDesignSize{343, 237};

// The constructor looks the controls up by .name, so a name changed here must change there too.
// The rects keep a margin of 20 in the 343 by 237 design: 20 + 303 = 323 and 243 + 80 = 323 leave
// 20 at the right, 197 + 20 = 217 leaves 20 below.
constexpr FormDesign kRows[] = {
    {.name = "TextArea1",
     .kind = FormKind::TextArea,
     .rect = {20, 14, 303, 171},
     .anchors = "L T",
     .tab = 0,
     .font = {12},
     .flags = FormFlag::PlainText,
     .colour = "000000",
     .fill = "FFFFFF"},
    {.name = "PushCancel",
     .kind = FormKind::PushButton,
     .rect = {20, 197, 80, 20},
     .anchors = "L T",
     .tab = 1,
     .flags = FormFlag::Cancel,
     .text = "Cancel"},
    {.name = "PushOkay",
     .kind = FormKind::PushButton,
     .rect = {243, 197, 80, 20},
     .anchors = "L T",
     .tab = 2,
     .flags = FormFlag::Default,
     .text = "Okay"},
};

} // namespace

WinTextInput::WinTextInput(WinConfig& config)
    : QDialog(&config)
    , config_(&config) {
    setObjectName(QStringLiteral("WinTextInput"));
    setWindowTitle(QStringLiteral("Text Input"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(kDesignSize);
    form_ = new FormBuilder(this, kDesignSize, this);
    form_->build(kRows);
    TextArea1 = form_->control<QTextEdit>(QStringLiteral("TextArea1"));
    if (TextArea1) {
        // Tab moves on to the buttons instead of typing a tab character into the commands.
        TextArea1->setTabChangesFocus(true);
        TextArea1->setLineWrapMode(QTextEdit::NoWrap);
        TextArea1->setPlainText(config.ClusterInitCmd);
    }
    if (auto* okay = form_->control<QPushButton>(QStringLiteral("PushOkay"))) {
        okay->setDefault(true);
        connect(okay, &QPushButton::clicked, this, [this] { PushOkay_Action(); });
    }
    if (auto* cancel = form_->control<QPushButton>(QStringLiteral("PushCancel")))
        connect(cancel, &QPushButton::clicked, this, [this] { PushCancel_Action(); });
    // Comes last because the controls must exist before they can be coloured.
    if (App* app = App::instance()) app->SetColours(this);
}

// The pointer returned is valid only until the dialog closes, since closing deletes it; a caller
// that keeps it needs a QPointer.
WinTextInput* WinTextInput::Show(WinConfig& config) {
    auto* dialog = new WinTextInput(config);
    dialog->open();
    return dialog;
}

void WinTextInput::PushOkay_Action() {
    // The text as typed, line breaks and blanks included; confirming marks the tab even unchanged.
    if (config_) {
        config_->ClusterInitCmd = TextArea1 ? TextArea1->toPlainText() : QString();
        config_->markChanged(Group::DxCluster);
    }
    close();
}

void WinTextInput::PushCancel_Action() {
    close();
}
