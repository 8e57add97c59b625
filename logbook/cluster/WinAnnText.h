#pragma once

// The two bulletin windows, twins that differ in title and settings keys: `WinAnnWWV` shows the
// WWV/WCY lines and `WinAnnAnn` the announcements, each in one read-only text area. One of each at
// most; a line routed to a closed window opens it. The text lives only in the window.

#include "common/ui/ToolWindow.h"

#include <QMainWindow>

class OutputArea;

class WinAnnText : public ToolWindow<WinAnnText> {
public:
    OutputArea* EditOut = nullptr;
    // Lines the text area keeps; older ones are dropped.
    static constexpr int kLines = 5000;

    // Appends the text as it came (it ends in its own line end).
    void Append(const QString& text);

protected:
    // `key` names the window record, `sizeKey` the text size setting.
    WinAnnText(const char* key, const char* sizeKey, const QString& title);
    void closeEvent(QCloseEvent* e) override;

private:
    const char* key_;
    const char* sizeKey_;
};

class WinAnnWWV final : public WinAnnText {
public:
    static WinAnnWWV& Get();
    static WinAnnWWV* IfOpen();
    // A WWV or WCY line into the window, opening it when it is closed.
    static void AddText(const QString& text);

private:
    WinAnnWWV();
};

class WinAnnAnn final : public WinAnnText {
public:
    static WinAnnAnn& Get();
    static WinAnnAnn* IfOpen();
    // An announcement line into the window, opening it when it is closed.
    static void AddText(const QString& text);

private:
    WinAnnAnn();
};
