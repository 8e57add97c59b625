#pragma once

#include "common/platform/Paths.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

// Points XDG_CONFIG_HOME and XDG_DATA_HOME at fresh temporary folders for one test, and puts the
// previous values back afterwards.
class TempXdg {
public:
    TempXdg()
        : oldConfig_(qgetenv("XDG_CONFIG_HOME"))
        , oldData_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path() + "/config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path() + "/data"));
        Paths::reset();
    }
    ~TempXdg() {
        qputenv("XDG_CONFIG_HOME", oldConfig_);
        qputenv("XDG_DATA_HOME", oldData_);
        Paths::reset();
    }
    TempXdg(const TempXdg&) = delete;
    TempXdg& operator=(const TempXdg&) = delete;

    QString root() const { return dir_.path(); }
    QString configFolder() const { return dir_.path() + "/config/Talvor"; }
    QString dataFolder() const { return dir_.path() + "/data/Talvor"; }
    // A path inside the temporary root.
    QString path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

private:
    QTemporaryDir dir_;
    QByteArray oldConfig_;
    QByteArray oldData_;
};

// The source tree, for tests that read fixtures or shared data.
inline QString sourceDir() {
    const QString s = qEnvironmentVariable("TALVOR_SOURCE_DIR");
    return s.isEmpty() ? QStringLiteral(".") : s;
}
