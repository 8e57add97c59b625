#pragma once

#include "common/ui/ControlArray.h"
#include "common/ui/FormControls.h"
#include "common/ui/ToolWindow.h"
#include "logbook/app/SingleWindow.h"
#include "logbook/search/StatisticsList.h"

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

#include <array>

class FormBuilder;

// The DXCC statistics window: for every country of the country table, which bands and mode
// classes are worked and how they are confirmed (from the log's country status cache), under
// that the number of countries worked and confirmed per band and mode class, and the award
// totals. One instance at a time; it counts when it opens and when the confirmation rule changes,
// keeps nothing in the settings, and writes its summary as a text file.
class WinDXCCList final : public ToolWindow<WinDXCCList>, public SingleWindow<WinDXCCList> {
    Q_OBJECT
public:
    // Builds the window and runs its opening: the count under "Either", the title, the colours.
    explicit WinDXCCList(QWidget* parent = nullptr);
    ~WinDXCCList() override;

    // The window's single instance (instance()): created (and counted) when there is none, else shown
    // as it is.
    static WinDXCCList* Show();
    // Closes the instance, if any.
    static void CloseInstance();

    // ---- Controls (the form's members) ----------------------------------------------------------
    FramedPanel *Rectangle1 = nullptr, *Rectangle2 = nullptr, *Rectangle3 = nullptr, *Rectangle4 = nullptr;
    QFrame *Separator1 = nullptr, *Separator2 = nullptr, *Separator3 = nullptr, *Separator4 = nullptr;
    // Row captions of the grid and the band headings above it.
    FormLabel *StaticText1 = nullptr, *StaticText2 = nullptr, *StaticText3 = nullptr, *StaticText4 = nullptr,
              *StaticText5 = nullptr, *StaticText6 = nullptr, *StaticText7 = nullptr, *StaticText8 = nullptr;
    FormLabel *StaticText9 = nullptr, *StaticText10 = nullptr, *StaticText11 = nullptr,
              *StaticText12 = nullptr, *StaticText13 = nullptr, *StaticText14 = nullptr,
              *StaticText15 = nullptr, *StaticText16 = nullptr, *StaticText17 = nullptr,
              *StaticText18 = nullptr, *StaticText19 = nullptr, *StaticText20 = nullptr,
              *StaticText21 = nullptr;
    // The grid: label 4 x column + row (column 0 all bands, 1..12 160m..70cm; row 0 all classes,
    // 1 CW, 2 Digi, 3 Phone).
    ControlArray<FormLabel> Staticwkd{QStringLiteral("Staticwkd")};
    ControlArray<FormLabel> Staticcfm{QStringLiteral("Staticcfm")};
    // Award captions and values.
    FormLabel *StaticText24 = nullptr, *StaticText25 = nullptr, *StaticText241 = nullptr,
              *StaticText251 = nullptr, *StaticText26 = nullptr, *StaticText27 = nullptr,
              *StaticText261 = nullptr, *StaticText271 = nullptr, *StaticText28 = nullptr,
              *StaticText29 = nullptr, *StaticText281 = nullptr, *StaticText291 = nullptr;
    FormLabel *StaticFBW = nullptr, *StaticFBC = nullptr, *StaticSBW = nullptr, *StaticSBC = nullptr,
              *StaticNBW = nullptr, *StaticNBC = nullptr, *StaticTBW = nullptr, *StaticTBC = nullptr,
              *StaticWARCW = nullptr, *StaticWARCC = nullptr, *StaticSlotWkd = nullptr,
              *StaticSlotCfd = nullptr;
    QLineEdit *EditHead11 = nullptr, *EditHead1 = nullptr, *EditTotal = nullptr;
    StatisticsList* ListDXList = nullptr;
    QComboBox* PopQSL = nullptr;
    QPushButton* PushSave = nullptr;

    FormBuilder* form() const { return form_; }
    // The award value labels in the order of the summary file.
    std::array<FormLabel*, 12> AwardFields() const;

    // ---- Handlers --------------------------------------------------------------------------------
    // Rebuilds the list and every count label from the country table, the status cache and the
    // rule that PopQSL shows.
    void Count();
    void Event_Open();
    void EditTotal_Open();
    void PopQSL_Open();
    void PopQSL_Change();
    bool ListDXList_CellBackgroundPaint(QPainter& g, const QRect& area, int row);
    // Type-ahead: scrolls to the first row whose text in the sort column begins with the typed
    // character or a later one (letter case ignored). Always false: the key is not consumed.
    bool Event_KeyDown(const QString& key);
    // Writes "DXCC-Summary.txt" where the user chooses and shows it in the file manager.
    void PushSave_Action();

    // MenuTarget

    // The summary file's text for what the window shows now, at `utc`.
    QString SummaryText(const QDateTime& utc) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildForm();
    FormBuilder* form_ = nullptr;
};
