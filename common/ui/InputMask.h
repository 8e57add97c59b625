#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// The input masks of the forms: ">" turns the letters typed after it into upper case and takes no
// position; "&" is any one printable character; "#" and "9" are one digit each; "A" is one letter
// or digit; any other character stands as itself at its position ("-" in "99-99-9999").
// Qt's own setInputMask gives these letters other meanings, so the forms use this instead.
class InputMask {
public:
    InputMask() = default;
    explicit InputMask(const QString& mask);

    const QString& mask() const { return mask_; }
    bool isEmpty() const { return slots_.isEmpty(); }
    // Number of positions the mask has (the most characters a masked field holds).
    int positions() const { return int(slots_.size()); }

    // Fits typed text to the mask: converts case, puts the fixed characters in where the typed text
    // leaves them out and skips them where it types them. Returns false when a character does not
    // fit its position or the text is longer than the mask; `out` then holds what did fit.
    // `cursor`, when given, is moved to stay behind the same typed characters.
    bool conform(const QString& text, QString* out, int* cursor = nullptr) const;

    // True when every position is filled with a fitting character.
    bool isComplete(const QString& text) const;
    // True when `position` holds a fixed character ("-" in "99-99-9999").
    bool isFixedAt(int position) const {
        return position >= 0 && position < slots_.size() && slots_[position].slot == Slot::Fixed;
    }

private:
    enum class Slot { Any, Digit, Alnum, Fixed };
    struct Position {
        Slot slot;
        QChar fixed;
        bool upper;
    };
    static bool fits(const Position& p, QChar c);

    QString mask_;
    QList<Position> slots_;
};

// The validator that makes a line edit follow an InputMask while the user types.
class MaskValidator final : public QValidator {
    Q_OBJECT
public:
    explicit MaskValidator(const QString& mask, QObject* parent = nullptr);
    const InputMask& inputMask() const { return mask_; }
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    InputMask mask_;
};

// Gives `field` the mask (an empty mask removes it): installs the validator, limits the length to
// the mask's positions (or to `maxLength` when that is smaller and positive) and records the mask
// in the field's "formMask" property. The field's current text is left alone. A character typed
// into a full field replaces the one under the cursor (a fixed character is stepped over), as a
// masked field does.
void setFieldMask(QLineEdit* field, const QString& mask, int maxLength = 0);

// A validator that bounds typing only: the mask's rules for its positions (beyond them a character
// passes, in capitals when the mask turns letters into capitals) and at most `limit` characters
// (0: the mask's positions). A text the program sets stays whole even when it is longer, and the
// operator can still shorten it; it can only not be made longer than the limit by typing.
class TypingLimitValidator final : public QValidator {
    Q_OBJECT
public:
    TypingLimitValidator(QLineEdit* field, const QString& mask, int limit);
    const InputMask& inputMask() const { return mask_; }
    int limit() const { return limit_; }
    State validate(QString& input, int& pos) const override;

private:
    QLineEdit* field_;
    QString accepted_; // the field's text before the change being validated
    InputMask mask_;
    int limit_;
    bool upper_;
};

// Gives `field` the mask and limit for typing (TypingLimitValidator), without Qt's maximum length,
// which would cut a longer text the program sets. Records the mask in "formMask" and the limit in
// "formLimit".
void setTypingLimit(QLineEdit* field, const QString& mask, int limit);
QString fieldMask(const QLineEdit* field);
