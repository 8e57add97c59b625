#pragma once

// The K3 panel: an on-screen front panel of the Elecraft K3 or KX3 on transceiver 1. It shows the
// widget-free K3 panel model (every text, visibility, colour and pressed state the radio's replies
// set) and sends Elecraft command texts for its buttons, labels, lists and shortcut keys through
// one funnel, K3Write, to transceiver 1. It never reads a reply itself. Its memory pad keeps
// stored radio states in a settings file of its own.

#include "common/ui/ControlArray.h"
#include "common/ui/ToolWindow.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>

class FormBuilder;
class FormLabel;
class FormList;
class FormTabPanel;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class RadioBevel;
class K3PanelModel;

class WinK3 : public ToolWindow<WinK3> {
public:
    static constexpr int kWidth = 881, kHeight = 462;
    static constexpr int kMinWidth = 440, kMinHeight = 185, kMaxWidth = 890, kMaxHeight = 475;
    // The shortest poll period: "YaesuPollTime" 0 would send thirteen commands each loop turn.
    static constexpr int kMinPollMs = 100;
    // The memory pad's own settings file, in the settings folder.
    static QString MemoryPadFile();

    // The panel while it is open, else nullptr.
    static WinK3* IfOpen();
    // Opens the panel when it is closed, else brings it to the front.
    static WinK3& Open();
    // Closes an open panel as the operator does (its settings and memory pad are stored).
    static void CloseIfOpen();
    // Forgets the panel without storing anything (the application object goes, a test ends).
    static void reset();
    ~WinK3() override;

    // ---- Window properties ---------------------------------------------------------------------
    int TimerPeriod = 0;
    std::array<QString, 13> TxMacro;
    std::array<int, 13> ShortCut{};
    // The three cross-mode macros live in the panel model, where the reply handling finds them.
    std::array<QString, 4>& TxModeMacro;
    bool AutoActivate = false;
    int BandRegister = 0;
    QString LastMode;
    double LastQRG = 0;
    int LastIndex = 0;

    // ---- Controls --------------------------------------------------------------------------------
    ControlArray<FormLabel> StaticText1{QStringLiteral("StaticText1")};
    ControlArray<RadioBevel> BevelMem{QStringLiteral("BevelMem")};
    ControlArray<RadioBevel> BevelBand{QStringLiteral("BevelBand")};
    ControlArray<QToolButton> BevelTXMcr{QStringLiteral("BevelTXMcr")};
    FormLabel *StaticVFOA = nullptr, *StaticVFOB = nullptr, *StaticNB = nullptr, *StaticLineOut = nullptr,
              *StaticTuningPwr = nullptr, *StaticFSKPolarity = nullptr;
    QLineEdit *TextVFOA = nullptr, *TextVFOB = nullptr;
    QToolButton *BevelExit = nullptr, *BevelLockA = nullptr, *BevelUnlockA = nullptr, *BevelPre = nullptr,
                *BevelAtt = nullptr, *BevelLockB = nullptr, *BevelUnlockB = nullptr, *BevelPreB = nullptr,
                *BevelAttB = nullptr, *BevelLink = nullptr, *BevelSplit = nullptr, *BevelAisB = nullptr,
                *BevelAB = nullptr, *BevelSub = nullptr, *BevelDiversity = nullptr, *BevelBank1 = nullptr,
                *BevelBank2 = nullptr;
    RadioBevel *BevelModeCW = nullptr, *BevelModeAFSK = nullptr, *BevelModeFSK = nullptr, *BevelModeSSB = nullptr;
    QComboBox* PopSound = nullptr;
    QTimer *TimerK3 = nullptr, *TimerSM = nullptr;
    QGroupBox *GroupK3 = nullptr, *GroupKX3 = nullptr;
    QPushButton *PushAbort = nullptr, *PushAbort1 = nullptr, *PushEditMacro = nullptr, *PushAdd = nullptr,
                *PushDelete = nullptr, *PushAdd2 = nullptr, *PushDelete2 = nullptr;
    FormTabPanel* TabPanel1 = nullptr;
    FormList *ListMem = nullptr, *ListMemFixed = nullptr;

    // The control of a design name (and array index), or nullptr.
    QWidget* control(const QString& name, int index = -1) const;

    // ---- Operations ------------------------------------------------------------------------------
    // Every command of the panel: to transceiver 1 only while it is of the Elecraft K2/K3 type.
    void K3Write(const QByteArray& text);
    // VFO B of transceiver 1 ("FB" and eleven digits of hertz) whatever its type; a frequency
    // outside every band is not sent.
    void SetVFOB(double kHz);
    // After a VFO A report: `previousButton` is the band button drawn pressed before it (0 to 10,
    // 12 for none).
    void VFOAChanged(int previousButton);
    void KX3LayoutChange();
    void WinInit();

    // ---- Handlers --------------------------------------------------------------------------------
    bool Event_KeyDown(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
    void Event_MouseEnter();
    void Event_EnableMenuItems();
    void TimerK3_Action();
    void TimerSM_Action();
    void StaticText1_MouseDown(int index);
    void StaticMenuLabel_MouseDown(int menu);
    void BevelExit_Action();
    void StaticVFO_MouseDown(int vfo);
    bool TextVFO_KeyDown(int vfo, const QString& key);
    void TextVFO_LostFocus(int vfo);
    void ToggleButton_Action(const QString& name);
    void PopSound_Change();
    void BevelBand_ShortPush(int index);
    void BevelBand_LongPush(int index);
    void BevelSplit_Action();
    void BevelAisB_Action();
    void BevelAB_Action();
    void BevelSub_Action();
    void BevelDiversity_Action();
    void BevelMode_Push(const QString& name, bool longPush);
    void BevelBank_Action(int bank);
    void BevelMem_Push(int index, bool longPush);
    void PushAbort_Action();
    void BevelTXMcr_Action(int index);
    void PushEditMacro_Action();
    // Memory pad.
    void PushAdd_Action();
    void PushAdd2_Action();
    void PushDelete_Action();
    void PushDelete2_Action();
    void ListMem_Recall(FormList* list);
    void ListMem_Change(FormList* list);
    void TabPanel1_MouseExit();
    // Sorts a memory-pad list by a heading: the frequency columns by number, the others as text.
    void SortList(FormList* list, int column);

    // The Quick and Fixed entries of the panel's present state: visible cells and recall command.
    QStringList QuickEntry() const;
    QStringList FixedEntry() const;
    QByteArray VfoARecall(double* hz, QString* modeCell) const;

    void enableMenuItems() override { Event_EnableMenuItems(); }

protected:
    void closeEvent(QCloseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    WinK3();
    void Build();
    void BindHandlers();
    void Event_Open();
    void Event_Close();
    // The panel's own keys (Escape, shortcuts, F1 to F4) as `receiver` got them; true when taken.
    bool PanelKey(QWidget* receiver, QKeyEvent* k);
    // Shows one item of the panel model, or every item.
    void ShowItem(const QString& name);
    void ShowModel();
    void LoadMemoryPad();
    void SaveMemoryPad();
    void InsertEntry(FormList* list, int row, const QStringList& cells);
    // A label's number with its points, commas and apostrophes dropped (hertz for a VFO label).
    double LabelNumber(const QString& name) const;
    QString ModelText(const QString& name) const;
    bool ModelPressed(const QString& name) const;

    K3PanelModel& model_;
    FormBuilder* form_ = nullptr;
    QWidget* content_ = nullptr;
    bool opened_ = false;
    // Macros sent by shortcut keys so far.
    int macrosSent_ = 0;
    // The VFO entries (0 A, 1 B) between their opening and their commit or cancel.
    std::array<bool, 2> entryOpen_{};
    // The heading each memory-pad list was last sorted by, and whether descending.
    std::array<int, 2> sortedBy_{-1, -1};
    std::array<bool, 2> descending_{};
};
