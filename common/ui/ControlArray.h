#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

// Names `control` as member `index` of the control array `name`: "<name>(<index>)", with the
// array's name and the index recorded as its "controlArray" and "controlIndex" properties.
inline void nameArrayMember(QObject* control, const QString& name, int index) {
    control->setObjectName(QStringLiteral("%1(%2)").arg(name).arg(index));
    control->setProperty("controlArray", name);
    control->setProperty("controlIndex", index);
}

// Several like controls under one name, told apart by index (`Rect(2)`, `StaticTextNIL(13)`).
// Members may be added in any order; every member shares one handler per event, which receives
// the member's index first.
template <class T> class ControlArray {
public:
    explicit ControlArray(QString name = {})
        : name_(std::move(name)) {}

    const QString& name() const { return name_; }

    // Registers `control` as member `index`; names it "<name>(<index>)" and records the index.
    T* add(int index, T* control) {
        members_.insert(index, control);
        nameArrayMember(control, name_, index);
        return control;
    }

    T* operator()(int index) const { return members_.value(index, nullptr); }
    T* at(int index) const { return members_.value(index, nullptr); }
    bool contains(int index) const { return members_.contains(index); }
    int count() const { return int(members_.size()); }
    QList<int> indexes() const { return members_.keys(); }
    QList<T*> members() const { return members_.values(); }

    // The index of `control`, or -1 when it is not a member.
    int indexOf(const QObject* control) const {
        for (auto it = members_.cbegin(); it != members_.cend(); ++it)
            if (it.value() == control) return it.key();
        return -1;
    }

    // Binds `signal` of every member to `handler(index, signal arguments...)`, run in `context`.
    template <class Obj, class... Args, class Handler>
    void connectAll(void (Obj::*signal)(Args...), QObject* context, Handler handler) const {
        for (auto it = members_.cbegin(); it != members_.cend(); ++it) {
            const int index = it.key();
            QObject::connect(it.value(), signal, context,
                             [handler, index](Args... args) { handler(index, args...); });
        }
    }

private:
    QString name_;
    QMap<int, T*> members_;
};

// The same for arrays of members kept in any container of pointers (index = position; empty
// places are skipped): binds `signal` of every member to `handler(index, signal arguments...)`.
template <class Range, class Obj, class... Args, class Handler>
void connectArray(const Range& members, void (Obj::*signal)(Args...), QObject* context, Handler handler) {
    int index = 0;
    for (auto* member : members) {
        if (member)
            QObject::connect(member, signal, context,
                             [handler, index](Args... args) { handler(index, args...); });
        ++index;
    }
}
