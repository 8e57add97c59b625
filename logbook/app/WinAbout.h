#pragma once

#include "common/ui/FormControls.h"

#include <QDialog>
#include <QPushButton>
#include <QString>

// The About window: name and version, release date, author, links and the translators' credits.
// It is application-modal, closes with its button or any key, and is destroyed when closed.
class WinAbout : public QDialog {
public:
    explicit WinAbout(QWidget* parent = nullptr);

    // Shows the window modally without blocking the caller; returns the window.
    static WinAbout* showModal();

    FormLabel *StaticText1 = nullptr, *StaticText4 = nullptr, *StaticText3 = nullptr, *StaticText2 = nullptr,
              *StaticText10 = nullptr;
    // The links: a click opens the address, the pointer is a pointing hand over them.
    FormLabel *StaticText5 = nullptr, *StaticLink = nullptr, *StaticText61 = nullptr, *StaticText6 = nullptr;
    QPushButton* PushOkay = nullptr;

    void PushOkay_Action() { close(); }
    bool KeyDown(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};
