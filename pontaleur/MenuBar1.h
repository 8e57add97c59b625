#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <span>

class MenuTarget;
class QAction;
class QMainWindow;
class QMenuBar;

namespace pontaleur {

// One item of the router's menu bar, in building order. `menu` is the name of the menu it belongs
// to ("" for a menu itself).
struct MenuRecord {
    const char* name;
    const char* menu;
    const char* caption;  // "&" marks the access letter; "-" is a separator
    const char* shortcut; // "Cmd" is Ctrl, "Option" is Alt
};

// The router's menu bar: File, Edit and Window. Every item is always enabled. A chosen item runs
// the handler of that name of the front window, else of the application object; the Edit items are
// the toolkit's own text editing on the focused control.
class MenuBar1 final : public QObject {
    Q_OBJECT
public:
    explicit MenuBar1(MenuTarget* app, QObject* parent = nullptr);

    static std::span<const MenuRecord> records();
    static QKeySequence keySequence(const QString& notation);

    // Gives `window` the bar.
    QMenuBar* attach(QMainWindow* window);
    // Runs an item as the operator's choice; false when no handler took it.
    bool choose(const QString& name);

private:
    bool editAction(const QString& name);
    MenuTarget* app_;
};

} // namespace pontaleur
