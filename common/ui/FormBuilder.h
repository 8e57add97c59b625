#pragma once

#include "common/ui/ControlArray.h"
#include "common/ui/FormDesign.h"

#include <QFont>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>

#include <array>
#include <functional>
#include <span>
#include <deque>
#include <vector>

class Anchoring;
class QWidget;

// A window member that receives the control of a design name: a pointer for a single control, an
// array or ControlArray for the members of a control array (by index). The member's type is the
// type the form creates for the row (or a base of it); a row of another type is a design fault.
class FormBinding {
public:
    template <class T>
    FormBinding(const char* name, T*& member)
        : name_(name)
        , assign_([&member](int index, QObject* control) {
            auto* typed = dynamic_cast<T*>(control);
            if (index >= 0 || !typed) return false;
            member = typed;
            return true;
        }) {}

    template <class T, std::size_t N>
    FormBinding(const char* name, std::array<T*, N>& members)
        : name_(name)
        , assign_([&members](int index, QObject* control) {
            auto* typed = dynamic_cast<T*>(control);
            if (index < 0 || index >= int(N) || !typed) return false;
            members[std::size_t(index)] = typed;
            return true;
        }) {}

    template <class T>
    FormBinding(const char* name, ControlArray<T>& members)
        : name_(name)
        , assign_([&members](int index, QObject* control) {
            auto* typed = dynamic_cast<T*>(control);
            if (index < 0 || !typed) return false;
            members.add(index, typed);
            return true;
        }) {}

    const char* name() const { return name_; }
    // Stores `control`, member `index` (-1 for a single control); false when it does not fit.
    bool bind(int index, QObject* control) const { return assign_(index, control); }

private:
    const char* name_;
    std::function<bool(int, QObject*)> assign_;
};

// Builds a window's controls from its design table and fills the window's members.
//
// Controls are created in table order, which is their stacking order. Visible controls are direct
// children of the content widget, except on a group box or tab panel, which host the rows naming
// them as parent; every place is given in content coordinates and anchored (Anchoring) to the edges
// of its host. Non-visible controls belong to the owner. The keyboard order follows `tab` within
// each design parent. Each control's objectName is its design name ("Rect(2)" for a member of an
// array), so it can be looked up by name and index.
class FormBuilder final : public QObject {
    Q_OBJECT
public:
    // `content` is the widget the design's places refer to, at `designSize`; `owner` keeps the
    // non-visible controls. The builder lives as long as the content.
    FormBuilder(QWidget* content, QSize designSize, QObject* owner);

    // Creates the controls of `design` and binds the members named in `bindings`. Returns false
    // when a row or binding is faulty (unknown parent, no `create`, a binding of another type, a
    // binding without a row); problems() says which, and the rest of the form is still built.
    // The rows are kept by address: the design is a table that outlives the form (a static one).
    bool build(std::span<const FormDesign> design, std::span<const FormBinding> bindings = {});
    // build() for a window's own table: a faulty row or binding there is a programming fault, so a
    // debug build stops at once with the problems listed under `window`; a release build keeps
    // the rest of the form, as build() does.
    bool buildWindow(const char* window, std::span<const FormDesign> design,
                     std::span<const FormBinding> bindings = {});

    // Where the rows' "{Name}" texts come from (a window's table of translatable texts). Without a
    // source the rows' texts are taken as written.
    void setTextSource(std::function<QString(const QString& name)> source) { textSource_ = std::move(source); }
    // A row's text with every "{Name}" replaced by the source's text of that name.
    QString resolve(const QString& text) const;
    // A row's list of items (carriage-return separated) split first, then each item resolved.
    QStringList resolveItems(const QString& stored) const;

    // The control of a design name (and index for a member of a control array), or nullptr.
    QObject* object(const QString& name, int index = -1) const;
    template <class T> T* control(const QString& name, int index = -1) const {
        return dynamic_cast<T*>(object(name, index));
    }
    // The design row a control was built from, or nullptr.
    const FormDesign* row(const QString& name, int index = -1) const;

    // The anchoring of the content's controls (code that moves a control at run time uses it).
    Anchoring* anchoring() const { return anchoring_; }
    QWidget* content() const { return content_; }
    const QStringList& problems() const { return problems_; }

    // "Name" for a single control, "Name(index)" for a member of an array.
    static QString controlName(const QString& name, int index);

private:
    struct Host {
        QWidget* widget;
        QPoint origin; // the host's top left in content coordinates
        Anchoring* anchoring;
    };
    Host hostOf(const FormDesign& d);
    // The row's font (nullptr: the toolkit's), made once per form for each design font.
    const QFont* fontOf(const FormDesign& d);
    template <class W> W* made(W* w, const FormDesign& d);
    QObject* create(const FormDesign& d, QWidget* host);
    void setUpWidget(QWidget* w, const FormDesign& d, const Host& host);
    void orderTabs();
    void problem(const QString& text);

    QWidget* content_;
    QObject* owner_;
    Anchoring* anchoring_;
    QHash<QString, QPointer<QObject>> controls_;
    QHash<QString, const FormDesign*> rows_;
    QHash<QString, Host> hosts_; // of every visible control, by name
    QHash<QWidget*, Anchoring*> hostAnchorings_;
    struct Focusable {
        QPointer<QWidget> widget;
        const FormDesign* row;
    };
    QList<Focusable> focusable_;
    QStringList problems_;
    std::function<QString(const QString&)> textSource_;
    std::deque<std::pair<FormFont, QFont>> fonts_; // a deque: the fonts handed out stay where they are
};
