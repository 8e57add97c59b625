#pragma once

// The spot help window: a small floating window beside the pointer that lists the spot lines of
// one call. The spot and announcement lists fill and place it, and close it when the pointer leaves.

#include "common/ui/FormControls.h"

#include <QStringList>
#include <QWidget>

class WinHelp : public QWidget {
public:
    // The one window, made when it does not exist (ShowOrClose shows it).
    static WinHelp& Get();
    static WinHelp* IfOpen();

    FormLabel* StaticText1 = nullptr;

    // Where the caller shows it: over the DX text view or over the spot lists.
    enum class Over { TextView, SpotLists };
    // Titles the window with the call, lists the lines (each followed by a line end), sizes it
    // (14 points per line plus 20, higher where lines wrap; the width by `over` and by
    // `App.DXGrid`) and places it 50 points right of the pointer with its bottom 30 points below
    // it, its top never above 40. `pointer` is in global coordinates.
    void Fill(const QString& call, const QStringList& lines, Over over, const QPoint& pointer);
    // Fills the window with the lines as Fill does, opening it; closes it when there are none.
    static void ShowOrClose(const QString& call, const QStringList& lines, Over over, const QPoint& pointer);
    static void CloseIfOpen();
    static int HeightFor(int lines) { return 14 * lines + 20; }
    static int WidthFor(Over over, bool wideSpots);

private:
    WinHelp();
};
