#pragma once

#include "common/ui/MenuTarget.h"
#include "pontaleur/WinAbout.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace pontaleur {

// The router's application object: no state of its own and no start-up work, only the menu
// handlers that act whatever window is in front.
class App final : public QObject, public MenuTarget {
    Q_OBJECT
public:
    App() = default;

    bool _WindowmicroKeyer_Action();
    bool _FileAbout_Action();
    bool _WindowMainWindow_Action();

    bool menuAction(const QString& name, int index) override;

    // The About window while it is open.
    WinAbout* about() const { return about_.data(); }

private:
    QPointer<WinAbout> about_;
};

} // namespace pontaleur
