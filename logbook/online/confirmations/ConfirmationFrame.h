#pragma once

#include "common/ui/ToolWindow.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class OwnedThread;
class QCheckBox;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// What the confirmation windows (LoTW report, eQSL inbox, paper QSL) share: the open-log check and
// their stored bounds and check box, the Window menu, and the long import run in slices on the
// window's timer. While the slices run, the log is marked busy for others (`App.DoNotUseDB`), the
// window's buttons and list are off and the cluster terminals hold back what arrives; at the end
// the terminals read what waits.
class ConfirmationFrame : public ToolWindow<ConfirmationFrame> {
    Q_OBJECT
public:
    // `boundsKey`: the window's bounds in the settings file; `hideCloses`: the Window menu's Hide
    // closes the window (the import windows) instead of hiding it.
    ConfirmationFrame(const QString& boundsKey, bool hideCloses, QWidget* parent = nullptr);
    ~ConfirmationFrame() override;

    bool menu_WindowsHide_Action();

    // Whether a file given to the window or a text it received is being read and cut into its
    // records, or the slices of an import are running.
    bool importing() const { return running_ || reading(); }
    // Whether a file given to the window or a text it received is being read and cut into its
    // records off the window's thread (or waits for an earlier one's).
    bool reading() const { return !reads_.empty(); }
    // Whether the slices of an import are running.
    bool slicing() const { return running_; }

    // How long one turn of the slices may run before the event loop turns again.
    int SliceBudgetMs = 40;

    // Sets up an import's result list: `headings`, one row selected at a time, no horizontal
    // scroll, the first six columns in the design's widths (the third stretches), the columns
    // `hidden` names hidden and the others stretched.
    static void SetUpResultList(QTreeWidget* list, const QStringList& headings, const std::function<bool(int)>& hidden);

    // A result list's heading or row aligned as the design draws it: the band right, the mode and
    // the QSL letter centred.
    static void AlignResultRow(QTreeWidgetItem* item, int band, int mode, int qsl);

    // Orders a result list by a column's text, stably, in one insertion.
    static void SortList(QTreeWidget* list, int column);

    // The cluster terminals read what they held back while the log was busy.
    static void ReadHeldBack();

signals:
    // An import's slices have ended (after its end steps).
    void importFinished();

protected:
    // The open steps: without an open log the message "There is no open Log file!" and the window
    // closes (false). Otherwise the stored bounds and `checkBox`'s value are applied and the colour
    // scheme; nothing is saved.
    bool OpenFrame(QCheckBox* checkBox = nullptr);
    // The stored part of the close: bounds and check box saved, only for a window that opened.
    void StoreFrame(QCheckBox* checkBox = nullptr);
    bool opened() const { return opened_; }
    // The import windows' close: refused while an import runs (true: the close is ignored).
    bool RefuseCloseWhileImporting(QCloseEvent* e);
    // Then the stored part; for a window that opened also the log list read again, and true: the
    // window's own close steps follow.
    bool StoreImportFrame(QCheckBox* checkBox);

    // A file dragged in (the import windows accept drops): only the first one, a local file, is
    // read with ReadFile().
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    virtual void ReadFile(const QString&) {}
    // What a window does with a large text off its thread (decoded, cut into records): `work` runs
    // on the frame's thread with the text and a flag that asks it to give up; what it returns is
    // then run on the window's thread, unless the window has gone or the program quits meanwhile.
    // `work` touches nothing of the window.
    using TextWork = std::function<std::function<void()>(QString text, const std::atomic<bool>& stop)>;
    // The text of a file to read in, read whole and at most kMostFileBytes, decoded and worked off
    // the window's thread; files and texts given while one is worked follow in order. A pipe or a
    // device is refused here at once, never waited on; for it and for a file that cannot be read
    // `status` says "The file could not be read: " and why, and nothing is worked (false for a
    // refusal at once). The work ends with the window.
    bool ReadTextLater(const QString& path, QLabel* status, TextWork work);
    // The same for a text in hand, or a download's bytes (decoded there).
    void WorkTextLater(QString text, TextWork work);
    void WorkBytesLater(QByteArray bytes, TextWork work);
    static constexpr qint64 kMostFileBytes = qint64(1) << 30;
    // How long the window's end waits for a read under way to stop.
    static constexpr int kReadEndMs = 2000;

    // Runs `step` on the window's timer until it returns false, with the log busy and `controls`
    // off meanwhile; then `done`, the terminals' catch-up and importFinished().
    void StartSlices(const QList<QWidget*>& controls, std::function<bool()> step, std::function<void()> done);

private:
    void setBusy(bool busy);
    struct Read;
    void queueRead(std::shared_ptr<Read> read);
    void nextRead();

    QString boundsKey_;
    bool hideCloses_;
    bool opened_ = false;
    bool running_ = false;
    QTimer slices_;
    QList<QPointer<QWidget>> controls_;
    std::function<bool()> step_;
    std::function<void()> done_;
    // The reads given, the first one under way.
    std::deque<std::shared_ptr<Read>> reads_;
    // Last: it ends (within kReadEndMs) while what it hands back to is still there.
    std::unique_ptr<OwnedThread> reader_;
};
