#pragma once

// The editor of the eight cluster command macros: a caption and a command text each, kept in the
// settings under "DxCaption_" and "DxText_" with the number. Save stores them and gives them to
// every open terminal; Cancel writes nothing. At most one editor is open.

#include "common/ui/ControlArray.h"
#include "common/ui/FormControls.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

class WinDxMacro : public QDialog {
public:
    // Opens the editor modal to `parent` (a terminal window) without blocking the caller; with no
    // parent, modal to the application. Returns the editor.
    static WinDxMacro* ShowSheet(QWidget* parent);
    static WinDxMacro* IfOpen();

    ControlArray<FormLabel> StcText{QStringLiteral("StcText")};
    ControlArray<QLineEdit> EditCaption{QStringLiteral("EditCaption")};
    ControlArray<QLineEdit> EditText{QStringLiteral("EditText")};
    QPushButton* PushCancel = nullptr;
    QPushButton* PushSave = nullptr;

    void Event_Open();
    // Stores the macros; false (after showing why, the editor staying open) when the file could not
    // be written.
    bool PushSave_Action();
    void PushCancel_Action() { reject(); }

    static QString DefaultCaption(int i);
    static QString DefaultText(int i);

private:
    explicit WinDxMacro(QWidget* parent);
};
