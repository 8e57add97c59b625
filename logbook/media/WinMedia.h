#pragma once

#include "common/ui/ToolWindow.h"
#include "logbook/app/SingleWindow.h"

#include <QImage>
#include <QMainWindow>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

namespace DBModul {
enum class MediaRead;
}

class FormBuilder;
class FormList;
class MediaPlayerView;
class OwnedThread;
class PrivateCopy;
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

    // The movie player given a dropped movie (the program's private copy of it, kept while the
    // player has it); opens the window when it is closed.
    static void PlayMovie(std::shared_ptr<const PrivateCopy> copy);

    FormList* ListTable = nullptr;
    SmartSplitter* SmartSplitter1 = nullptr;
    QLabel* ImagePicture = nullptr;
    MediaPlayerView* MoviePlayer1 = nullptr;
    QTextEdit* TextOut = nullptr;
    QPushButton *PushDelete = nullptr, *PushSave = nullptr, *PushCopy = nullptr;

    // The picture last shown, at most at its screen's size (a larger one was read reduced).
    QImage pic;

    // Tests: called where a stored picture's decode begins (true) and where it has ended (false),
    // on the thread that decodes it.
    std::function<void(bool begins)> pictureDecodeObserver;

    void Open();
    // After the list is filled again (an attachment stored or deleted elsewhere).
    void Listed();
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
    // The title tells while the log gives back what a delete freed.
    void showCompaction();
    // A sound or movie to play: its content copied out of the log off the window's thread, then
    // handed to the player, unless another attachment was shown meanwhile.
    void playStored(qint64 id);
    void showingOther();
    // The attachment the viewers show, gone from the log (deleted here or elsewhere):
    // its movie or sound stops and nothing of it stays in sight.
    void shownGone();
    // A stored picture to show: read at most at the screen's size and decoded off the window's
    // thread, whatever its header tells (one decode at a time, the last selection winning), unless
    // another attachment is shown meanwhile; then drawn, or the viewer says why it cannot be.
    void showStoredPicture(qint64 id);
    // A drawing's decode (`read`), on a thread of its own: a draw has no steps to stop at and may
    // take long, so the next selection is never behind it. One still drawing when another
    // attachment is shown is left to end on its own and its picture dropped; kMostDrawings may draw
    // at once.
    static constexpr int kMostDrawings = 3;
    void drawStored(std::function<QImage(QString* why)> read);
    void pictureRead(const QImage& image, const QString& why = {});
    // Save to File and the PDF viewer's copy: the content written out off the window's thread, one
    // after the other; `done` gets the outcome and what `work` put in its text (a file's name).
    using ExportWork =
        std::function<DBModul::MediaRead(const std::atomic<bool>& stop, QString& out, QString& why)>;
    using ExportDone = std::function<void(DBModul::MediaRead read, const QString& out, const QString& why)>;
    void exportStored(ExportWork work, ExportDone done);
    void nextExport();

    FormBuilder* form_ = nullptr;
    bool opened_ = false;
    // Counts what the viewers were given: a copy made for an earlier one is not played.
    int showing_ = 0;
    // The attachment the viewers show (-1: none).
    qint64 shownId_ = -1;
    std::deque<std::pair<ExportWork, ExportDone>> exports_;
    // Last: they end (within their bound) while what they hand to is still there. A save cut off
    // leaves the file it would have replaced as it was. The copier reads what the viewers show,
    // one attachment at a time, the last one selected winning.
    std::unique_ptr<OwnedThread> copier_, exporter_;
    // The drawing under way, its thread's end never waited for.
    std::unique_ptr<OwnedThread> drawer_;
};
