#include "cartelle/MenuBar1.h"

#include "common/ui/MenuTarget.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTextEdit>

namespace cartelle {

const std::vector<MenuItemRecord>& MenuBar1::records() {
    static const std::vector<MenuItemRecord> r = {
        {"FileMenu", "&File", "FileAbout", "About", ""},
        {"FileMenu", "&File", "FileImportfromADIF", "Import from ADIF", "Cmd+I"},
        {"FileMenu", "&File", "FileQuit", "Quit", "Cmd+Q"},
        {"EditMenu", "&Edit", "EditUndo", "&Undo", "Cmd+Z"},
        {"EditMenu", "&Edit", "UntitledMenu0", "-", ""},
        {"EditMenu", "&Edit", "EditCut", "Cu&t", "Cmd+X"},
        {"EditMenu", "&Edit", "EditCopy", "&Copy", "Cmd+C"},
        {"EditMenu", "&Edit", "EditPaste", "&Paste", "Cmd+V"},
        {"EditMenu", "&Edit", "EditClear", "Clear", ""},
        {"DXCCMenu", "DXCC", "DXCCChangeDXCCPrefix", "Change DXCC Prefix", ""},
    };
    return r;
}

namespace {

// The toolkit's own editing of the focused field.
bool editFocused(const QString& name) {
    QWidget* w = QApplication::focusWidget();
    if (!w) return false;
    if (name == QLatin1String("EditClear")) {
        if (auto* line = qobject_cast<QLineEdit*>(w)) line->del();
        else if (auto* area = qobject_cast<QTextEdit*>(w)) area->textCursor().removeSelectedText();
        return true;
    }
    const char* slot = name == QLatin1String("EditUndo")    ? "undo"
                       : name == QLatin1String("EditCut")   ? "cut"
                       : name == QLatin1String("EditCopy")  ? "copy"
                       : name == QLatin1String("EditPaste") ? "paste"
                                                            : nullptr;
    return slot && QMetaObject::invokeMethod(w, slot);
}

QKeySequence keys(const char* shortcut) {
    return QKeySequence(QString::fromLatin1(shortcut).replace(QLatin1String("Cmd"), QLatin1String("Ctrl")));
}

} // namespace

void MenuBar1::install(QMainWindow* window, ::MenuTarget* front, ::MenuTarget* app) {
    QMenuBar* bar = window->menuBar();
    QMenu* menu = nullptr;
    QString current;
    for (const MenuItemRecord& r : records()) {
        if (current != QLatin1String(r.menu)) {
            current = QLatin1String(r.menu);
            menu = bar->addMenu(QString::fromUtf8(r.menuCaption));
            menu->setObjectName(current);
        }
        if (QLatin1String(r.caption) == QLatin1String("-")) {
            menu->addSeparator()->setObjectName(QString::fromLatin1(r.name));
            continue;
        }
        QAction* a = menu->addAction(QString::fromUtf8(r.caption));
        const QString name = QString::fromLatin1(r.name);
        a->setObjectName(name);
        if (*r.shortcut) a->setShortcut(keys(r.shortcut));
        if (name == QLatin1String("FileAbout")) a->setMenuRole(QAction::AboutRole);
        if (name == QLatin1String("FileQuit")) {
            a->setMenuRole(QAction::QuitRole);
            QObject::connect(a, &QAction::triggered, window, [window] { window->close(); });
            continue;
        }
        QObject::connect(a, &QAction::triggered, window, [name, front, app] {
            if (front && front->hasMenuHandler(name) && front->menuAction(name, -1)) return;
            if (app && app->hasMenuHandler(name) && app->menuAction(name, -1)) return;
            editFocused(name);
        });
    }
}

QAction* MenuBar1::action(QMainWindow* window, const QString& name) {
    return window->menuBar()->findChild<QAction*>(name);
}

} // namespace cartelle
