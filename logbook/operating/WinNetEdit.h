#pragma once

#include <QDialog>

class FormList;
class QLineEdit;
class QPushButton;

// The net editor: the nets of the net file, a field for the name of a new one, Add and Delete.
// Every change is written to the file at once; the editor keeps nothing of its own and reads the
// list from the file each time it opens.
class WinNetEdit final : public QDialog {
    Q_OBJECT
public:
    explicit WinNetEdit(QWidget* parent = nullptr);

    FormList* ListNets = nullptr;
    QPushButton *PushClose = nullptr, *PushAdd = nullptr, *PushDelete = nullptr;
    QLineEdit* TextNet = nullptr;

    void Event_Open();
    void SearchForNets();
    void MakeDB(const QString& name);

    void ListNets_Change();
    void TextNet_TextChange();
    void PushAdd_Action();
    void PushDelete_Action();
    void PushClose_Action();
};
