// Country and area positions: the locator of the selected row shown in the globe view, and the
// position the globe view shows taken as the row's locator.
#include "cartelle/App.h"
#include "common/records/Calculations.h"
#include "common/platform/ExternalActions.h"
#include "cartelle/WinMain.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace cartelle {

namespace {

// The leading decimal number of an answer ("." as the point); none when it starts with none.
std::optional<double> leadingDecimal(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?(\d+(\.\d*)?|\.\d+)))"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toDouble();
}

} // namespace

void WinMain::ShowPosition(EditorList* list, int column) {
    const QString locator = list->rows()->Cell(list->ListIndex(), column).toUpper();
    if (!Calculations::CheckLocatorIsValid(locator)) return;
    ShowInGoogleEarth(Calculations::GetLat(locator) * 180.0 / M_PI, Calculations::GetLong(locator) * 180.0 / M_PI);
}

// Without a numeric answer, or with a position off the globe, the locator stays as it is.
void WinMain::SetPosition(EditorList* list, int column) {
    const std::optional<double> lon = leadingDecimal(ExternalActions::GE_Read_Long());
    const std::optional<double> lat = leadingDecimal(ExternalActions::GE_Read_Lat());
    if (!lon || !lat || std::abs(*lon) > 180.0 || std::abs(*lat) > 90.0) return;
    const QString locator = Calculations::CalcLocator(*lon, *lat);
    const int row = list->ListIndex();
    if (row < 0) return;
    list->rows()->SetCell(row, column, locator);
    // The list now differs from the file.
    app.Datachanged = true;
}

void WinMain::PushShowInGE1_Action() {
    ShowPosition(ListDXCC, 6);
}
void WinMain::PushSetFromGE1_Action() {
    SetPosition(ListDXCC, 6);
}
void WinMain::PushShowInGE2_Action() {
    ShowPosition(ListArea, 5);
}
void WinMain::PushSetFromGE2_Action() {
    SetPosition(ListArea, 5);
}

} // namespace cartelle
