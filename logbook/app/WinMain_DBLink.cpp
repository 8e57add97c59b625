// How the log database reaches the main window: its log list, title, count line and form fields.
#include "logbook/app/WinMain.h"

#include "logbook/db/DBModul_Links.h"
#include "logbook/db/DBModul_Migrations.h"
#include "logbook/search/WinProgress.h"

namespace {

QLineEdit* field(WinMain& w, DBModul::MainWindowLink::Field f) {
    using F = DBModul::MainWindowLink::Field;
    switch (f) {
    case F::EditLocator:
        return w.EditLocator;
    case F::EditIota:
        return w.EditIota;
    case F::EditState:
        return w.EditState;
    case F::EditManager:
        return w.EditManager;
    case F::EditName:
        return w.EditName;
    case F::EditQTH:
        return w.EditQTH;
    case F::EditQRG:
        return w.EditQRG;
    case F::EditMode:
        return w.EditMode;
    }
    return nullptr;
}

} // namespace

class WinMainDBLink final : public DBModul::MainWindowLink {
public:
    explicit WinMainDBLink(WinMain& w)
        : w_(w) {}
    void SetTitle(const QString& title) override { w_.setWindowTitle(title); }
    // The list's rows live in its model.
    DBModul::ListView* ListLog() override { return w_.ListLog->listModel(); }
    void SetStaticStatistic(const QString& text) override { w_.ShowCountLine(text); }
    void ShowPrevQSOsMarker(const QString& text) override {
        w_.StaticEdit->setText(text);
        QPalette p = w_.StaticEdit->palette();
        p.setColor(QPalette::WindowText, theApp().LoggingColour);
        w_.StaticEdit->setPalette(p);
    }
    bool LogShowprevQSOs() const override { return w_.mark(QStringLiteral("LogShowprevQSOs")); }
    void SetDoNotSearch(bool on) override { w_.DoNotSearch = on; }
    void ResetLogFilters() override {
        for (QComboBox* c : {w_.PopLogSort, w_.PopLogBand, w_.PopLogCnt, w_.PopLogMode, w_.PopLogMonth,
                             w_.PopLogYear, w_.PopLogDXCC, w_.PopLogPower})
            if (c->count() > 0) c->setCurrentIndex(0);
        w_.EditLogCall->clear();
        w_.EditLogNote->clear();
    }
    QString FormText(Field f) const override { return field(w_, f)->text(); }
    // setText runs the field's change handler as typing does.
    void SetFormText(Field f, const QString& text) override { field(w_, f)->setText(text); }

private:
    WinMain& w_;
};

void WinMain::attachToLogDatabase() {
    dbLink_ = std::make_unique<WinMainDBLink>(*this);
    DBModul::SetMainWindow(dbLink_.get());
    // An upgrade of an old log at the opening shows its long steps in the progress window.
    DBModul::SetMigrationProgress(&WinProgress::MigrationDisplay());
}

void WinMain::detachFromLogDatabase() {
    if (dbLink_ && DBModul::MainWindow() == dbLink_.get()) {
        DBModul::SetMainWindow(nullptr);
        DBModul::SetMigrationProgress(nullptr);
    }
    dbLink_.reset();
}
