#pragma once

// Real media files for the tests, made with GStreamer's own tool.

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

// Makes a media file at `path`: `pipeline` holds the elements up to the file sink. False when the
// tool is missing, fails or writes nothing.
inline bool gstMake(const QString& path, const QString& pipeline) {
    QProcess gst;
    gst.start(QStringLiteral("gst-launch-1.0"),
              QStringList{"-q"} + pipeline.split(QLatin1Char(' '), Qt::SkipEmptyParts) +
                  QStringList{"!", "filesink", "location=" + path});
    return gst.waitForFinished(120000) && gst.exitStatus() == QProcess::NormalExit && gst.exitCode() == 0 &&
           QFileInfo(path).size() > 0;
}
