#include "common/ui/WidgetNotifier.h"

#include "common/ui/QuietShow.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

namespace {

// A box of a head text, a scrolling list and the buttons; a button pressed sets `*chosen` to its
// index and closes the box.
QDialog* listBox(QWidget* parent, const QString& head, const QString& list, const QStringList& buttons,
                 int defaultButton, std::shared_ptr<int> chosen) {
    auto* box = new QDialog(parent);
    box->setObjectName(QStringLiteral("ListMessageBox"));
    box->setWindowTitle(QApplication::applicationName());
    auto* layout = new QVBoxLayout(box);
    auto* label = new QLabel(head, box);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* text = new QPlainTextEdit(list, box);
    text->setObjectName(QStringLiteral("ListMessageText"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Wide enough for a line of a list, no taller than half the screen.
    const QFontMetrics fm(text->font());
    const QScreen* screen = box->screen();
    const int screenHeight = screen ? screen->availableGeometry().height() : 768;
    text->setMinimumSize(qMin(fm.horizontalAdvance(QLatin1Char('M')) * 60, 640), qMin(fm.lineSpacing() * 16, screenHeight / 2));
    layout->addWidget(text, 1);
    auto* row = new QDialogButtonBox(box);
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = row->addButton(buttons[i], QDialogButtonBox::ActionRole);
        if (i == defaultButton) b->setDefault(true);
        QObject::connect(b, &QPushButton::clicked, box, [box, chosen, i] {
            *chosen = i;
            box->accept();
        });
    }
    layout->addWidget(row);
    box->setMaximumHeight(screenHeight);
    return box;
}

// The box of a message with an OK button: a long text lists its rest in a scrolling text.
QDialog* messageBox(QWidget* parent, const QString& text) {
    QString head, list;
    WidgetNotifier::splitLongText(text, &head, &list);
    if (!list.isEmpty())
        return listBox(parent, head, list, {QStringLiteral("OK")}, 0, std::make_shared<int>(0));
    return new QMessageBox(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                           parent);
}

// Runs a box the operator answers before the program goes on, and lets it go.
void runModal(QDialog* box) {
    const std::unique_ptr<QDialog> owned(box);
    box->exec();
}

// The window a notice stands beside, kept above it by the window manager: the active one, or the
// window that the dialog or notice in front belongs to (a notice outlives the box answered now).
QWidget* noticeParent() {
    QWidget* at = QApplication::activeWindow();
    while (at && qobject_cast<QDialog*>(at))
        at = at->parentWidget() ? at->parentWidget()->window() : nullptr;
    return at;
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
    runModal(messageBox(QApplication::activeWindow(), text));
}

void WidgetNotifier::notice(const QString& text) {
    QDialog* box = messageBox(noticeParent(), text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The operator goes on typing where they were and answers the box when they like; the
    // program goes on meanwhile.
    box->setWindowModality(Qt::NonModal);
    QuietShow::Show(box);
}

int WidgetNotifier::question(const QString& text, const QStringList& buttons, int defaultButton,
                             int cancelButton) {
    QString head, list;
    splitLongText(text, &head, &list);
    if (!list.isEmpty()) {
        auto chosen = std::make_shared<int>(cancelButton >= 0 ? cancelButton : defaultButton);
        runModal(listBox(QApplication::activeWindow(), head, list, buttons, defaultButton, chosen));
        return *chosen;
    }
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

bool WidgetNotifier::pageSetup(QPrinter& printer) {
    // Without a parent window, as the page setup of the whole program.
    QPageSetupDialog dialog(&printer);
    return dialog.exec() == QDialog::Accepted;
}

bool WidgetNotifier::print(QPrinter& printer) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

std::optional<unsigned> WidgetNotifier::pickColour(unsigned initial, const QString& prompt) {
    const QColor c = QColorDialog::getColor(QColor::fromRgb(QRgb(initial)), QApplication::activeWindow(), prompt);
    if (!c.isValid()) return std::nullopt;
    return unsigned(c.rgb() & 0xFFFFFFu);
}
