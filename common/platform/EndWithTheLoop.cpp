/*
 * Connects end to aboutToQuit with owner as context; without an application object nothing
 * happens.
 */
#include "common/platform/EndWithTheLoop.h"

#include <QCoreApplication>

void EndWithTheLoop(QObject* owner, std::function<void()> end) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, owner, std::move(end));
}
