#pragma once

#include "common/platform/Notifier.h"

// The Notifier of the running programs: real message boxes, questions and file dialogs.
class WidgetNotifier final : public Notifier {
public:
    void message(const QString& text) override;
    int question(const QString& text, const QStringList& buttons, int defaultButton, int cancelButton) override;
    void beep() override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& proposedPath, const QString& filter) override;
    QString folderName(const QString& caption, const QString& folder) override;
    std::optional<unsigned> pickColour(unsigned initial, const QString& prompt) override;
};
