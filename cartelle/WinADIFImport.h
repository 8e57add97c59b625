#pragma once

#include "cartelle/EditorList.h"
#include "common/ui/FormControls.h"

#include <QDialog>
#include <QProgressBar>
#include <QPushButton>

namespace cartelle {

class WinMain;

// One full-call exception being built from the ticked rows of an ADIF import.
struct FullCallEntry {
    QString callsign;
    QString fromdate;
    QString todate;
    QString dxcc;
};

// The ADIF import: lists the QSOs of a log whose logged entity differs from the editor's own
// resolution, and turns the rows the operator keeps ticked into dated full-call rows of the main
// window. The read runs in slices; Escape, Ctrl+. and closing the window cancel it.
class WinADIFImport : public QDialog {
    Q_OBJECT
public:
    explicit WinADIFImport(WinMain& main, QWidget* parent = nullptr);

    EditorList* ListOut = nullptr;
    FormLabel *StaticCancel = nullptr, *StaticCount = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton *PushCancel = nullptr, *PushOkay = nullptr;

    QString inn;
    qint32 maxQSO = 0;

    // Chooses the file and counts its records.
    void Event_Open();
    // Reads the file chosen in Event_Open from `path` (the file dialog's answer).
    void LoadFile(const QString& path);
    void PushOkay_Action();
    void PushCancel_Action();
    void DoIt();
    void Write();
    bool running() const { return Running; }

    // The text of a file: UTF-8 when it is valid UTF-8, else Latin-1.
    static QString DecodeText(const QByteArray& bytes);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    WinMain& main_;
    bool UserCancel = false;
    bool Running = false;
    bool closeAfterRun_ = false;
};

} // namespace cartelle
