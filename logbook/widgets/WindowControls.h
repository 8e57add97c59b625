#pragma once

#include "common/ui/Anchoring.h"

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

// How the splitter and its debug overlay see the controls of a window. Their coordinates are the
// window's (the form's content widget), also for controls inside group boxes, panels and pages.
namespace WindowControls {

// The kinds of control the splitter tells apart.
enum class Kind {
    Other,
    ListBox,
    CheckBox,
    RadioButton,
    TextArea, // an editable text, single- or multi-line
    PopupMenu,
    StaticText,
    GroupBox,
    PagePanel,
    TabPanel,
    Separator,
    Rectangle,
    Placard,
    ImageWell,
    Canvas, // a control that paints itself; every splitter is one
    Line,
};

// The kind of a control. The form engine names it in the control's dynamic property "formKind"
// (one of the enumerator names above, or the form table's "Label", "TextField", "Popup",
// "ComboBox", "Panel"); without that property, or with a name not listed, the kind follows the Qt
// class: item views are list boxes, line and text edits text areas, combo boxes pop-up menus,
// labels static text (image wells when they show only a picture), stacked widgets page panels,
// tab widgets tab panels, frames shaped as lines separators, framed panels rectangles, and canvases,
// splitters and the splitter's debug overlay canvases.
Kind kindOf(const QWidget* control);

// Text areas and static texts: more than one line (text edits, word-wrapped labels).
bool isMultiLine(const QWidget* control);
// Scroll areas (lists, text edits) whose scroll bar is not switched off.
bool hasVerticalScrollBar(const QWidget* control);
bool hasHorizontalScrollBar(const QWidget* control);

// The widget that holds a window's controls: the central widget of a main window, else the
// top-level widget.
QWidget* formOf(const QWidget* widget);

// The controls of the window in the form's creation order: each container's children in their
// order, every container followed by the controls inside it (a tab or page panel by the controls
// of its pages, page after page). Qt's inner parts of a control (a list's viewport and scroll
// bars, a tab widget's bar and stack, a combo box's editor) are not controls of the window.
QList<QWidget*> controlsOf(const QWidget* form);

// The container a control sits in (its group box or panel, or the tab or page panel of its page),
// nullptr when it sits directly on the window.
QWidget* parentControl(const QWidget* control);
// The page of a tab or page panel that holds the control directly, nullptr elsewhere.
QWidget* pageOf(const QWidget* control);

// The control's own visibility (it may still be unseen because its window or page is).
bool isShown(const QWidget* control);

// The edges the control is anchored to, as the anchoring of its container keeps them.
Anchors anchorsOf(const QWidget* control);

// The control's rectangle in window coordinates. A size of 0 or less, as written by
// `setWindowRect` or computed by the anchoring of a container shrunk past its design, reads back as
// it was while nobody else has resized the control: Qt keeps no size below 0.
QRect windowRect(const QWidget* control);
// Moves and resizes the control to `rect` (window coordinates) through the anchoring of its
// container, so the next resize of the window keeps the new place.
void setWindowRect(QWidget* control, const QRect& rect);
// The same for the window's current size only: the anchoring keeps the control's design place, and
// the next resize places it from there again.
void setWindowRectForThisSize(QWidget* control, const QRect& rect);

} // namespace WindowControls
