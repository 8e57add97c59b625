#pragma once

#include "cartelle/EditorList.h"
#include "common/ui/FormControls.h"
#include "common/ui/MenuTarget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

class FormBuilder;
class plist;
class LocalLink;
class HttpSocket;
class QUrl;

namespace cartelle {

class App;
struct CountryLists;
class WinADIFImport;
class WinHTML;

// The editor's main window: the four tables of the country data file (countries, prefixes, full
// calls, areas) as the working copy the operator edits and saves, the DX-call download and upload
// pages, the reload buttons of the two local links, and the save. Its parts by topic: the form
// (WinMain_Form.cpp), opening and closing (WinMain_Frame.cpp), the table pages
// (WinMain_Tables.cpp), saving (WinMain_Save.cpp), positions (WinMain_Positions.cpp), the DX-call
// exchange (WinMain_Exchange.cpp) and the local links (WinMain_Links.cpp).
class WinMain : public QMainWindow, public MenuTarget {
    Q_OBJECT
public:
    // Builds the window and loads the four table lists from the country data file.
    explicit WinMain(App& app, QWidget* parent = nullptr);
    ~WinMain() override;

    App& app;

    // State (defaults before the controls are made).
    QString filename = QStringLiteral("DXCC.rsd");
    QStringList template_;
    QList<qint32> IgnoreDownloadIdx;

    // Controls, in creation order.
    FormTabPanel* TabPanel1 = nullptr;
    EditorList* ListDXCC = nullptr;
    EditorList* ListPrefix = nullptr;
    QPushButton *PushDeletePre = nullptr, *PushAddPre = nullptr, *PushDeleteDXCC = nullptr, *PushAddDXCC = nullptr;
    EditorList* ListCalls = nullptr;
    QPushButton *PushDeleteCall = nullptr, *PushAddCall = nullptr;
    FormLabel *StaticDXCC = nullptr, *StaticPrefix = nullptr, *StaticCalls = nullptr;
    EditorList* ListArea = nullptr;
    QPushButton *PushDeleteArea = nullptr, *PushAddArea = nullptr, *PushShowInGE1 = nullptr,
                *PushSetFromGE1 = nullptr;
    FormLabel* StaticText1 = nullptr;
    QPushButton *PushShowInGE2 = nullptr, *PushSetFromGE2 = nullptr;
    FormLabel* StaticText2 = nullptr;
    EditorList* ListCallsDL = nullptr;
    ListModel* ListCallsDLOrg = nullptr; // the store of the whole download, never shown
    FormLabel* StaticCallsDL = nullptr;
    EditorList* ListCallsUL = nullptr;
    FormLabel *StaticCallsUL = nullptr, *StaticCallsULStatus = nullptr;
    QLineEdit* TextCall = nullptr;
    FormLabel* StaticText3 = nullptr;
    QPushButton *PushUpload = nullptr, *PushDownload = nullptr;
    QCheckBox* CheckAutoDL = nullptr;
    QPushButton *PushImport = nullptr, *PushSave = nullptr, *PushRelodLog = nullptr, *PushRelodPindral = nullptr;
    LocalLink *IPCTalvor = nullptr, *IPCPindral = nullptr;
    FormLabel* StaticStatus = nullptr;
    FormBuilder* Form = nullptr;

    // Frame. The stored title and bounds are restored before the window is first shown: on a
    // shown window the window manager has not framed yet, a move places the contents, not the
    // frame, at the stored corner, and the window would climb by its title bar at every start.
    void RestoreBounds();
    void Event_Open();
    bool Event_CancelClose();
    void Event_Close();
    bool _FileImportfromADIF_Action();
    void TabPanel1_Change();
    void ShowInGoogleEarth(double latitude, double longitude);
    bool menuAction(const QString& name, int index) override;
    bool hasMenuHandler(const QString& name) const override;
    QPointer<WinADIFImport> adifImport;
    // Tests and a second copy of the program point the links elsewhere.
    void SetLinkPaths(const QString& talvor, const QString& pindral);

    // The table pages.
    void ListDXCC_Open();
    void ListPrefix_Open();
    void ListCalls_Open();
    void ListArea_Open();
    void ListDXCC_CellAction(int row, int column);
    void ListPrefix_CellAction(int row, int column);
    void ListCalls_CellAction(int row, int column);
    void ListArea_CellAction(int row, int column);
    void ListDXCC_Change();
    void ListPrefix_Change();
    void ListCalls_Change();
    void ListArea_Change();
    void PushAddDXCC_Action();
    void PushDeleteDXCC_Action();
    void PushAddPre_Action();
    void PushDeletePre_Action();
    void PushAddCall_Action();
    void PushDeleteCall_Action();
    void PushAddArea_Action();
    void PushDeleteArea_Action();
    // "340 entries".
    static QString CountLabel(int rows);

    // Saving.
    void PushSave_Action();
    // What the operator is typing in a cell whose editor is still open goes into its list, as the
    // editor's Return puts it there: an edit of the lists like any other.
    void CommitOpenEditors();
    // At a quit signal, with nobody there to answer whether to quit: the unsaved lists go into a
    // new file beside the data file (never over it), which is named on standard error and in the
    // log. False when that copy could not be written (said the same way).
    bool KeepUnsavedCopy();
    // At the start: the copies an earlier quit kept that the operator has not been told of yet are
    // named in a notice, once each; `prefs` (the editor's settings) remembers which were told.
    void TellOfUnsavedCopies(plist& prefs);
    CountryLists Lists();
    QString DataFilePath() const;
    // The row the area page adds to an empty list is no area of the file: while the operator has
    // not edited it, a save neither checks nor writes it. Drop removes it (true when it was there),
    // Restore puts it back into an empty list.
    bool DropAreaPlaceholder();
    void RestoreAreaPlaceholder();

    // Positions in the globe view.
    void PushShowInGE1_Action();
    void PushSetFromGE1_Action();
    void PushShowInGE2_Action();
    void PushSetFromGE2_Action();

    // The DX-call exchange.
    void PushDownload_Action();
    void PushUpload_Action();
    void PushImport_Action();
    void HTTPDownload_PageReceived(int status, const QString& content, const QString& failure = {});
    void HTTPUpload_Connected();
    void HTTPUpload_PageReceived(int status, const QString& content, const QString& failure = {});
    // The exchange's two requests, each on its own socket over the form's socket control (made at
    // the first use): a list of some thousand short lines down, a one-line answer to an upload.
    HttpSocket& DownloadSocket();
    HttpSocket& UploadSocket();
    void InitDlList();
    void InitUlList();
    // The service's address for `path` from the setting "DXCallListHost"; empty while unset.
    QString ServiceUrl(const char* path) const;
    QString DXCallListHost;
    QPointer<WinHTML> html;

    // The local links.
    void PushRelodLog_Action();
    void PushRelodPindral_Action();
    void IPCTalvor_Connected();
    void IPCPindral_Connected();
    void IPCTalvor_Error();
    void IPCPindral_Error();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void BindHandlers();
    // The list load of the table pages; false when the list stays without rows from the file.
    bool LoadList(EditorList* list, const char* table, int fields, int privateColumn = -1);
    void CellEditRule(ListModel& list, int row, int column);
    bool AskRemove(const QString& what);
    bool RemoveSelectedRow(EditorList* list, int nameColumn);
    void ShowPosition(EditorList* list, int column);
    void SetPosition(EditorList* list, int column);
    // The words of a request that got no whole answer, naming the service.
    static QString FailureWords(const HttpSocket& socket, const QUrl& url);

    QPersistentModelIndex areaPlaceholder_;
    bool databaseReported_ = false;
    bool saving_ = false;
    HttpSocket *downloadSocket_ = nullptr, *uploadSocket_ = nullptr;
};

} // namespace cartelle
