// The editor's run in a process of its own, as the program runs it, with one cell edited and not
// saved when SIGTERM comes (the desktop's at logout): nobody is there to answer whether to quit,
// so the edited lists go into a new file beside the list, which stays as it was, and the program
// ends; when that copy cannot be written the program runs on, and its next question is shown on
// screen again.
#include "cartelle/CountryLists.h"
#include "cartelle/EditorList.h"
#include "cartelle/MenuBar1.h"
#include "cartelle/Program.h"
#include "cartelle/WinMain.h"
#include "cartelle/tests/CartelleTest.h"
#include "common/platform/ProgramQuit.h"
#include "testing/ChildTest.h"
#include "testing/TempXdg.h"
#include "testing/WindowDriver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>

using namespace cartelle;
using namespace cartelle::test;

namespace {

constexpr const char* kChildVar = "TALVOR_CARTELLE_QUIT_CHILD";
// Set (to anything) when the child leaves the cell's editor open, the name typed but no Return.
constexpr const char* kEditorOpenVar = "TALVOR_CARTELLE_QUIT_EDITOR_OPEN";
constexpr const char* kEdited = "Edited Land";
// Start-up of a program built with the sanitizers takes a few seconds.
constexpr int kRunMs = 60000;

void say(const QByteArray& line) {
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

WinMain* shownWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<WinMain*>(w); main && main->isVisible()) return main;
    return nullptr;
}

// The operator's edit: a double click on the first country's name, the new name typed, and Return
// unless `leaveOpen` (the operator still typing in the cell). What stood in the way, or nothing.
QByteArray editTheFirstCountry(WinMain& window, bool leaveOpen) {
    EditorList* list = window.ListDXCC;
    const QRect cell = list->visualRect(list->model()->index(0, 1));
    if (!cell.isValid()) return "the list is not laid out";
    WindowDriver::doubleClick(list->viewport(), cell.center());
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : list->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    if (!editor) return "no editor opened";
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromLatin1(kEdited));
    if (leaveOpen) return editor->isVisible() && !window.app.Datachanged ? QByteArray() : "the editor closed";
    QTest::keyClick(editor, Qt::Key_Return);
    return window.app.Datachanged ? QByteArray() : "no change after Return";
}

} // namespace

// The child: the program's run, with the operator's edit once its window is up ("EDITED" on
// standard output). After a signalled quit that the program declined, the Quit command: the
// question it asks is on screen ("QUESTION: on screen"), and its Yes ends the program.
TEST(CartelleQuit, ChildTheProgramWithAnEdit) {
    if (qEnvironmentVariableIsEmpty(kChildVar)) GTEST_SKIP() << "only run as the child of ASignal...";
    // The folders of the test that started this run (the variable names them), not this program's.
    const QString root = qEnvironmentVariable(kChildVar);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
    Paths::reset();
    // A write past the file-size limit the test may set fails as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication::setApplicationName(QStringLiteral("Cartelle"));
    QObject context;
    bool edited = false, editFailed = false, signalled = false, quitAsked = false;
    QElapsedTimer sinceShown;
    const ProgramQuit::Watch quitCame([&] { signalled = true; });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &context, [&] {
        WinMain* window = shownWindow();
        if (!window) return;
        if (!edited) {
            // Tried again until the window's lists are laid out, which a busy machine may take
            // long to do: the bound is time since the window showed, not a count of tries.
            if (editFailed) return;
            if (!sinceShown.isValid()) sinceShown.start();
            const QByteArray why = editTheFirstCountry(*window, !qEnvironmentVariableIsEmpty(kEditorOpenVar));
            edited = why.isEmpty();
            if (edited) say("EDIT DONE");
            else if (sinceShown.elapsed() > kRunMs / 2) {
                editFailed = true;
                say("EDIT FAILED: " + why);
            }
            return;
        }
        if (!signalled || ProgramQuit::isSignalled() || quitAsked) return;
        // The signalled quit is over and the program runs on: the operator chooses Quit.
        quitAsked = true;
        QTimer::singleShot(500, &context, [] {
            QWidget* box = QApplication::activeModalWidget();
            say(box ? "QUESTION: on screen" : "QUESTION: nowhere");
            if (!box) {
                ProgramQuit::finish(2);
                return;
            }
            for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
                if (b->text().remove(QLatin1Char('&')) == QLatin1String("Yes")) b->click();
        });
        MenuBar1::action(window, QStringLiteral("FileQuit"))->trigger();
    });
    watch.start(20);
    const int code = RunProgram();
    say("ENDED " + QByteArray::number(code));
}

namespace {

// The list and its folder as a test made them, and the child's run.
struct EditorRun {
    TempXdg xdg;
    QTemporaryDir runtime;
    ChildTest child{QStringLiteral("CartelleQuit.ChildTheProgramWithAnEdit")};
    QByteArray &out = child.out, &err = child.err;

    EditorRun() {
        QDir().mkpath(xdg.dataFolder());
        writeDataFile(list(), QStringLiteral("small.sql"));
    }
    QString list() const { return xdg.dataFolder() + QStringLiteral("/DXCC.rsd"); }
    QStringList filesBesideTheList() const {
        return QDir(xdg.dataFolder()).entryList({QStringLiteral("DXCC.rsd*")}, QDir::Files, QDir::Name);
    }
    void start(bool editorOpen = false) {
        child.set(QLatin1String(kChildVar), xdg.root());
        if (editorOpen) child.set(QLatin1String(kEditorOpenVar), QStringLiteral("1"));
        child.set(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        child.set(QStringLiteral("TALVOR_LINK_FOLDER"), runtime.path());
        ASSERT_TRUE(child.start(kRunMs));
        ASSERT_TRUE(child.says("EDIT ", kRunMs, "the edit"));
        ASSERT_TRUE(out.contains("EDIT DONE")) << said();
    }
    // From now on no file of the child's grows past nothing: a new file cannot be written, as on a
    // full disk.
    bool diskFull() {
        const rlimit none{0, RLIM_INFINITY};
        return ::prlimit(pid_t(child.pid()), RLIMIT_FSIZE, &none, nullptr) == 0;
    }
    ::testing::AssertionResult endsWithin(int ms) { return child.endsWithin(ms); }
    std::string said() const { return child.said(); }
};

} // namespace

// The edit is in the list (typed, Return), or still in the cell's open editor when the signal
// comes: it is an edit all the same, and what was typed is in the copy.
TEST(CartelleQuit, ASignalWithUnsavedEditsKeepsThemBesideTheListAndEnds) {
    for (const bool editorOpen : {false, true}) {
        SCOPED_TRACE(editorOpen ? "the editor still open" : "the edit committed");
        EditorRun run;
        const QByteArray before = fileBytes(run.list());
        run.start(editorOpen);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_EQ(run.child.signal(SIGTERM), 0);
        ASSERT_TRUE(run.endsWithin(kRunMs)) << "the quit's end; " << run.said();
        EXPECT_TRUE(run.out.contains("ENDED 0")) << run.said();
        EXPECT_TRUE(run.out.contains("[  PASSED  ] 1 test")) << run.said();
        EXPECT_EQ(fileBytes(run.list()), before) << "the list was written";

        const QStringList beside = run.filesBesideTheList();
        ASSERT_EQ(beside.size(), 2) << beside.join(' ').toStdString() << "; " << run.said();
        const QString copy = run.xdg.dataFolder() + QLatin1Char('/') + beside.last();
        EXPECT_TRUE(beside.last().startsWith("DXCC.rsd.unsaved-")) << beside.last().toStdString();
        // Named on standard error, once: the log's line is the one the terminal shows.
        const QByteArray named = "The changes that were not saved are kept in " + copy.toUtf8();
        EXPECT_TRUE(run.err.contains("Cartelle: " + named + '\n')) << run.said();
        EXPECT_EQ(run.err.count(named), 1) << run.said();
        // The copy is a country list of its own, with the edit and every other row.
        std::vector<ListRow> kept, listed;
        ASSERT_EQ(LoadTable(copy, "DXCC", 7, kept), LoadResult::Loaded);
        ASSERT_EQ(LoadTable(run.list(), "DXCC", 7, listed), LoadResult::Loaded);
        ASSERT_EQ(kept.size(), listed.size());
        QStringList names;
        for (const ListRow& row : kept)
            names << row.cells.value(1);
        EXPECT_TRUE(names.contains(QLatin1String(kEdited))) << names.join(", ").toStdString();
        std::vector<ListRow> prefixes;
        EXPECT_EQ(LoadTable(copy, "prefix", 4, prefixes), LoadResult::Loaded);
        EXPECT_FALSE(prefixes.empty());
    }
}

// The copy cannot be written (the disk takes no new file): the program says so, runs on, and its
// next question, the Quit command's, is shown on screen again.
TEST(CartelleQuit, AnEditThatCannotBeKeptLeavesTheProgramRunningWithItsQuestionsOnScreen) {
    EditorRun run;
    const QByteArray before = fileBytes(run.list());
    run.start();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(run.diskFull());
    ASSERT_EQ(run.child.signal(SIGTERM), 0);
    ASSERT_TRUE(run.endsWithin(kRunMs)) << "the Quit command's end; " << run.said();
    EXPECT_TRUE(run.err.contains("could not be kept beside")) << run.said();
    // Said once, with its reason: the log's line is the one standard error shows.
    EXPECT_EQ(run.err.count(run.list().toUtf8()), 1) << run.said();
    EXPECT_TRUE(run.err.contains("Cartelle runs on.")) << run.said();
    EXPECT_TRUE(run.out.contains("QUESTION: on screen")) << run.said();
    EXPECT_FALSE(run.err.contains("Do you really want to quit?"))
        << "asked on standard error; " << run.said();
    EXPECT_TRUE(run.out.contains("ENDED 0")) << run.said();
    EXPECT_EQ(fileBytes(run.list()), before);
    EXPECT_EQ(run.filesBesideTheList(), QStringList{"DXCC.rsd"});
}
