#pragma once

#include "common/ui/FormList.h"
#include "logbook/app/App.h"
#include "logbook/app/tests/kit/EntryFormFixture.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/media/WinMedia.h"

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
    static WinMedia* open() {
        WinMedia* m = WinMedia::Show();
        EXPECT_TRUE(m && QTest::qWaitForWindowExposed(m));
        return m;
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
