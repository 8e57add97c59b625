#pragma once

#include "common/records/ExCall.h"
#include "common/records/QSO.h"
#include "common/ui/FormControls.h"
#include "common/ui/ToolWindow.h"
#include "logbook/db/DBModul_Search.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CountryList;
class FormBuilder;
class OwnedThread;
class ResultListView;
namespace Imports {
class ExportRun;
class Rows;
struct Source;
} // namespace Imports

// The log search window: a QSO search and a DXCC search on the two pages of a tab panel, the full
// and the selected country lists, and the result list of QSOs with its commands. One instance at a
// time (Open()); Hide keeps it, closing ends it.
class WinSearch final : public ToolWindow<WinSearch> {
    Q_OBJECT
public:
    // The window, created and opened when there is none; shown and in front.
    static WinSearch* Open();
    // The window while it exists (shown or hidden), else nullptr.
    static WinSearch* instance();

    ~WinSearch() override;

    // ---- Properties ---------------------------------------------------------------------------------
    QString DXCCQueryString;
    DBModul::Values DXCCQueryValues;
    QString LastQuery;
    // The custom search's condition runs here, off the window's thread: the window's end and a quit
    // stop it and wait for it at most kCustomSearchEndMs.
    static constexpr int kCustomSearchEndMs = 2000;
    OwnedThread& CustomSearch() { return *customSearch_; }
    std::array<bool, 33> ToSave{};
    bool SaveAsCSV = false;

    // ---- Controls -----------------------------------------------------------------------------------
    FormTabPanel* TabPanel1 = nullptr;
    // Page "QSOs"
    QComboBox *PopMode2 = nullptr, *PopBand2 = nullptr, *PopContinent2 = nullptr, *PopSearchQSO = nullptr,
              *PopCall = nullptr, *PopPower2 = nullptr, *PopExCalls2 = nullptr;
    FormLabel *StaticText11 = nullptr, *StaticText12 = nullptr, *StaticDateFormat12 = nullptr,
              *StaticDateFormat22 = nullptr, *StaticText13 = nullptr, *StaticText14 = nullptr,
              *StaticText15 = nullptr, *StaticText16 = nullptr;
    QLineEdit *EditFromDate2 = nullptr, *EditToDate2 = nullptr, *EditCall = nullptr;
    QPushButton* PushSearch2 = nullptr;
    // Page "DXCCs"
    QComboBox *PopSearchfor = nullptr, *PopMode = nullptr, *PopBand = nullptr, *PopContinent = nullptr,
              *PopQSL = nullptr, *PopPower = nullptr, *PopExCall = nullptr;
    FormLabel *StaticText3 = nullptr, *StaticText4 = nullptr, *StaticText5 = nullptr, *StaticText6 = nullptr,
              *StaticText7 = nullptr, *StaticDateFormat1 = nullptr, *StaticDateFormat2 = nullptr,
              *StaticText9 = nullptr, *StaticText10 = nullptr, *StaticText17 = nullptr;
    QLineEdit *EditFromDate = nullptr, *EditToDate = nullptr;
    QPushButton *PushSearch = nullptr, *PushShowQSO = nullptr;
    // Outside the tab panel
    CountryList *ListAllDXCC = nullptr, *ListSelDXCC = nullptr;
    FormLabel *StaticText1 = nullptr, *StaticText2 = nullptr, *Static1 = nullptr, *Static2 = nullptr,
              *Static3 = nullptr;
    QPushButton *PushDeselectall = nullptr, *PushSave = nullptr, *PushSQL = nullptr, *PushRemoveQSOs = nullptr;
    QComboBox* PopOut = nullptr;
    ResultListView* ListLog = nullptr;

    // ---- Window (frame) -----------------------------------------------------------------------------
    void Event_Open();
    void Event_Close();
    void TabPanel1_Change();
    void Event_EnableMenuItems();
    bool Event_MouseDown(int x, int y);
    bool _WindowsClose_Action();
    bool _WindowsHide_Action();

    // MenuTarget
    static void LinkMenus();
    void enableMenuItems() override { Event_EnableMenuItems(); }

    // ---- Result list --------------------------------------------------------------------------------
    void ListLog_Open();
    // The column menu's items (heading, checked) after deselecting every row.
    QList<std::pair<QString, bool>> ListLog_ConstructContextualMenu();
    bool ListLog_ContextualMenuAction(const QString& item, bool checked);
    void PushRemoveQSOs_Action();
    void PushSQL_Action();
    // Replaces the list's rows and shows their count in Static3.
    void ShowResult(DBModul::ResultRows rows);
    void ShowCount();
    // The count now, or once the rest of the result's ids came in.
    void ShowCountOfWhole();
    // What a search's own pass over a large result's ids may take before the list shows the rows
    // read so far and the rest is read off the window's thread (30 ms; tests change it).
    static int& FirstRowsMs();

    // ---- DXCC search --------------------------------------------------------------------------------
    void PushSearch_Action();
    void PopSearchfor_Change();
    void DisableShowQSO();
    void DateField_TextChange(QLineEdit* field);
    DBModul::SearchFilter DXCCFilter() const;

    // ---- QSO search ---------------------------------------------------------------------------------
    void PushSearch2_Action();
    DBModul::QSOSearch QSOFilter() const;
    void PopExCalls_Open(QComboBox* pop);
    void PopExCalls_Change(QComboBox* pop, QLineEdit* from, QLineEdit* to);

    // ---- Country lists ------------------------------------------------------------------------------
    void ListAllDXCC_Open();
    bool CountryList_KeyDown(CountryList* list, const QString& key);
    void ListAllDXCC_DoubleClick();
    void ListSelDXCC_DoubleClick();
    void PushDeselectall_Action();
    void PushShowQSO_Action();
    QStringList SelectedCountries() const;

    // ---- Send again ---------------------------------------------------------------------------------
    bool _QSLSendPaperQSLagn_Action() { return SendAgain(DBModul::SendAgainKind::Paper); }
    bool _QSLSendeQSLagn_Action() { return SendAgain(DBModul::SendAgainKind::eQSL); }
    bool _QSLSendLotWQSlagn_Action() { return SendAgain(DBModul::SendAgainKind::LotW); }
    bool SendAgain(DBModul::SendAgainKind kind);

    // ---- Export -------------------------------------------------------------------------------------
    // Save: the country list on the page "DXCCs", the result list on the page "QSOs", by PopOut.
    void PushSave_Action();
    // The result list's chosen columns (ToSave, SaveAsCSV) to a file the operator names / to the
    // clipboard; the column chooser runs them.
    void SaveToText();
    void SaveToClipboard();
    // An export runs (off the window's thread); a second one is refused meanwhile.
    bool Exporting() const;

    // The main window's log list refresh after a send-again command; tests replace it.
    static std::function<void()>& LogQueryHook();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    WinSearch();
    void buildForm();
    void bindHandlers();
    // The display date of a `datetime` text's date part.
    static QString displayDate(const QString& sqlDate);
    static bool isValidDate(const QString& text);
    QString dateTime(const QLineEdit* field, const char* time) const;
    void SaveCountryList(int target, const QDateTime& now);
    void ExportToLogFile(QSO& q);
    void ExportToADIF();
    void ExportToSOTA();
    // Runs `write` (into `path`) off the window's thread on the rows of `source`; once it has
    // written, `written` runs on the window's thread (by default the file manager shows the file),
    // and a failure is reported with the path.
    using Write = std::function<bool(Imports::Rows& rows, QString* error)>;
    using Written = std::function<void(const QString& path)>;
    void exportFile(const QString& path, Imports::Source source, Write write, Written written = {});

    QWidget* content_ = nullptr;
    FormBuilder* form_ = nullptr;
    std::vector<ExCall> ExCalls;
    bool closing_ = false;
    bool opened_ = false; // the opening found a log
    // The export under way, the program's (it outlives the window); gone once it has ended.
    QPointer<Imports::ExportRun> export_;
    std::unique_ptr<OwnedThread> customSearch_; // last: it ends before the members above go
};
