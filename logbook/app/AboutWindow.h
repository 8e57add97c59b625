#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>

// A label that opens a link when clicked and shows the pointing-finger cursor while the pointer is
// over it.
class AboutLinkLabel : public QLabel {
public:
    AboutLinkLabel(const QString& text, const QString& link, QWidget* parent);
    QString link;

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};

// The About window: name and version, release date, author, links and the translators' credits.
// It is application-modal, closes with its button or any key, and is destroyed when closed.
class WinAbout : public QDialog {
public:
    explicit WinAbout(QWidget* parent = nullptr);

    // Shows the window modally without blocking the caller; returns the window.
    static WinAbout* showModal();

    QLabel *StaticText1 = nullptr, *StaticText4 = nullptr, *StaticText3 = nullptr, *StaticText2 = nullptr,
           *StaticText10 = nullptr;
    AboutLinkLabel *StaticText5 = nullptr, *StaticLink = nullptr, *StaticText61 = nullptr,
                   *StaticText6 = nullptr;
    QPushButton* PushOkay = nullptr;

    void PushOkay_Action() { close(); }
    bool KeyDown(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};
