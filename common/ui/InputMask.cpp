/*
 * Holds line edits to a typing mask. InputMask turns the mask into a list of positions, and its
 * conform() fits a text to them, putting in fixed characters the typist left out. Two validators
 * build on it: MaskValidator limits the whole text to the mask, while TypingLimitValidator lets
 * text run on past it and leaves longer texts set by the program alone. setFieldMask and
 * setTypingLimit install them and record the mask in the field's "formMask" property.
 */
#include "common/ui/InputMask.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Typing over a full masked field: the character under the cursor is selected, so the typed one
// takes its place (without it, a full field refuses every key).
class OverwriteWhenFull final : public QObject {
public:
    explicit OverwriteWhenFull(QLineEdit* field)
        : QObject(field) {
        field->installEventFilter(this);
    }

protected:
    // Only selects and never consumes the key: the line edit then handles it and replaces the
    // selected character. The filter idles when the field's validator is not a MaskValidator, so
    // it can stay installed after the mask is taken off.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* field = qobject_cast<QLineEdit*>(watched);
        const auto* mask = field ? qobject_cast<const MaskValidator*>(field->validator()) : nullptr;
        const auto* k = static_cast<QKeyEvent*>(e);
        const QString typed = k->text();
        if (!mask || typed.size() != 1 || !typed.at(0).isPrint() || field->isReadOnly() ||
            field->hasSelectedText() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        const QString text = field->text();
        if (text.size() < field->maxLength()) return false;
        int at = field->cursorPosition();
        // Fixed characters are stepped over unless the typed one matches. With mask "##/##", text
        // "12/34" and the cursor at 2, typing 5 selects the "3" and gives "12/54". At the end of
        // the text nothing is selected and the full field refuses the key.
        while (at < text.size() && mask->inputMask().isFixedAt(at) && text.at(at) != typed.at(0))
            ++at;
        if (at < text.size()) field->setSelection(at, 1);
        return false;
    }
};

} // namespace

// '>' takes no position itself and holds for all positions after it, so ">AA-##" has five
// positions. A character without a meaning of its own becomes a fixed one.
InputMask::InputMask(const QString& mask)
    : mask_(mask) {
    bool upper = false;
    for (QChar c : mask) {
        switch (c.unicode()) {
        case '>':
            upper = true;
            break;
        case '&':
            slots_.append({Slot::Any, QChar(), upper});
            break;
        case '#':
        case '9':
            slots_.append({Slot::Digit, QChar(), upper});
            break;
        case 'A':
            slots_.append({Slot::Alnum, QChar(), upper});
            break;
        default:
            slots_.append({Slot::Fixed, c, upper});
            break;
        }
    }
}

// QChar's Unicode classes decide, so an accented letter fits an 'A' position.
bool InputMask::fits(const Position& p, QChar c) {
    switch (p.slot) {
    case Slot::Any:
        return c.isPrint();
    case Slot::Digit:
        return c.isDigit();
    case Slot::Alnum:
        return c.isLetterOrNumber();
    case Slot::Fixed:
        return c == p.fixed;
    }
    return false;
}

// With "##/##", "1234" becomes "12/34" and a cursor at 4 moves to 5. Fixed characters are added
// only when another character follows, so "12" stays "12" and can still be deleted backwards. On
// failure `out` holds the part that fitted, which fixup relies on. Both pointers may be null.
bool InputMask::conform(const QString& text, QString* out, int* cursor) const {
    QString result;
    int newCursor = cursor ? *cursor : 0;
    int slot = 0;
    bool ok = true;
    for (int i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (slot >= slots_.size()) {
            ok = false;
            break;
        }
        // A fixed character the typist left out is put in before the typed one.
        while (slot < slots_.size() && slots_[slot].slot == Slot::Fixed && c != slots_[slot].fixed) {
            result.append(slots_[slot].fixed);
            if (cursor && i < *cursor) ++newCursor;
            ++slot;
        }
        if (slot >= slots_.size()) {
            ok = false;
            break;
        }
        const Position& p = slots_[slot];
        if (p.upper) c = c.toUpper();
        if (!fits(p, c)) {
            ok = false;
            break;
        }
        result.append(c);
        ++slot;
    }
    if (cursor) *cursor = qMin(newCursor, int(result.size()));
    if (out) *out = result;
    return ok;
}

// The length of the conformed text counts, not that of the given one: for "##/##", "1234" is
// complete and "12/3" is not.
bool InputMask::isComplete(const QString& text) const {
    QString out;
    return conform(text, &out) && out.size() == slots_.size();
}

MaskValidator::MaskValidator(const QString& mask, QObject* parent)
    : QValidator(parent)
    , mask_(mask) {}

// Works on copies, so a refused text and its cursor reach the caller unchanged; an accepted one is
// replaced by its conformed form.
QValidator::State MaskValidator::validate(QString& input, int& pos) const {
    if (mask_.isEmpty()) return Acceptable;
    QString out;
    int cursor = pos;
    if (!mask_.conform(input, &out, &cursor)) return Invalid;
    input = out;
    pos = cursor;
    // A partly filled field is a normal state of these forms (the handlers judge the content).
    return Acceptable;
}

// The result of conform is ignored on purpose: what fitted before the first bad character is kept,
// so "12x4" under "##/##" becomes "12/".
void MaskValidator::fixup(QString& input) const {
    QString out;
    mask_.conform(input, &out);
    input = out;
}

void setFieldMask(QLineEdit* field, const QString& mask, int maxLength) {
    if (auto* old = qobject_cast<MaskValidator*>(const_cast<QValidator*>(field->validator()))) {
        // The field lets go of the validator before its deletion is scheduled, so it never points
        // to a deleted one.
        field->setValidator(nullptr);
        old->deleteLater();
    }
    field->setProperty("formMask", mask);
    if (mask.isEmpty()) {
        field->setMaxLength(maxLength > 0 ? maxLength : 32767);
        return;
    }
    auto* validator = new MaskValidator(mask, field);
    field->setValidator(validator);
    const QObjectList& children = field->children();
    // The mask may be set again and again on one field; one filter serves them all, as it looks up
    // the current validator at each key.
    if (std::none_of(children.begin(), children.end(),
                     [](const QObject* c) { return dynamic_cast<const OverwriteWhenFull*>(c); }))
        new OverwriteWhenFull(field);
    // The smaller limit wins; a `maxLength` of zero or less sets none. The filter above takes the
    // field as full at this length.
    int limit = validator->inputMask().positions();
    if (maxLength > 0) limit = qMin(limit, maxLength);
    field->setMaxLength(limit);
}

QString fieldMask(const QLineEdit* field) {
    return field->property("formMask").toString();
}

// Without a limit of its own the mask's length is the limit; with neither it stays 0, which
// validate takes as unlimited.
TypingLimitValidator::TypingLimitValidator(QLineEdit* field, const QString& mask, int limit)
    : QValidator(field)
    , field_(field)
    , mask_(mask)
    , limit_(limit > 0 ? limit : InputMask(mask).positions())
    , upper_(mask.contains('>')) {
    // The field changes its text before it asks the validator, so the text before the change is
    // kept here.
    accepted_ = field->text();
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { accepted_ = text; });
}

// The mask governs the first positions; what follows is free text, upper-cased if the mask holds a
// '>'. Anything not accepted leaves `input` and `pos` as they were.
QValidator::State TypingLimitValidator::validate(QString& input, int& pos) const {
    // A text the program sets (the field is unmodified while it validates it) stays as it is.
    if (!field_->isModified()) return Acceptable;
    QString out = input;
    int cursor = pos;
    if (!mask_.isEmpty()) {
        const int n = mask_.positions();
        QString head;
        int headCursor = qMin(pos, int(qMin<qsizetype>(input.size(), n)));
        if (!mask_.conform(input.left(n), &head, &headCursor)) return Invalid;
        QString tail = input.mid(n);
        if (upper_) tail = tail.toUpper();
        out = head + tail;
        // A cursor behind the masked part keeps its distance from the end, because upper-casing
        // can lengthen the text, as "ß" becomes "SS".
        cursor = pos <= n ? headCursor : int(out.size() - (input.size() - pos));
    }
    const qsizetype before = accepted_.size();
    // A text already over the limit may shrink or keep its length but not grow: with a limit of 5
    // and 8 characters set by the program, deleting down to 7 passes and a ninth is refused.
    if (limit_ > 0 && out.size() > limit_ && out.size() > before) return Invalid;
    input = out;
    pos = qBound(0, cursor, int(out.size()));
    return Acceptable;
}

void setTypingLimit(QLineEdit* field, const QString& mask, int limit) {
    if (const QValidator* old = field->validator()) {
        field->setValidator(nullptr);
        const_cast<QValidator*>(old)->deleteLater();
    }
    // The field's own length limit would cut texts the program sets, so it is opened wide and the
    // validator alone limits typing.
    field->setMaxLength(32767);
    field->setProperty("formMask", mask);
    auto* validator = new TypingLimitValidator(field, mask, limit);
    field->setProperty("formLimit", validator->limit());
    field->setValidator(validator);
}
