#pragma once

#include "pontaleur/KeyerBlock.h"

#include <QLineEdit>
#include <QString>
#include <QTreeWidget>
#include <QVariant>

#include <functional>
#include <span>
#include <vector>

class FormBuilder;
struct FormDesign;
class QAbstractButton;
class QComboBox;
class QSlider;
class plistDict;

namespace pontaleur {

class WinMain;

// What the two keyer settings windows share: their frame, the controls the form engine has no
// kind for, the option keys of their settings files and the steps of a block transfer.
namespace KeyerSettingsForm {

// The frame of a settings window: title, fixed content size, the router's background colour;
// close and minimize buttons, no zoom.
void Frame(QWidget* window, const QString& title, QSize size);
// The captions of the rows the form engine builds through their makers (radio buttons).
void ApplyCaptions(const FormBuilder& form, std::span<const FormDesign> design);

// Makers of Custom rows.
QWidget* MakeRadioButton(QWidget* parent);
QWidget* MakeEventList(QWidget* parent);

// Restores the window's place from "PontaleurOwn.plist" entry `key`. The settings windows have a
// fixed size, so only left and top take effect. A missing entry leaves the window where it is;
// nothing is saved.
void RestoreBounds(QWidget* window, const QString& key);
// Stores the window's bounds under `key` and saves the file, keeping its other entries.
void StoreBounds(QWidget* window, const QString& key);

// One option key of a settings file and the control it restores.
struct Option {
    enum class Kind { Button, Slider, Popup, Text, ListRow };
    QString key;
    Kind kind;
    QObject* control;
    int defaultValue = 0;  // Boolean as 0/1, integer, item index
    QString defaultText{}; // text fields
    int row = -1;          // ListRow: the row of the list
    bool written = true;   // false: the value is stored under its block key instead
    int designValue = 0;   // Slider: the value of its design row, to which its byte belongs
};
// Sets each control from its key, in order. A control whose value changes runs its handler. A
// slider given a value outside its range takes the nearest end; a slider that reports no change
// but shows another value than its design row (one whose design value lies outside its range, or
// a value clamped to the end it stood at) runs its handler all the same, so its byte holds what
// it shows.
void LoadOptions(plistDict& root, const std::vector<Option>& options);
// What a settings-file write stores: the block keys "X_0" to "X_55", then each written option's
// value (Boolean, integer or text) under its key, in order; taken when a button is pressed.
using StoredKeys = QList<std::pair<QString, QVariant>>;
StoredKeys Snapshot(const KeyerBlock& X, const std::vector<Option>& options);
// Loads the settings file `name`, sets the keys and saves it; keys it does not name stay.
void WriteSettingsFile(const QString& name, const StoredKeys& keys);

// A block transfer: opening byte `command`, X(0) to X(n - 1), closing byte, as one command.
void BlockTransfer(WinMain* router, int command, const KeyerBlock& X, int n);

} // namespace KeyerSettingsForm

// A display-event list: the event name and a check-box column. A press in a cell first asks
// `cellClick` (row, column, x, y); unless it answers true, a press in the check-box column
// toggles that row's check mark. Each cell's background is painted by `backgroundPaint` first.
class KeyerEventList final : public QTreeWidget {
    Q_OBJECT
public:
    explicit KeyerEventList(QWidget* parent = nullptr);
    bool isChecked(int row) const;
    void setChecked(int row, bool on);
    // The rectangle of a cell in viewport coordinates.
    QRect cellRect(int row, int column) const;

    std::function<bool(int row, int column, int x, int y)> cellClick;
    std::function<bool(QPainter& g, const QRect& cell, int row, int column)> backgroundPaint;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A welcome text field's limit: typing (and pasting) stops at `limit` characters, but a longer
// text the program puts in stays whole (and may be shortened).
class KeyerTextLimit final : public QObject {
    Q_OBJECT
public:
    KeyerTextLimit(QLineEdit* field, int limit);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field_;
    int limit_;
};

} // namespace pontaleur
