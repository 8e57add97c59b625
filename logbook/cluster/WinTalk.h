#pragma once

// The private talk window: the talk messages other stations send to the operator through a node,
// and a command line whose lines go to the node through the default terminal. One at most.

#include "common/ui/ToolWindow.h"

class QLineEdit;
class OutputArea;

class WinTalk : public ToolWindow<WinTalk> {
public:
    // The one window, opened when it is not open.
    static WinTalk& Get();
    // The window when it is open; asking never opens it.
    static WinTalk* IfOpen();
    ~WinTalk() override;

    OutputArea* EditOut = nullptr;
    QLineEdit* EditCmd = nullptr;

    // Appends the received bytes (UTF-8 when valid, else Latin-1); a carriage return ends a line.
    void AddText(const QByteArray& text);
    bool EditCmd_KeyDown(const QString& key);
    // Lines the window keeps; older ones are dropped.
    static constexpr int kLines = 2000;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    WinTalk();
};
