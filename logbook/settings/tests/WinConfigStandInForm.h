#pragma once

// A plain form for the settings window until its designed form is built: one control of the
// right kind for every row of the binding table, the lists with the band names and built-in band
// edges of the design, the port lists, the tab panel and the two buttons. Names are the design's
// names (arrays as "<name>(<index>)"), so the window addresses it as it will the real form.

class QWidget;

namespace WinConfigStandIn {

void buildForm(QWidget* content);

} // namespace WinConfigStandIn
