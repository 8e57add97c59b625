#pragma once

// The controls the award windows' form tables share, at the frame's places unless a window gives
// its own.
#include "common/ui/FormDesign.h"

class QWidget;

namespace awardform {

QWidget* makeList(QWidget* parent);

inline constexpr char kModeItems[] = "Mixed\rCW\rSSB\rRTTY";
inline constexpr char kClassItems[] = "Mixed\rCW\rPhone\rDigital";
inline constexpr char kQSLItems[] = "Worked\rPaper cfd\rLoTW cfd\reQSL cfd ";

constexpr FormDesign list(const char* name, QRect rect, int tab) {
    return {.name = name,
            .kind = FormKind::Custom,
            .rect = rect,
            .anchors = "L T R B",
            .tab = tab,
            .font = {12},
            .create = makeList};
}
constexpr FormDesign popMode(int tab, const char* items = kModeItems) {
    return {.name = "PopMode", .kind = FormKind::Popup, .rect = {20, 360, 80, 20}, .anchors = "L B", .tab = tab,
            .font = {12}, .items = items, .selected = 0};
}
constexpr FormDesign popQSL(int tab, QRect rect = {121, 360, 100, 20}, const char* items = kQSLItems) {
    return {.name = "PopQSL", .kind = FormKind::Popup, .rect = rect, .anchors = "L B", .tab = tab, .font = {12},
            .items = items, .selected = 0};
}
constexpr FormDesign pushShow(int tab, QRect rect = {265, 368, 100, 18}, unsigned flags = FormFlag::Hidden) {
    return {.name = "PushShow", .kind = FormKind::PushButton, .rect = rect, .anchors = "L B", .tab = tab,
            .font = {12}, .flags = flags, .text = "Show QSOs"};
}
constexpr FormDesign status(const char* name, QRect rect, const char* anchors, int tab, const char* text,
                            Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter) {
    return {.name = name, .kind = FormKind::Label, .rect = rect, .anchors = anchors, .tab = tab, .font = {12},
            .align = align, .text = text, .colour = "000000"};
}
constexpr FormDesign timer(int period) {
    return {.name = "Timer1", .kind = FormKind::Timer, .flags = FormFlag::SingleShot, .value = period};
}

// The frame's form: the zone and states windows have exactly these controls.
inline constexpr FormDesign kFrame[] = {
    pushShow(0),
    popQSL(1),
    list("ListCQ", {20, 14, 560, 334}, 2),
    popMode(3),
};

} // namespace awardform
