#include "logbook/app/MenuBar1.h"

#include "common/ui/MenuTarget.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <algorithm>

// MenuBar1_Captions.cpp: the operator's language, and an item's caption in it.
QString menuLanguage();
QString menuCaption(const char* key, const QString& english, const QString& language);

namespace {

// The width a bar of all twelve menus takes, measured when it is attached.
constexpr const char* kFullWidth = "talvorFullWidth";

// Whether a window has a control that takes the keyboard (a field, a button) shown in it.
bool takesKeys(const QWidget* window) {
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    return std::any_of(controls.begin(), controls.end(), [window](const QWidget* w) {
        return w->focusPolicy() != Qt::NoFocus && w->isEnabled() && w->isVisibleTo(window);
    });
}

// The operator works in a modal dialog without the menu bar (a message, a macro editor over its
// panel): its keys are its own, and the windows behind it take no shortcut. Window-modal dialogs
// leave the other windows unblocked, so Qt would still fire their application-wide shortcuts. A
// modal window with nothing to type or press (a progress sheet without a Cancel) has no keys of
// its own: the shortcuts, the Quit among them, stay the windows'.
bool inModalDialog() {
    QWidget* active = QApplication::activeWindow();
    if (!active) active = QApplication::activeModalWidget();
    if (!active || !(active->isModal() || active == QApplication::activeModalWidget())) return false;
    return !active->findChild<QMenuBar*>(QStringLiteral("MenuBar1")) && takesKeys(active);
}
QPointer<MenuBar1>& currentBar() {
    static QPointer<MenuBar1> bar;
    return bar;
}

bool isTextControl(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
}

// A field the operator types into: its own text or the text part of a pop-up or spin box.
bool takesTypedText(QObject* o) {
    if (auto* w = qobject_cast<QWidget*>(o); w && isTextControl(w)) return true;
    if (auto* box = qobject_cast<QComboBox*>(o)) return box->isEditable();
    return qobject_cast<QAbstractSpinBox*>(o) != nullptr;
}

// A key with Ctrl or Alt that carries a printable character: a command the user meant, never text.
// The field's own editing keys (select all, copy, undo, word moves) stay the field's.
bool isCommandKey(const QKeyEvent* key) {
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    const QString t = key->text();
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (!c.isPrint()) return false;
    for (int k = QKeySequence::HelpContents; k <= QKeySequence::Cancel; ++k)
        if (key->matches(QKeySequence::StandardKey(k))) return false;
    return true;
}

bool isEditItem(const QString& name) {
    return name == QLatin1String("EditCut") || name == QLatin1String("EditCopy") ||
           name == QLatin1String("EditPaste");
}
} // namespace

MenuBar1::MenuBar1(QObject* parent)
    : QObject(parent) {
    build();
    currentBar() = this;
    qApp->installEventFilter(this);
    // Another window in front has other enabling rules: the titles follow at once.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::focusWindowChanged, this, &MenuBar1::requestEnablingPass);
}

MenuBar1::~MenuBar1() {
    if (qApp) qApp->removeEventFilter(this);
    // Menus have no widget parent (they are shared by the bars of several windows).
    for (int i = int(ownedMenus_.size()) - 1; i >= 0; --i)
        delete ownedMenus_[i];
}

MenuBar1* MenuBar1::instance() {
    if (!currentBar()) new MenuBar1(qApp);
    return currentBar();
}

QKeySequence MenuBar1::keySequence(const QString& notation) {
    if (notation.isEmpty()) return {};
    const QStringList parts = notation.split('+');
    QKeyCombination combo;
    Qt::KeyboardModifiers mods;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString& m = parts[i];
        if (m == QLatin1String("Cmd"))
            mods |= Qt::ControlModifier;
        else if (m == QLatin1String("Option"))
            mods |= Qt::AltModifier;
        else if (m == QLatin1String("Control"))
            mods |= Qt::ControlModifier | Qt::ShiftModifier;
    }
    // The key itself is the last part ("," and "?" included); "Cmd++" does not occur. A single
    // printable character is its own key code (a letter's capital), which saves parsing the
    // two hundred keys of the bar at every start.
    const QString& last = parts.last();
    if (last.size() == 1 && last[0].unicode() > 0x20 && last[0].unicode() < 0x7f)
        return QKeySequence(QKeyCombination(mods, Qt::Key(last[0].toUpper().unicode())));
    const QKeySequence key(last);
    if (key.isEmpty()) return {};
    return QKeySequence(QKeyCombination(mods, key[0].key()));
}

void MenuBar1::build() {
    const auto& recs = records();
    items_.resize(recs.size());
    const QString language = menuLanguage();
    for (size_t row = 0; row < recs.size(); ++row) {
        Item& it = items_[row];
        const MenuItemRecord& r = recs[row];
        it.rec = &r;
        it.caption = !*r.captionKey
                         ? QString::fromUtf8(r.defaultCaption)
                         : menuCaption(r.captionKey, QString::fromUtf8(r.defaultCaption), language);
        it.keys = keySequence(QLatin1String(r.shortcut));
        const int irow = int(row);
        if (r.kind == MenuItemKind::Menu || r.kind == MenuItemKind::Submenu) {
            it.menu = new QMenu(it.caption);
            it.menu->setObjectName(QLatin1String(r.name));
            ownedMenus_ << it.menu;
            it.action = it.menu->menuAction();
            connect(it.menu, &QMenu::aboutToShow, this, &MenuBar1::runEnablingPass);
            if (r.parent >= 0) items_[r.parent].menu->addMenu(it.menu);
            continue;
        }
        QMenu* parentMenu = items_[r.parent].menu;
        if (r.kind == MenuItemKind::Separator) {
            it.action = parentMenu->addSeparator();
            it.action->setObjectName(QLatin1String(r.name));
            continue;
        }
        it.action = new QAction(it.caption, parentMenu);
        it.action->setObjectName(QLatin1String(r.name));
        it.action->setShortcutContext(Qt::ApplicationShortcut);
        if (r.kind == MenuItemKind::Preferences)
            it.action->setMenuRole(QAction::PreferencesRole);
        else if (r.kind == MenuItemKind::About)
            it.action->setMenuRole(QAction::AboutRole);
        else if (r.kind == MenuItemKind::Quit)
            it.action->setMenuRole(QAction::QuitRole);
        else
            it.action->setMenuRole(QAction::NoRole);
        // Option items are switches: always checkable, so code may also set their actions directly.
        it.action->setCheckable(r.kind == MenuItemKind::Option);
        parentMenu->addAction(it.action);
        connect(it.action, &QAction::toggled, this, [this, irow](bool on) { items_[irow].checked = on; });
        connect(it.action, &QAction::triggered, this, [this, irow] { triggered(irow); });
    }

    // A key carried by one item belongs to that item's action. A key carried by several items is
    // taken by one routing action, so that each press runs exactly one handler: the first of the
    // items that is available then (in bar order), or none.
    QHash<QKeyCombination, QList<int>> byKey;
    QList<QKeyCombination> keyOrder;
    for (int row = 0; row < count(); ++row) {
        if (items_[row].keys.isEmpty()) continue;
        const QKeyCombination k = items_[row].keys[0];
        if (!byKey.contains(k)) keyOrder << k;
        byKey[k] << row;
    }
    for (const QKeyCombination& k : keyOrder) {
        const QList<int>& rows = byKey[k];
        if (rows.size() == 1) {
            items_[rows[0]].action->setShortcut(items_[rows[0]].keys);
            continue;
        }
        const QKeySequence seq(k);
        for (int row : rows)
            items_[row].action->setText(items_[row].caption + '\t' + seq.toString(QKeySequence::NativeText));
        auto* router = new QAction(this);
        router->setObjectName(QStringLiteral("shortcutRouter_") + seq.toString(QKeySequence::PortableText));
        router->setShortcut(seq);
        router->setShortcutContext(Qt::ApplicationShortcut);
        connect(router, &QAction::triggered, this, [this, seq] { routeShortcut(seq); });
        routers_ << router;
    }
}

int MenuBar1::find(const QString& name, int index) const {
    for (int row = 0; row < count(); ++row) {
        const MenuItemRecord& r = *items_[row].rec;
        if (name == QLatin1String(r.name) && (index < 0 || r.index == index)) return row;
    }
    return -1;
}

QList<int> MenuBar1::findAll(const QString& name) const {
    QList<int> rows;
    for (int row = 0; row < count(); ++row)
        if (name == QLatin1String(items_[row].rec->name)) rows << row;
    return rows;
}

QList<int> MenuBar1::children(int row) const {
    QList<int> rows;
    for (int r = row + 1; r < count(); ++r)
        if (items_[r].rec->parent == row) rows << r;
    return rows;
}

QList<int> MenuBar1::topLevelMenus() const {
    return children(-1);
}

QAction* MenuBar1::action(const QString& name, int index) const {
    const int row = find(name, index);
    return row < 0 ? nullptr : items_[row].action;
}

QMenu* MenuBar1::menu(const QString& name) const {
    const int row = find(name);
    return row < 0 ? nullptr : items_[row].menu;
}

int MenuBar1::topMenuOf(int row) const {
    while (row >= 0 && items_[row].rec->parent >= 0)
        row = items_[row].rec->parent;
    return row;
}

void MenuBar1::setEnabled(const QString& name, bool enabled, int index) {
    bool any = false;
    for (int row : findAll(name)) {
        if (index >= 0 && items_[row].rec->index != index) continue;
        items_[row].enabled = enabled;
        any = true;
    }
    if (any && !inPass_) applyStates();
}

bool MenuBar1::isEnabled(const QString& name, int index) const {
    const int row = find(name, index);
    return row >= 0 && items_[row].enabled;
}

bool MenuBar1::isAvailable(int row) const {
    if (row < 0 || row >= count() || !items_[row].enabled) return false;
    const int top = topMenuOf(row);
    return items_[top].enabled;
}

void MenuBar1::setChecked(const QString& name, bool checked, int index) {
    for (int row : findAll(name)) {
        if (index >= 0 && items_[row].rec->index != index) continue;
        items_[row].checked = checked;
        applyCheck(row);
    }
}

bool MenuBar1::isChecked(const QString& name, int index) const {
    const int row = find(name, index);
    return row >= 0 && items_[row].checked;
}

void MenuBar1::applyCheck(int row) {
    QAction* a = items_[row].action;
    if (!a || items_[row].menu || items_[row].rec->kind == MenuItemKind::Separator) return;
    const bool on = items_[row].checked;
    // Other items are checkable only while marked, so they show no empty check box in any style.
    if (items_[row].rec->kind != MenuItemKind::Option && on) a->setCheckable(true);
    a->setChecked(on);
    if (items_[row].rec->kind != MenuItemKind::Option && !on) a->setCheckable(false);
}

MenuTarget* MenuBar1::frontTarget() const {
    QWidget* w = front_ ? front_() : QApplication::activeWindow();
    if (!w) return nullptr;
    auto* target = dynamic_cast<MenuTarget*>(w->window());
    if (!target) target = dynamic_cast<MenuTarget*>(w);
    return target == app_ ? nullptr : target;
}

bool MenuBar1::hasHandler(int row) const {
    const QString name = QLatin1String(items_[row].rec->name);
    if (isEditItem(name)) return isTextControl(QApplication::focusWidget());
    if (MenuTarget* f = frontTarget(); f && f->hasMenuHandler(name)) return true;
    return app_ && app_->hasMenuHandler(name);
}

void MenuBar1::runEnablingPass() {
    if (inPass_) return;
    inPass_ = true;
    for (int row = 0; row < count(); ++row) {
        Item& it = items_[row];
        switch (it.rec->kind) {
        case MenuItemKind::Menu:
        case MenuItemKind::Submenu:
        case MenuItemKind::Separator:
            it.enabled = it.rec->autoEnable;
            break;
        default:
            it.enabled = it.rec->autoEnable && hasHandler(row);
            break;
        }
    }
    MenuTarget* f = frontTarget();
    if (f) f->enableMenuItems();
    if (app_) app_->enableMenuItems();
    inPass_ = false;
    applyStates();
}

void MenuBar1::requestEnablingPass() {
    if (passRequested_) return;
    passRequested_ = true;
    QTimer::singleShot(0, this, [this] {
        passRequested_ = false;
        runEnablingPass();
    });
}

void MenuBar1::applyStates() {
    for (int row = 0; row < count(); ++row) {
        Item& it = items_[row];
        if (!it.action) continue;
        bool on = it.enabled;
        if (it.rec->kind == MenuItemKind::Submenu) {
            // A submenu opens while one of its items can be chosen.
            on = false;
            for (int child : children(row))
                on = on || items_[child].enabled;
        }
        if (it.rec->parent >= 0 && !items_[topMenuOf(row)].enabled) on = false;
        it.action->setEnabled(on);
    }
}

bool MenuBar1::dispatch(int row) {
    const MenuItemRecord& r = *items_[row].rec;
    const QString name = QLatin1String(r.name);
    if (isEditItem(name)) {
        QWidget* w = QApplication::focusWidget();
        if (!isTextControl(w)) return false;
        const char* slot = name == QLatin1String("EditCut")    ? "cut"
                           : name == QLatin1String("EditCopy") ? "copy"
                                                               : "paste";
        return QMetaObject::invokeMethod(w, slot);
    }
    if (MenuTarget* f = frontTarget(); f && f->menuAction(name, r.index)) return true;
    return app_ && app_->menuAction(name, r.index);
}

void MenuBar1::triggered(int row) {
    if (inModalDialog()) {
        // The shortcut is refused; a checkable action's flip is undone.
        if (QAction* a = items_[row].action; a->isCheckable()) a->setChecked(!a->isChecked());
        return;
    }
    // Qt flips a checkable action just before it reports the trigger; the mark is the handler's
    // to change, so the flip is undone first.
    QAction* a = items_[row].action;
    if (a->isCheckable()) a->setChecked(!a->isChecked());
    applyCheck(row);
    dispatch(row);
}

void MenuBar1::routeShortcut(const QKeySequence& keys) {
    if (inModalDialog()) return;
    for (int row = 0; row < count(); ++row)
        if (!items_[row].keys.isEmpty() && items_[row].keys == keys && isAvailable(row)) {
            dispatch(row);
            return;
        }
}

bool MenuBar1::chooseRow(int row) {
    if (row < 0 || row >= count()) return false;
    runEnablingPass();
    const MenuItemKind k = items_[row].rec->kind;
    if (k == MenuItemKind::Menu || k == MenuItemKind::Submenu || k == MenuItemKind::Separator) return false;
    if (!isAvailable(row)) return false;
    return dispatch(row);
}

bool MenuBar1::choose(const QString& name, int index) {
    return chooseRow(find(name, index));
}

QMenuBar* MenuBar1::attach(QMainWindow* window) {
    auto* bar = new QMenuBar(window);
    bar->setNativeMenuBar(false);
    bar->setObjectName(QStringLiteral("MenuBar1"));
    for (int row : topLevelMenus())
        bar->addMenu(items_[row].menu);
    // A window too narrow for the twelve menus shows them as one, each whole behind it, rather
    // than the first few and the rest behind an extension arrow. The items stay in this window's
    // bar either way, so their shortcuts work from it as from every other window.
    bar->setProperty(kFullWidth, bar->sizeHint().width());
    auto* compact = new QMenu(QStringLiteral("Menus"), bar);
    compact->setObjectName(QStringLiteral("MenuBar1Compact"));
    for (int row : topLevelMenus())
        compact->addMenu(items_[row].menu);
    bar->installEventFilter(this);
    window->setMenuBar(bar);
    for (QAction* router : routers_)
        window->addAction(router);
    return bar;
}

bool MenuBar1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
        if (inModalDialog()) return false;
        // One pass per key press, although the event visits the window and then its focus widget.
        const auto stamp = qMakePair(key->timestamp(), key->keyCombination().toCombined());
        if (stamp != lastPassKey_) {
            lastPassKey_ = stamp;
            runEnablingPass();
        }
        const QKeySequence pressed(key->keyCombination());
        for (int row = 0; row < count(); ++row) {
            if (items_[row].keys.isEmpty() || items_[row].keys != pressed) continue;
            if (isEditItem(QLatin1String(items_[row].rec->name)))
                return false; // the focused text control serves these itself
            // An available menu item takes the key before a text field can claim it (Ctrl+A, Ctrl+E).
            if (isAvailable(row)) return true;
        }
        return false;
    }
    // The key press comes only when no shortcut took the combination: it must not type its letter
    // into the field (Alt+F would put "f" in the call field).
    if (event->type() == QEvent::KeyPress && takesTypedText(watched) &&
        isCommandKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<QMenuBar*>(watched)) runEnablingPass();
    if (event->type() == QEvent::Resize)
        if (auto* bar = qobject_cast<QMenuBar*>(watched)) fit(bar);
    return false;
}

void MenuBar1::fit(QMenuBar* bar) {
    auto* compact = bar->findChild<QMenu*>(QStringLiteral("MenuBar1Compact"), Qt::FindDirectChildrenOnly);
    if (!compact) return;
    const bool isCompact = bar->actions().size() == 1 && bar->actions().first() == compact->menuAction();
    const bool wantCompact = bar->width() < bar->property(kFullWidth).toInt();
    if (isCompact == wantCompact) return;
    // Only this bar's entries go: the menus are shared with every other window's bar.
    for (QAction* a : bar->actions())
        bar->removeAction(a);
    if (wantCompact) {
        bar->addMenu(compact);
        return;
    }
    for (int row : topLevelMenus())
        bar->addMenu(items_[row].menu);
}
