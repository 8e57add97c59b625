#pragma once

// The K3 macro editor: the panel's twelve TX macros (command text, button caption, shortcut key
// with its qualifier) and its three cross-mode macros. It opens over the K3 panel, filled from the
// open panel, and on Save writes the values back into the panel, where they act at once, and into
// the settings file, from which the panel loads them when it opens.
//
// A shortcut is stored as one number: 1000 × the qualifier's index ("Nil" 0, "Cmd" 1, "Alt" 2,
// "Ctrl" 3) + the key character's code, 0 for none. Here the qualifiers are held as Ctrl ("Cmd"),
// Alt ("Alt") and Meta ("Ctrl"); the numbers stay those of the settings files.

#include "common/ui/ControlArray.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class WinK3;
class FormBuilder;

class WinK3Config : public QDialog {
public:
    static constexpr int kWidth = 660, kHeight = 511;

    // A new editor over the panel, shown window-modal; the caller goes on at once.
    static WinK3Config* Open(WinK3& panel);
    // The editor while it is open, else nullptr.
    static WinK3Config* IfOpen();

    // The shortcut code of a qualifier index and a key text (0 for an empty or blank key), and the
    // qualifier and key a code shows (codes of 32 or less show none: {0, ""}).
    static int EncodeShortCut(int qualifier, const QString& key);
    static std::pair<int, QString> DecodeShortCut(int code);

    ControlArray<QLineEdit> TextMacro{QStringLiteral("TextMacro")};
    ControlArray<QLineEdit> TextBevelText{QStringLiteral("TextBevelText")};
    ControlArray<QComboBox> PopQualifier{QStringLiteral("PopQualifier")};
    ControlArray<QLineEdit> TextShortCut{QStringLiteral("TextShortCut")};
    ControlArray<QLineEdit> TextXModeMacro{QStringLiteral("TextXModeMacro")};
    QPushButton *PushSave = nullptr, *PushCancel = nullptr;

    void Event_Open();
    void PushSave_Action();
    void PushCancel_Action();

private:
    explicit WinK3Config(WinK3& panel);
    void Build();
    // A key field takes one character whose code fits below the qualifier's part.
    void TextShortCut_TextEdited(int n);

    WinK3& panel_;
    FormBuilder* form_ = nullptr;
};
