#pragma once

#include "common/ui/FormControls.h"

#include <QDialog>
#include <QPixmap>
#include <QPushButton>

namespace cartelle {

// An area over a link text that opens the link when pressed.
class LinkArea : public QWidget {
    Q_OBJECT
public:
    explicit LinkArea(QWidget* parent = nullptr);
signals:
    void mouseDown(int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The editor's About window: name, version, date, author and the two links; modal, closed by its
// button or any key.
class WinAbout : public QDialog {
    Q_OBJECT
public:
    explicit WinAbout(QWidget* parent = nullptr);
    static WinAbout* showModal();

    static const char* const kWeb;
    static const char* const kMail;

    FormLabel *StaticText1 = nullptr, *StaticText4 = nullptr, *StaticText3 = nullptr, *StaticText5 = nullptr,
              *StaticText2 = nullptr, *StaticLink = nullptr;
    LinkArea *Canvas1 = nullptr, *Canvas2 = nullptr;
    QPushButton* PushOkay = nullptr;

    void Canvas1_MouseDown();
    void Canvas2_MouseDown();
    void PushOkay_Action() { close(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace cartelle
