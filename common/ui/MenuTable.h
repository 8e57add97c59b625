#pragma once

// The menu items a window (or the application object) serves, gathered from its parts. Each part
// adds a static table of the items it handles when the program starts; the target's dispatch, its
// enabling and its answer to "has a handler" all read the one gathered table, so an item is
// enabled only where a handler exists and a landing part adds its items without touching others.

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

template <class Target> class MenuTable {
public:
    using Run = std::function<bool(Target&, int index)>;
    struct Entry {
        QString item;
        Run run;
        // A handler that says whether it handled the item. The handler may be a member of one of
        // the target's parts: it is called on that part, since a part of flags only may sit at an
        // address the whole target's alignment does not allow.
        template <class Part>
            requires std::is_base_of_v<Part, Target>
        Entry(const char* name, bool (Part::*handler)())
            : item(QLatin1String(name)),
              run([handler](Target& t, int) { return (static_cast<Part&>(t).*handler)(); }) {}
        // A handler of an item family, given the chosen member's index.
        template <class Part>
            requires std::is_base_of_v<Part, Target>
        Entry(const char* name, bool (Part::*handler)(int))
            : item(QLatin1String(name)),
              run([handler](Target& t, int i) { return (static_cast<Part&>(t).*handler)(i); }) {}
        Entry(const char* name, Run handler)
            : item(QLatin1String(name)), run(std::move(handler)) {}
    };

    // A handler that counts as handled whatever it answers.
    template <class Part>
        requires std::is_base_of_v<Part, Target>
    static Run handled(bool (Part::*handler)()) {
        return [handler](Target& t, int) {
            (static_cast<Part&>(t).*handler)();
            return true;
        };
    }

    // Adds one part's items; returns true so a part can keep the result in a static constant.
    static bool add(std::initializer_list<Entry> entries) {
        for (const Entry& e : entries)
            all().push_back(e);
        return true;
    }
    static bool add(const std::vector<Entry>& entries) {
        for (const Entry& e : entries)
            all().push_back(e);
        return true;
    }

    static const Entry* find(const QString& item) {
        for (const Entry& e : all())
            if (e.item == item) return &e;
        return nullptr;
    }
    static bool has(const QString& item) { return find(item) != nullptr; }

    // Runs the handler of `item`; false when no part serves it.
    static bool run(Target& target, const QString& item, int index) {
        const Entry* e = find(item);
        return e && e->run(target, index);
    }

    // Every item served, sorted.
    static QStringList items() {
        QStringList names;
        for (const Entry& e : all())
            names << e.item;
        names.sort();
        return names;
    }

private:
    static std::vector<Entry>& all() {
        static std::vector<Entry> entries;
        return entries;
    }
};
