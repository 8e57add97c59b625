#pragma once

#include "common/ui/ToolWindow.h"
#include "logbook/app/SingleWindow.h"

#include <QImage>
#include <QMainWindow>

class FormBuilder;
class FormList;
class MediaPlayerView;
class QLabel;
class QPushButton;
class QTextEdit;
class SmartSplitter;

// The media window: the attachments of the log (or of one call) in a list below three viewers that
// share one place above the splitter bar, the picture, the movie and sound player and the text.
// The operator corrects an attachment's call sign and name in place, saves one to a file, copies
// a text or the shown picture, and deletes attachments.
class WinMedia final : public ToolWindow<WinMedia>, public SingleWindow<WinMedia> {
    Q_OBJECT
public:
    enum Col { ColId = 0, ColCall, ColType, ColName, ColDate };

    explicit WinMedia(QWidget* parent = nullptr);
    ~WinMedia() override;

    // The movie player given a dropped movie's bytes (`name` its file's name); opens the window
    // when it is closed.
    static void PlayMovie(const QByteArray& bytes, const QString& name);

    FormList* ListTable = nullptr;
    SmartSplitter* SmartSplitter1 = nullptr;
    QLabel* ImagePicture = nullptr;
    MediaPlayerView* MoviePlayer1 = nullptr;
    QTextEdit* TextOut = nullptr;
    QPushButton *PushDelete = nullptr, *PushSave = nullptr, *PushCopy = nullptr;

    // The full-size picture last shown.
    QImage pic;

    void Open();
    void ShowData(int row);
    void DrawPicture();

    void ListTable_Change();
    void ListTable_DoubleClick();
    void ListTable_CellAction(int row, int column);
    void PushDelete_Action();
    void PushSave_Action();
    void PushCopy_Action();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    void SmartSplitter1_Open();
    void Event_Resized();
    QList<int> selectedRows() const;
    qint64 idOf(int row) const;

    FormBuilder* form_ = nullptr;
    bool opened_ = false;
};
