#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class MenuTarget;
class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

// What a record of the menu bar is: top-level menus and submenu parents have children.
enum class MenuItemKind { Menu, Item, Option, Separator, Submenu, Preferences, About, Quit };

// One record of the bar as it is built: names, captions (a `Localisations` key with its English
// default, or a fixed text when the key is empty), shortcut in modifier-word notation ("Cmd+Option+S"),
// the auto-enable flag and the index of a member of an indexed family (-1 for others). `parent` is
// the row of the menu or submenu parent the record is appended to (-1 for a top-level menu).
struct MenuItemRecord {
    const char* name;
    MenuItemKind kind;
    int parent;
    const char* captionKey;
    const char* defaultCaption;
    const char* shortcut;
    bool autoEnable;
    int index;
};

// The one menu bar of the logbook: twelve menus of named items. It holds no behaviour of its own:
// a chosen item runs the handler of that name of the front window, else of the application object
// (both `MenuTarget`s). Every window that carries it shows the same items: one set of actions, one
// QMenuBar per window built from this model.
class MenuBar1 final : public QObject {
    Q_OBJECT
public:
    explicit MenuBar1(QObject* parent = nullptr);
    ~MenuBar1() override;

    // The program's bar: the one most recently created and still alive, else a new one.
    static MenuBar1* instance();

    // The 217 records in building order.
    static const std::vector<MenuItemRecord>& records();
    // "Cmd" is Ctrl, "Option" is Alt, "Control" is Ctrl+Shift (so that "Cmd+L" and "Control+L" stay
    // apart and the desktop's Super key is never needed).
    static QKeySequence keySequence(const QString& notation);

    // Rows are positions in records().
    int count() const { return int(items_.size()); }
    int find(const QString& name, int index = -1) const;
    QList<int> findAll(const QString& name) const;
    const MenuItemRecord& record(int row) const { return *items_[row].rec; }
    QString caption(int row) const { return items_[row].caption; }
    QList<int> children(int row) const;
    QList<int> topLevelMenus() const;
    QAction* action(int row) const { return items_[row].action; }
    QAction* action(const QString& name, int index = -1) const;
    QMenu* menu(const QString& name) const;

    // Enabling: an enabling step states when an item is available for this pass. Without an index,
    // every member of an indexed family is meant.
    void setEnabled(const QString& name, bool enabled, int index = -1);
    void enable(const QString& name, int index = -1) { setEnabled(name, true, index); }
    void disable(const QString& name, int index = -1) { setEnabled(name, false, index); }
    bool isEnabled(const QString& name, int index = -1) const;
    // Whether the item can be chosen now: enabled and its top-level menu enabled.
    bool isAvailable(int row) const;

    // Check marks, changed only by code; kept between passes.
    void setChecked(const QString& name, bool checked, int index = -1);
    bool isChecked(const QString& name, int index = -1) const;

    // Where chosen items go.
    void setApplicationTarget(MenuTarget* target) { app_ = target; }
    MenuTarget* applicationTarget() const { return app_; }
    // The window in front; by default the application's active window.
    void setFrontWindowProvider(std::function<QWidget*()> provider) { front_ = std::move(provider); }
    MenuTarget* frontTarget() const;

    // Recomputes every item's availability: auto-enable flags and reachable handlers first, then the
    // enabling steps of the front window and of the application object.
    void runEnablingPass();
    // A pass once the events now queued have run: for a change of what the enabling reads (an edit
    // begun or ended, another window in front), so that the titles in the bar, which no menu opening
    // refreshes, never show the state before it. Several requests meanwhile give one pass.
    void requestEnablingPass();

    // Chooses an item as the user would (after an enabling pass): runs the front window's handler,
    // else the application object's. Returns true when a handler ran.
    bool choose(const QString& name, int index = -1);
    bool chooseRow(int row);

    // Gives `window` a menu bar showing this model, and makes the bar's shortcuts work there.
    QMenuBar* attach(QMainWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        const MenuItemRecord* rec = nullptr;
        QString caption;
        QKeySequence keys;
        QAction* action = nullptr;
        QMenu* menu = nullptr; // top-level menus and submenu parents
        bool enabled = true;
        bool checked = false;
    };
    void build();
    void applyStates();
    void applyCheck(int row);
    bool hasHandler(int row) const;
    void triggered(int row);
    void routeShortcut(const QKeySequence& keys);
    // Shows the twelve menus in the bar, or all of them behind one when they do not fit.
    void fit(QMenuBar* bar);
    bool dispatch(int row);
    int topMenuOf(int row) const;

    std::vector<Item> items_;
    QList<QMenu*> ownedMenus_;
    // Shortcuts carried by more than one item: one action takes the key and routes it.
    QList<QAction*> routers_;
    MenuTarget* app_ = nullptr;
    std::function<QWidget*()> front_;
    bool inPass_ = false;
    bool passRequested_ = false;
    QPair<quint64, int> lastPassKey_{0, 0};
};
