#include "common/ui/QuietShow.h"

#include <QWidget>
#include <QWindow>

namespace QuietShow {

void Show(QWidget* window) {
    if (!window || window->isVisible()) return;
    // Only for this showing: the same window opened later by the operator's command comes to the
    // front with the keyboard as usual.
    const bool had = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->show();
    if (had) return;
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    // The platform window keeps the request it was shown with; the next showing asks afresh.
    if (QWindow* handle = window->windowHandle()) handle->setProperty("_q_showWithoutActivating", QVariant());
}

} // namespace QuietShow
