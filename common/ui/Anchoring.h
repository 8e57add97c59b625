#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

// Edges of the container a control keeps its distance to when the container is resized.
enum class Anchor : unsigned { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8 };
using Anchors = unsigned;
constexpr Anchors operator|(Anchor a, Anchor b) {
    return unsigned(a) | unsigned(b);
}
constexpr Anchors operator|(Anchors a, Anchor b) {
    return a | unsigned(b);
}
constexpr bool hasAnchor(Anchors set, Anchor a) {
    return (set & unsigned(a)) != 0;
}

// Parses "L T R B" (any order, blanks optional) into anchors; unknown letters are ignored.
Anchors anchorsFromText(const QString& text);
QString anchorsToText(Anchors anchors);

// Keeps the controls of one container (a window's content widget) at their distances to the
// anchored edges. Each control's place is computed from its stored design rectangle and the
// container's design size, never from its current place, so repeated resizes do not drift.
class Anchoring final : public QObject {
    Q_OBJECT
public:
    // `designSize` is the container's size the design rectangles refer to.
    Anchoring(QWidget* container, QSize designSize);

    // Places `control` at `designRect` (for the container's design size) and keeps it anchored.
    void add(QWidget* control, const QRect& designRect, Anchors anchors);

    // Code that moves or resizes an anchored control at run time gives its new rectangle for the
    // container's current size; the design rectangle is derived from it.
    void setGeometry(QWidget* control, const QRect& currentRect);
    // A place for the container's current size only: the design rectangle stays, so the next
    // resize places the control from it again (a layout's correction that holds for one size).
    void setCurrentGeometry(QWidget* control, const QRect& currentRect);
    // The rectangle the anchoring gave the control for the current size, its width or height below
    // 0 too where Qt shows it 0; empty when the control is not kept here or was moved since by
    // other means.
    std::optional<QRect> currentRect(const QWidget* control) const;

    QRect designRect(QWidget* control) const;
    Anchors anchors(QWidget* control) const;
    QSize designSize() const { return design_; }

    // The rectangle a control with `designRect` and `anchors` takes in a container of `size`; in a
    // container shrunk past the design its width or height may be 0 or less.
    static QRect place(const QRect& designRect, Anchors anchors, QSize designSize, QSize size);

    // Re-places every control for the container's current size.
    void relayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> control;
        QRect design;
        QRect current; // as computed, before Qt's sizes of at least 0
        Anchors anchors = 0;
    };
    static void apply(Entry& e, const QRect& current);
    QWidget* container_;
    QSize design_;
    QHash<QWidget*, Entry> entries_;
};
