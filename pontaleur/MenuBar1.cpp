#include "pontaleur/MenuBar1.h"

#include "common/ui/MenuTarget.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace pontaleur {

namespace {

// clang-format off
const MenuRecord kRecords[] = {
    {"FileMenu", "", "&File", ""},
    {"FileAbout", "FileMenu", "About...", ""},
    {"FileQuit", "FileMenu", "&Quit", "Cmd+Q"},
    {"FileReadCOMports", "FileMenu", "Read COM ports", ""},
    {"EditMenu", "", "&Edit", ""},
    {"EditUndo", "EditMenu", "&Undo", "Cmd+Z"},
    {"UntitledMenu1", "EditMenu", "-", ""},
    {"EditCut", "EditMenu", "Cu&t", "Cmd+X"},
    {"EditCopy", "EditMenu", "&Copy", "Cmd+C"},
    {"EditPaste", "EditMenu", "&Paste", "Cmd+V"},
    {"EditClear", "EditMenu", "&Delete", ""},
    {"UntitledMenu0", "EditMenu", "-", ""},
    {"EditSelectAll", "EditMenu", "Select &All", "Cmd+A"},
    {"WindowMenu", "", "Window", ""},
    {"WindowHide", "WindowMenu", "Hide", "Cmd+H"},
    {"UntitledSeparator", "WindowMenu", "-", ""},
    {"WindowMainWindow", "WindowMenu", "Main Window", "Cmd+M"},
    {"WindowmicroKeyer", "WindowMenu", "microHAM Device", "Cmd+Option+,"},
};
// clang-format on

} // namespace

MenuBar1::MenuBar1(MenuTarget* app, QObject* parent)
    : QObject(parent)
    , app_(app) {}

std::span<const MenuRecord> MenuBar1::records() {
    return kRecords;
}

QKeySequence MenuBar1::keySequence(const QString& notation) {
    if (notation.isEmpty()) return {};
    QString n = notation;
    n.replace(QLatin1String("Cmd"), QLatin1String("Ctrl"))
        .replace(QLatin1String("Option"), QLatin1String("Alt"));
    return QKeySequence(n, QKeySequence::PortableText);
}

QMenuBar* MenuBar1::attach(QMainWindow* window) {
    QMenuBar* bar = window->menuBar();
    QMenu* menu = nullptr;
    for (const MenuRecord& r : kRecords) {
        const QString name = QString::fromLatin1(r.name);
        if (!*r.menu) {
            menu = bar->addMenu(QString::fromLatin1(r.caption));
            menu->setObjectName(name);
            continue;
        }
        if (QLatin1String(r.caption) == QLatin1String("-")) {
            menu->addSeparator()->setObjectName(name);
            continue;
        }
        QAction* a = menu->addAction(QString::fromLatin1(r.caption));
        a->setObjectName(name);
        a->setShortcut(keySequence(QString::fromLatin1(r.shortcut)));
        a->setShortcutContext(Qt::ApplicationShortcut);
        if (name == QLatin1String("FileQuit")) a->setMenuRole(QAction::QuitRole);
        if (name == QLatin1String("FileAbout")) a->setMenuRole(QAction::AboutRole);
        connect(a, &QAction::triggered, this, [this, name] { choose(name); });
    }
    return bar;
}

bool MenuBar1::choose(const QString& name) {
    if (name.startsWith(QLatin1String("Edit"))) return editAction(name);
    if (auto* front = dynamic_cast<MenuTarget*>(QApplication::activeWindow());
        front && front->hasMenuHandler(name) && front->menuAction(name, -1))
        return true;
    return app_ && app_->menuAction(name, -1);
}

bool MenuBar1::editAction(const QString& name) {
    QWidget* w = QApplication::focusWidget();
    const char* slot = name == QLatin1String("EditUndo")        ? "undo"
                       : name == QLatin1String("EditCut")       ? "cut"
                       : name == QLatin1String("EditCopy")      ? "copy"
                       : name == QLatin1String("EditPaste")     ? "paste"
                       : name == QLatin1String("EditSelectAll") ? "selectAll"
                                                                : nullptr;
    if (name == QLatin1String("EditClear")) {
        if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->isReadOnly()) return e->del(), true;
        if (auto* t = qobject_cast<QTextEdit*>(w); t && !t->isReadOnly())
            return t->textCursor().removeSelectedText(), true;
        if (auto* t = qobject_cast<QPlainTextEdit*>(w); t && !t->isReadOnly())
            return t->textCursor().removeSelectedText(), true;
        return false;
    }
    return w && slot && QMetaObject::invokeMethod(w, slot);
}

} // namespace pontaleur
