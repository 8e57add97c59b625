#pragma once

// What the settings-file tests share: a file object on a fresh temporary path, whole-file reads and
// writes, the tree as text, and the checks of the damaged-file tables.
#include "common/prefs/plist.h"

#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace plisttest {

// A file object on a path that does not exist: an empty root that reports to it.
struct Fresh {
    TempXdg xdg;
    plist p{xdg.path("none.plist")};
    plistDict& root = *p.root;
};

// The file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every key of a node with its type, value and, for children, their entries: the whole tree, one
// key a line, indented by depth.
inline QString describe(plistDict& d, int depth = 0) {
    QString s;
    for (int i = 0; i < d.types.count(); ++i) {
        const QString k = d.types.keyAt(i);
        const QString t = d.types.valueAt(i);
        s += QString(depth, QLatin1Char(' ')) + k + QLatin1Char(':') + t;
        if (t == QLatin1String("dict") || t == QLatin1String("array"))
            s += QLatin1Char('\n') + describe(*d.child(k), depth + 1);
        else
            s += QLatin1Char('=') + d.values.value(k) + QLatin1Char('\n');
    }
    return s;
}

// What python3 answered to `script`, run with argv[1] = `path`; an exit code of -1 when it did not
// end within 20 s.
struct PythonRun {
    int exitCode = -1;
    QByteArray out, err;
};
inline PythonRun runPython(const QString& script, const QString& path) {
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    PythonRun r;
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        r.err = "python3 did not end within 20 s";
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Writes `bytes` as the whole file at `path`.
inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// After the first save over a file that held `original`: when the load was `damaged`, a copy of
// the file as it was stands beside it and the user was told once where; otherwise neither.
inline void expectDamagedCopy(const QString& path, const QByteArray& original, bool damaged,
                              const RecordingNotifier& note) {
    const QString copy = path + QStringLiteral(" damaged copy");
    EXPECT_EQ(QFileInfo::exists(copy), damaged);
    if (!damaged) {
        EXPECT_TRUE(note.messages.isEmpty()) << note.messages.join('\n').toStdString();
        return;
    }
    EXPECT_EQ(readAll(copy), original);
    ASSERT_EQ(note.messages.size(), 1);
    EXPECT_TRUE(note.messages.at(0).contains(QStringLiteral("is damaged")))
        << note.messages.at(0).toStdString();
    EXPECT_TRUE(note.messages.at(0).contains(copy));
}

// A round of the damaged-file tables: puts `file` at `path` (with no copy of an earlier round
// beside it), loads it, which must give `tree` without an error, adds the key "Added", saves, and
// checks the copy and the message as expectDamagedCopy does. Then loads what was saved, which must
// give the same tree with "Added" and save to the same bytes, without a further copy or message.
inline void saveTwice(const QString& path, const QByteArray& file, const QString& tree, bool damaged) {
    ScopedRecordingNotifier note;
    QFile::remove(path + QStringLiteral(" damaged copy"));
    writeAll(path, file);
    {
        plist p(path);
        EXPECT_FALSE(p.error) << p.errorMessage.toStdString();
        EXPECT_EQ(describe(*p.root), tree);
        p.root->SetString(QStringLiteral("Added"), QStringLiteral("x"));
        p.Save(true);
        EXPECT_FALSE(p.error) << p.errorMessage.toStdString();
    }
    expectDamagedCopy(path, file, damaged, note.notifier);
    const QByteArray saved = readAll(path);
    note->clear();
    {
        plist p(path);
        EXPECT_FALSE(p.error);
        EXPECT_EQ(describe(*p.root), tree + QStringLiteral("Added:string=x\n"));
        p.Save(true);
    }
    EXPECT_EQ(readAll(path), saved);
    EXPECT_TRUE(note->messages.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(" damaged copy 2")));
}

} // namespace plisttest
