// The splitter's debug mode: its marks on the window's debug overlay.
#include "logbook/widgets/SmartSplitter.h"

#include "logbook/widgets/CanvasSmartSplitterDebugger.h"
#include "common/platform/Notifier.h"
#include "logbook/widgets/WindowControls.h"

void SmartSplitter::setDebug(bool on) {
    initializeSmartSplitter();
    Debug = on;
    if (!on) {
        if (debugCanvas) {
            debugCanvas->debug = false;
            refreshDebugCanvas(true);
            debugCanvas = nullptr;
        }
    } else {
        for (QWidget* control : WindowControls::controlsOf(form()))
            if (auto* overlay = qobject_cast<CanvasSmartSplitterDebugger*>(control)) {
                debugCanvas = overlay;
                overlay->debug = true;
                break;
            }
        if (!debugCanvas) {
            MsgBox(
                QStringLiteral("SmartSplitter '%1' needs a CanvasSmartSplitterDebugger to be present in the "
                               "window for debug mode to work.")
                    .arg(objectName()));
            Debug = false;
        }
    }
    refreshDebugCanvas(true);
}

void SmartSplitter::refreshDebugCanvas(bool clear) {
    if (!debugCanvas) return;
    if (clear) debugCanvas->clearP();
    debugCanvas->markSplitter(this, MinLimit, MaxLimit, isVertical);
    debugCanvas->update();
}
