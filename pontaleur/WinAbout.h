#pragma once

#include "common/ui/FormControls.h"

#include <QDialog>
#include <QPushButton>

namespace pontaleur {

// The router's About window: name and version, release date, author and the maker's web page,
// which a press on the link opens. Application-modal; any key or the button closes it, and a
// closed window is destroyed.
class WinAbout final : public QDialog {
    Q_OBJECT
public:
    explicit WinAbout(QWidget* parent = nullptr);

    // Shows a new window modally without blocking the caller.
    static WinAbout* showModal();

    // The address the link opens.
    static QString makerPage();

    FormLabel *StaticText1 = nullptr, *StaticText4 = nullptr, *StaticText3 = nullptr, *StaticText5 = nullptr,
              *StaticText2 = nullptr, *StaticLink = nullptr;
    FormCanvas* Canvas1 = nullptr;
    QPushButton* PushOkay = nullptr;

    void PushOkay_Action() { close(); }
    bool Canvas1_MouseDown(int x, int y);
    bool Event_KeyDown(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pontaleur
