#pragma once

// The colour-scheme editor: a preview of the logbook's typical controls beside 30 swatches (one per
// colour of the scheme) and two border-width pop-ups. The swatches' fills and the pop-ups' rows are
// the working scheme; Save makes it the scheme in force and stores it, Default and Reset replace it.
// One window at most, opened through the Windows registry ("WinColors").

#include "common/ui/ToolWindow.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>

#include <array>

class FormBuilder;
class plist;
class plistDict;
class FormList;
class FramedPanel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class WinColors final : public ToolWindow<WinColors> {
public:
    // The one window, created and opened when there is none; shown and brought to the front.
    static WinColors& Show();
    static WinColors* IfOpen();
    ~WinColors() override;

    static constexpr int kSwatches = 30;
    // The swatch index of a slot's key, and the key of a swatch.
    static int swatchOf(const QString& key);

    // ---- Working values -------------------------------------------------------------------------
    QColor swatch(int index) const;
    void setSwatch(int index, const QColor& colour);
    // The sample list's row colours: rows 0, 2, 4 ... and rows 1, 3, 5 ... .
    QColor LBColour1, LBColour2;

    // ---- Handlers ---------------------------------------------------------------------------------
    void Rect_Open(int index);
    // A press on a swatch: the colour picker, then the slot's part of the preview.
    bool Rect_MouseDown(int index);
    void PopBorderRect_Change();
    void PopBorderBox_Change();
    void PushDefault_Action();
    void PushReset_Action();
    void PushButton1_Action();
    void PushSave_Action();
    void PushSaveAs_Action();
    // The scheme files of the Colours folder after the title row, and loading the one chosen.
    void PopLoad_Open();
    void PopLoad_Change();
    // A property list that carries the scheme files' mark.
    static bool CheckColourFile(const QString& file);
    // The 32 values of a scheme as the editor takes them from a file: every swatch's colour (its
    // slot's default for a missing key) and the two border widths as the pop-ups' rows (0 to 6,
    // 2 when missing).
    struct SchemeValues {
        std::array<QColor, kSwatches> colours{};
        int rectBorderWidth = 2;
        int infoBoxBorderWidth = 2;
        bool operator==(const SchemeValues&) const = default;
    };
    static SchemeValues ReadScheme(plistDict& root);
    // The 32 keys into `file`'s root (not the mark), whatever types the file held under them.
    static void WriteScheme(plist& file, const SchemeValues& values);
    // "Save as" into `file`: a property list there keeps its other keys, the mark and the 32
    // values take theirs. False, with the reason in `error`, when the file could not be written
    // (one that holds no settings is never written over).
    static bool SaveSchemeFile(const QString& file, const SchemeValues& values, QString* error = nullptr);
    // The scheme in force.
    static SchemeValues AppScheme();
    // $XDG_DATA_HOME/Talvor/Colours; read, never created.
    static QString coloursFolder();
    // The whole preview from the swatches.
    void SetAllColours();
    // Appends `text` to the cluster sample in `colour` (black: the scheme's cluster text colour).
    void AddText(const QString& text, const QColor& colour);
    // The eight lines of the cluster sample.
    void BuildClusterSample();

    // ---- Controls ---------------------------------------------------------------------------------
    std::array<FramedPanel*, kSwatches> Rect{};
    std::array<QLabel*, 32> StaticText1{}; // 1 to 31
    std::array<QLabel*, 4> StaticRect{};
    std::array<QLineEdit*, 4> EditRect{};
    FramedPanel *Rectangle1 = nullptr, *Rectangle2 = nullptr, *RectHTML = nullptr;
    QLabel *StaticRow1 = nullptr, *StaticRow11 = nullptr, *StaticRow2 = nullptr, *StaticRow3 = nullptr,
           *StaticRow4 = nullptr, *StaticLogging = nullptr, *StaticSearch = nullptr;
    QComboBox *PopBorderRect = nullptr, *PopBorderBox = nullptr, *PopLoad = nullptr;
    FormList* Listbox1 = nullptr;
    QTextEdit* TextCluster = nullptr;
    QPushButton *PushDefault = nullptr, *PushReset = nullptr, *PushButton1 = nullptr, *PushSaveAs = nullptr,
                *PushSave = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    WinColors();
    void buildForm();
    void Event_Open();
    // The slot's own part of the preview after a pick.
    void applySwatch(int index);
    // The working scheme into the scheme in force.
    void copyIntoApp();
    // The scheme in force's 32 keys into `file`, saved; a failed write is told.
    static void writeScheme(plist& file);
    void setStatusCell(int index);
    void repaintList();
    FormBuilder* form_ = nullptr;
};
