// WinColors_Files: scheme files: Save as writes the working scheme into a property list of the
// operator's choosing, and the Load Scheme pop-up offers the scheme files of the Colours folder.
#include "logbook/settings/WinColors.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>

namespace {

const QString kMarker = QStringLiteral("Talvor");
const QString kSchemeMark = QStringLiteral("2009");

} // namespace

QString WinColors::coloursFolder() {
    return Paths::dataFile(QStringLiteral("Colours"));
}

bool WinColors::CheckColourFile(const QString& file) {
    plist p(file);
    const bool scheme = p.root->GetString(kMarker, QString()).compare(kSchemeMark, Qt::CaseInsensitive) == 0;
    // Only read: a binary file's work copy goes again.
    p.Cleanup();
    return scheme;
}

void WinColors::copyIntoApp() {
    App* app = App::instance();
    if (!app) return;
    for (const App::ColourKey& k : App::colourScheme())
        if (k.colour) app->*k.colour = swatch(k.swatch);
    app->RectBorderWidth = qMax(0, PopBorderRect->currentIndex());
    app->InfoBoxBorderWidth = qMax(0, PopBorderBox->currentIndex());
}

void WinColors::PushSaveAs_Action() {
    copyIntoApp();
    const QString file = Notifier::current().saveFileName(QStringLiteral("Save as"), QString(), QString());
    if (file.isEmpty() || !App::instance()) return;
    QString error;
    if (!SaveSchemeFile(file, AppScheme(), &error))
        MsgBox(QStringLiteral("The colour scheme could not be saved: ") + error);
}

bool WinColors::SaveSchemeFile(const QString& file, const SchemeValues& values, QString* error) {
    plist p(file);
    p.replaceOtherTypes = true;
    p.root->SetString(kMarker, kSchemeMark);
    WriteScheme(p, values);
    // Only this save's own failure counts (a file that was missing is no failure of it).
    p.error = false;
    p.Save(true);
    if (error) *error = p.error ? p.errorMessage : QString();
    return !p.error;
}

WinColors::SchemeValues WinColors::AppScheme() {
    SchemeValues v;
    const App* app = App::instance();
    if (!app) return v;
    for (const App::ColourKey& k : App::colourScheme())
        if (k.colour && k.swatch >= 0 && k.swatch < kSwatches) v.colours[size_t(k.swatch)] = app->*k.colour;
    v.rectBorderWidth = app->RectBorderWidth;
    v.infoBoxBorderWidth = app->InfoBoxBorderWidth;
    return v;
}

WinColors::SchemeValues WinColors::ReadScheme(plistDict& root) {
    SchemeValues v;
    for (const App::ColourKey& k : App::colourScheme())
        if (k.colour && k.swatch >= 0 && k.swatch < kSwatches)
            v.colours[size_t(k.swatch)] = root.GetColor(QString::fromLatin1(k.key), QColor::fromRgb(QRgb(k.defaultRgb)));
    // The pop-ups offer the rows 0 to 6 only.
    v.rectBorderWidth = qBound(0, root.GetInteger(QStringLiteral("RectBorderWidth"), 2), 6);
    v.infoBoxBorderWidth = qBound(0, root.GetInteger(QStringLiteral("InfoBoxBorderWidth"), 2), 6);
    return v;
}

void WinColors::WriteScheme(plist& file, const SchemeValues& values) {
    // The scheme's keys are its own: a value of another type under one of them (a hand-edited
    // file, another program's) is replaced, never left to refuse the store.
    file.replaceOtherTypes = true;
    plistDict& root = *file.root;
    for (const App::ColourKey& k : App::colourScheme()) {
        const QString key = QString::fromLatin1(k.key);
        if (k.colour && k.swatch >= 0 && k.swatch < kSwatches)
            root.SetColor(key, values.colours[size_t(k.swatch)]);
        else if (key == QLatin1String("RectBorderWidth"))
            root.SetInteger(key, values.rectBorderWidth);
        else if (key == QLatin1String("InfoBoxBorderWidth"))
            root.SetInteger(key, values.infoBoxBorderWidth);
    }
}

void WinColors::writeScheme(plist& file) {
    if (!App::instance()) return;
    WriteScheme(file, AppScheme());
    // Only this save's own failure is told (a file that was missing is no failure of it). The
    // scheme stays in force for the run either way.
    file.error = false;
    file.Save();
    if (file.error) MsgBox(QStringLiteral("The colour scheme could not be saved: ") + file.errorMessage);
}

void WinColors::PopLoad_Open() {
    const QSignalBlocker quiet(PopLoad);
    while (PopLoad->count() > 1)
        PopLoad->removeItem(1);
    PopLoad->setCurrentIndex(0);
    const QDir folder(coloursFolder());
    if (!QFileInfo(folder.path()).isDir()) return;
    // The platform's order, hidden entries included; only readable files with the mark are offered.
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) continue;
        QFile f(entry.filePath());
        if (!f.open(QIODevice::ReadOnly)) continue;
        f.close();
        if (CheckColourFile(entry.filePath())) PopLoad->addItem(entry.fileName());
    }
}

void WinColors::PopLoad_Change() {
    const int row = PopLoad->currentIndex();
    if (row <= 0) return;
    const QString file = QDir(coloursFolder()).filePath(PopLoad->itemText(row));
    if (QFileInfo::exists(file)) {
        plist p(file);
        const SchemeValues v = ReadScheme(*p.root);
        for (int i = 0; i < kSwatches; ++i)
            setSwatch(i, v.colours[size_t(i)]);
        SetAllColours();
        PopBorderRect->setCurrentIndex(v.rectBorderWidth);
        PopBorderBox->setCurrentIndex(v.infoBoxBorderWidth);
        p.Cleanup();
    }
    const QSignalBlocker quiet(PopLoad);
    PopLoad->setCurrentIndex(0);
}
