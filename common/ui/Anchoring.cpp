#include "common/ui/Anchoring.h"

#include <QEvent>
#include <QWidget>

Anchors anchorsFromText(const QString& text) {
    Anchors a = 0;
    for (QChar c : text) {
        switch (c.toUpper().unicode()) {
        case 'L':
            a |= unsigned(Anchor::Left);
            break;
        case 'T':
            a |= unsigned(Anchor::Top);
            break;
        case 'R':
            a |= unsigned(Anchor::Right);
            break;
        case 'B':
            a |= unsigned(Anchor::Bottom);
            break;
        default:
            break;
        }
    }
    return a;
}

QString anchorsToText(Anchors anchors) {
    QStringList parts;
    if (hasAnchor(anchors, Anchor::Left)) parts << "L";
    if (hasAnchor(anchors, Anchor::Top)) parts << "T";
    if (hasAnchor(anchors, Anchor::Right)) parts << "R";
    if (hasAnchor(anchors, Anchor::Bottom)) parts << "B";
    return parts.join(' ');
}

Anchoring::Anchoring(QWidget* container, QSize designSize)
    : QObject(container)
    , container_(container)
    , design_(designSize) {
    container->installEventFilter(this);
}

QRect Anchoring::place(const QRect& d, Anchors anchors, QSize designSize, QSize size) {
    const int dw = size.width() - designSize.width();
    const int dh = size.height() - designSize.height();
    int x = d.x(), y = d.y(), w = d.width(), h = d.height();
    const bool l = hasAnchor(anchors, Anchor::Left), r = hasAnchor(anchors, Anchor::Right);
    const bool t = hasAnchor(anchors, Anchor::Top), b = hasAnchor(anchors, Anchor::Bottom);
    if (l && r)
        w += dw;
    else if (r)
        x += dw;
    if (t && b)
        h += dh;
    else if (b)
        y += dh;
    return QRect(x, y, w, h);
}

namespace {

QRect shownPart(const QRect& r) {
    return QRect(r.topLeft(), QSize(qMax(0, r.width()), qMax(0, r.height())));
}

} // namespace

void Anchoring::apply(Entry& e, const QRect& current) {
    e.current = current;
    if (e.control) e.control->setGeometry(shownPart(current));
}

void Anchoring::add(QWidget* control, const QRect& designRect, Anchors anchors) {
    Entry& e = entries_[control];
    e = Entry{control, designRect, {}, anchors};
    control->setProperty("anchors", anchorsToText(anchors));
    apply(e, place(designRect, anchors, design_, container_->size()));
}

void Anchoring::setGeometry(QWidget* control, const QRect& currentRect) {
    auto it = entries_.find(control);
    if (it == entries_.end()) {
        control->setGeometry(shownPart(currentRect));
        return;
    }
    // Undo the container's growth on the anchored edges to get back to design coordinates.
    const QSize size = container_->size();
    const int dw = size.width() - design_.width();
    const int dh = size.height() - design_.height();
    QRect d = currentRect;
    const Anchors a = it->anchors;
    if (hasAnchor(a, Anchor::Left) && hasAnchor(a, Anchor::Right))
        d.setWidth(d.width() - dw);
    else if (hasAnchor(a, Anchor::Right))
        d.moveLeft(d.x() - dw);
    if (hasAnchor(a, Anchor::Top) && hasAnchor(a, Anchor::Bottom))
        d.setHeight(d.height() - dh);
    else if (hasAnchor(a, Anchor::Bottom))
        d.moveTop(d.y() - dh);
    it->design = d;
    apply(*it, currentRect);
}

void Anchoring::setCurrentGeometry(QWidget* control, const QRect& currentRect) {
    auto it = entries_.find(control);
    if (it == entries_.end()) {
        control->setGeometry(shownPart(currentRect));
        return;
    }
    apply(*it, currentRect);
}

std::optional<QRect> Anchoring::currentRect(const QWidget* control) const {
    auto it = entries_.constFind(const_cast<QWidget*>(control));
    if (it == entries_.constEnd() || !it->control || control->geometry() != shownPart(it->current)) return std::nullopt;
    return it->current;
}

QRect Anchoring::designRect(QWidget* control) const {
    auto it = entries_.constFind(control);
    return it == entries_.constEnd() ? QRect() : it->design;
}

Anchors Anchoring::anchors(QWidget* control) const {
    auto it = entries_.constFind(control);
    return it == entries_.constEnd() ? 0 : it->anchors;
}

void Anchoring::relayout() {
    const QSize size = container_->size();
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->control) {
            it = entries_.erase(it);
            continue;
        }
        apply(*it, place(it->design, it->anchors, design_, size));
        ++it;
    }
}

bool Anchoring::eventFilter(QObject* watched, QEvent* event) {
    if (watched == container_ && event->type() == QEvent::Resize) relayout();
    return QObject::eventFilter(watched, event);
}
