#pragma once

// The settings window's designed form, installed as the window's form builder: every control of
// the design built into the window's content, the window's size, title, Escape routing and list
// colours, and the handlers bound right after the build (their Open events run as they bind).

#include "logbook/settings/WinConfig_Frame.h"

#include <QObject>

#include <functional>
#include <vector>

class WinConfig;

class WinConfigForm final : public QObject, public WinConfigFrame {
public:
    explicit WinConfigForm(QWidget* content);

    // Builds the form into `content` (the window's central widget) and binds the handlers.
    static void build(QWidget* content);
    // Makes `build` the program's form builder (done once at start-up).
    static void install();
    // The form of an open window, null when the window was built by another builder.
    static WinConfigForm* of(const WinConfig& w);

    // What binds handlers to the form once it is built: each binder runs once per window, in the
    // order registered, right after the build and before the window fills its controls.
    using Binder = std::function<void(WinConfig&, WinConfigForm&)>;
    static void AddBinder(Binder binder);
};
