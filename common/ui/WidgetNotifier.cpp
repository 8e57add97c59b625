#include "common/ui/WidgetNotifier.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A box of a head text, a scrolling list and the buttons; the index of the button chosen, or
// `cancelButton` when the box was closed otherwise (Escape, the close box).
int listBox(const QString& head, const QString& list, const QStringList& buttons, int defaultButton,
            int cancelButton) {
    QDialog box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ListMessageBox"));
    box.setWindowTitle(QApplication::applicationName());
    auto* layout = new QVBoxLayout(&box);
    auto* label = new QLabel(head, &box);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* text = new QPlainTextEdit(list, &box);
    text->setObjectName(QStringLiteral("ListMessageText"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Wide enough for a line of a list, no taller than half the screen.
    const QFontMetrics fm(text->font());
    const QScreen* screen = box.screen();
    const int screenHeight = screen ? screen->availableGeometry().height() : 768;
    text->setMinimumSize(qMin(fm.horizontalAdvance(QLatin1Char('M')) * 60, 640), qMin(fm.lineSpacing() * 16, screenHeight / 2));
    layout->addWidget(text, 1);
    auto* row = new QDialogButtonBox(&box);
    int chosen = cancelButton >= 0 ? cancelButton : defaultButton;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = row->addButton(buttons[i], QDialogButtonBox::ActionRole);
        if (i == defaultButton) b->setDefault(true);
        QObject::connect(b, &QPushButton::clicked, &box, [&box, &chosen, i] {
            chosen = i;
            box.accept();
        });
    }
    layout->addWidget(row);
    box.setMaximumHeight(screenHeight);
    box.exec();
    return chosen;
}

} // namespace

void WidgetNotifier::splitLongText(const QString& text, QString* head, QString* list) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() <= kMaxPlainLines) {
        *head = text;
        list->clear();
        return;
    }
    qsizetype cut = 1;
    for (qsizetype i = 1; i <= 3 && i < lines.size(); ++i)
        if (lines[i].trimmed().isEmpty()) {
            cut = i;
            break;
        }
    *head = lines.mid(0, cut).join(QLatin1Char('\n'));
    QStringList rest = lines.mid(cut);
    while (!rest.isEmpty() && rest.front().trimmed().isEmpty())
        rest.removeFirst();
    *list = rest.join(QLatin1Char('\n'));
}

void WidgetNotifier::message(const QString& text) {
    QString head, list;
    splitLongText(text, &head, &list);
    if (!list.isEmpty()) {
        listBox(head, list, {QStringLiteral("OK")}, 0, 0);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

int WidgetNotifier::question(const QString& text, const QStringList& buttons, int defaultButton,
                             int cancelButton) {
    QString head, list;
    splitLongText(text, &head, &list);
    if (!list.isEmpty()) return listBox(head, list, buttons, defaultButton, cancelButton);
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QList<QPushButton*> added;
    for (const QString& b : buttons)
        added << box.addButton(b, QMessageBox::ActionRole);
    if (defaultButton >= 0 && defaultButton < added.size())
        box.setDefaultButton(added[defaultButton]);
    if (cancelButton >= 0 && cancelButton < added.size())
        box.setEscapeButton(added[cancelButton]);
    box.exec();
    const int chosen = added.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return chosen >= 0 ? chosen : (cancelButton >= 0 ? cancelButton : defaultButton);
}

void WidgetNotifier::beep() { QApplication::beep(); }

QString WidgetNotifier::openFileName(const QString& caption, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
}

QString WidgetNotifier::saveFileName(const QString& caption, const QString& proposedPath, const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, proposedPath, filter);
}

QString WidgetNotifier::folderName(const QString& caption, const QString& folder) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder);
}
