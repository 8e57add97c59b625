#include "common/ui/FormKeys.h"

#include "common/ui/FormControls.h"
#include "common/ui/FormEvents.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>

namespace {

// +1 for the next page, -1 for the previous one, 0 for a key that turns no page.
int pageStep(const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Tab && mods == Qt::ControlModifier) return 1;
    // Shift+Tab arrives as Backtab (with Shift still set on most platforms).
    if (key->key() == Qt::Key_Backtab &&
        (mods == (Qt::ControlModifier | Qt::ShiftModifier) || mods == Qt::ControlModifier))
        return -1;
    if (key->key() == Qt::Key_Tab && mods == (Qt::ControlModifier | Qt::ShiftModifier)) return -1;
    if (key->key() == Qt::Key_PageDown && mods == Qt::ControlModifier) return 1;
    if (key->key() == Qt::Key_PageUp && mods == Qt::ControlModifier) return -1;
    return 0;
}

bool shownPanel(const FormTabPanel* panel) {
    return panel->isVisible() && panel->isEnabled() && panel->pageCount() > 1;
}

// The panel the page keys turn: the innermost shown panel around `focus`, else the window's one
// shown panel that lies on no other shown panel (none when there are several).
FormTabPanel* panelFor(QWidget* focus) {
    for (QWidget* w = focus; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto* panel = qobject_cast<FormTabPanel*>(w); panel && shownPanel(panel)) return panel;
    QWidget* window = focus->window();
    FormTabPanel* found = nullptr;
    for (FormTabPanel* panel : window->findChildren<FormTabPanel*>()) {
        if (!shownPanel(panel)) continue;
        bool onAnother = false;
        for (QWidget* w = panel->parentWidget(); w && w != window; w = w->parentWidget())
            if (auto* outer = qobject_cast<FormTabPanel*>(w); outer && shownPanel(outer)) onAnother = true;
        if (onAnother) continue;
        if (found) return nullptr;
        found = panel;
    }
    return found;
}

// The first control of `page` that Tab reaches, after `from` in the focus chain.
QWidget* firstOnPage(QWidget* page, QWidget* from) {
    for (QWidget* i = from->nextInFocusChain(); i && i != from; i = i->nextInFocusChain())
        if ((i->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !i->focusProxy() && i->isVisibleTo(page) &&
            i->isEnabled() && page->isAncestorOf(i))
            return i;
    return nullptr;
}

// Shows `page`; the focus that was on the page turned away, or on the panel's page tabs, goes on to
// the new page's control as Tab hands it on (the page's own stack would hand it on as a focus set
// by the program), so a control that acts on the first focus the operator moves to it knows the key
// moved it there. A focus elsewhere in the window stays where it is.
void turnWithFocus(FormTabPanel* panel, int page) {
    QWidget* old = panel->page(panel->currentPage());
    QWidget* focus = QApplication::focusWidget();
    const bool onTabs = focus && (focus == panel || focus == panel->tabBar());
    if (!old || !focus || (!old->isAncestorOf(focus) && !onTabs)) {
        panel->setCurrentPage(page);
        return;
    }
    panel->tabBar()->setFocus(Qt::TabFocusReason);
    panel->setCurrentPage(page);
    QWidget* shown = panel->page(page);
    QWidget* to = shown ? shown->focusWidget() : nullptr;
    if (!to && shown) to = firstOnPage(shown, focus);
    if (to) to->setFocus(Qt::TabFocusReason);
}

// The next page in `step`'s direction that can be shown, round past either end.
bool turnPage(FormTabPanel* panel, int step) {
    const QTabBar* bar = panel->tabBar();
    const int n = panel->pageCount();
    int page = panel->currentPage();
    for (int tried = 0; tried < n - 1; ++tried) {
        page = (page + step + n) % n;
        if (bar->isTabEnabled(page) && bar->isTabVisible(page)) {
            turnWithFocus(panel, page);
            return true;
        }
    }
    return false;
}

// The active window's own menu bar opened at its first menu that can be chosen.
bool openMenuBar(QWidget* window) {
    if (!window) return false;
    auto* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar || !bar->isVisible() || !bar->isEnabled()) return false;
    for (QAction* a : bar->actions())
        if (a->isVisible() && a->isEnabled() && a->menu() && !a->isSeparator()) {
            bar->setActiveAction(a);
            return true;
        }
    return false;
}

class PageAndMenuKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // An open list or menu keeps its keys; the same press visits the parents of its receiver
        // too, where it is already handled.
        if (!w || FormEvents::inPopupList(w)) return false;
        QWidget* focus = QApplication::focusWidget();
        if (w != (focus ? focus : w->window())) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F10 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            openMenuBar(w->window())) {
            key->accept();
            return true;
        }
        if (const int step = pageStep(key))
            if (FormTabPanel* panel = panelFor(w)) {
                turnPage(panel, step);
                key->accept();
                return true;
            }
        return false;
    }
};

// Return and Enter that no control of the content took.
class DefaultButtonRoute final : public QObject {
public:
    explicit DefaultButtonRoute(QWidget* content)
        : QObject(content)
        , content_(content) {
        content->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != content_ || event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        const bool plain = mods == Qt::NoModifier || (key->key() == Qt::Key_Enter && mods == Qt::KeypadModifier);
        if (!plain || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)) return false;
        // A dialog presses its default button itself.
        if (qobject_cast<QDialog*>(content_->window())) return false;
        for (QPushButton* b : content_->findChildren<QPushButton*>())
            if (b->isDefault() && b->isVisible() && b->isEnabled()) {
                key->accept();
                b->click();
                return true;
            }
        return false;
    }

private:
    QWidget* content_;
};

} // namespace

void FormKeys::install() {
    static QPointer<PageAndMenuKeys> installed;
    if (installed || !qApp) return;
    installed = new PageAndMenuKeys(qApp);
    qApp->installEventFilter(installed);
}

void FormKeys::routeReturnToDefault(QWidget* content) {
    if (!content) return;
    for (QObject* child : content->children())
        if (dynamic_cast<DefaultButtonRoute*>(child)) return;
    new DefaultButtonRoute(content);
}
