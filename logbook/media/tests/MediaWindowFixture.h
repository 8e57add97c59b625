#pragma once

#include "common/ui/FormList.h"
#include "logbook/app/App.h"
#include "logbook/app/tests/kit/EntryFormFixture.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/media/WinMedia.h"
#include "testing/WindowDriver.h"

#include <QFile>
#include <QHeaderView>
#include <QTest>

// The media window's tests: the main window as the program's own, the media window closed at each
// test's end, files written into the test's folder, and rows selected with a real click.
class MediaWindowFixture : public EntryFormFixture {
protected:
    void SetUp() override {
        EntryFormFixture::SetUp();
        app->AdoptMainWindow(MainWindowKit::Whole(w.get()));
        app->WinMainIsOpen = true;
    }
    void TearDown() override {
        WinMedia::CloseInstance();
        app->AdoptMainWindow(nullptr);
        EntryFormFixture::TearDown();
    }
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = xdg.path(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Opens the window and waits until its list is filled.
    static WinMedia* open() {
        WinMedia* m = WinMedia::Show();
        EXPECT_TRUE(m && QTest::qWaitForWindowExposed(m));
        if (m) listed(m);
        return m;
    }
    // Waits until the rows of the list's last fill have come (they are read off the window's thread).
    static void listed(WinMedia* m) {
        EXPECT_TRUE(WindowDriver::waitTurning([m] { return !DBModul::FillingMediaBox(*m->ListTable); }, 30000))
            << "the attachment list was never filled";
    }
    // Selects one row with a real click on its name cell, scrolled into sight first as the
    // operator would.
    static void clickRow(WinMedia* m, int row) {
        FormList* list = m->ListTable;
        list->scrollToItem(list->topLevelItem(row));
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        const QPoint at(list->header()->sectionViewportPosition(WinMedia::ColType) + 3, r.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }
};
