#include "common/ui/WidgetNotifier.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

void WidgetNotifier::message(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

int WidgetNotifier::question(const QString& text, const QStringList& buttons, int defaultButton,
                             int cancelButton) {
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

std::optional<unsigned> WidgetNotifier::pickColour(unsigned initial, const QString& prompt) {
    const QColor c = QColorDialog::getColor(QColor::fromRgb(QRgb(initial)), QApplication::activeWindow(), prompt);
    if (!c.isValid()) return std::nullopt;
    return unsigned(c.rgb() & 0xFFFFFFu);
}
