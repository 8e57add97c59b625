#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Points TMPDIR, where the program makes its private copies (PrivateCopy), at `path` for one
// test, and puts the previous value back afterwards.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const QString& path)
        : had_(qEnvironmentVariableIsSet("TMPDIR"))
        , old_(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TemporaryFolder() {
        if (had_)
            qputenv("TMPDIR", old_);
        else
            qunsetenv("TMPDIR");
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

private:
    bool had_;
    QByteArray old_;
};
