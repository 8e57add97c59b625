#pragma once

#include "common/ui/MenuTarget.h"
#include "pontaleur/KeyerBlock.h"

#include <QWidget>

class QPushButton;

namespace pontaleur {

// What the two keyer settings windows have in common as windows: the block they edit, the
// "Close" button (also pressed by Escape; Return presses nothing), the router's "Hide" while in
// front, and their close steps run once whichever way they close. A closed window is destroyed
// with its block and every unsent edit.
class KeyerSettingsWindow : public QWidget, public MenuTarget {
    Q_OBJECT
public:
    KeyerBlock X{};
    QPushButton* PushCancel = nullptr;

    void PushCancel_Action();
    virtual void Event_Close() = 0;
    bool _WindowHide_Action();
    bool menuAction(const QString& name, int index) override;
    bool hasMenuHandler(const QString& name) const override;

protected:
    explicit KeyerSettingsWindow(QWidget* parent);
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool closed_ = false;
};

} // namespace pontaleur
