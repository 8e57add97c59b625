#pragma once

// What the K3 panel shows, kept without any widget: every label's text, visibility and colour and
// every button's pressed state by the control's name ("StaticVFOA", "BevelSplit"), the three
// cross-mode macros and the selected band button. The K3 reply handling writes it while the panel
// is open; the panel window binds its controls to the items and follows `changed`.

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class K3PanelModel : public QObject {
    Q_OBJECT
public:
    struct Item {
        QString text;
        bool visible = true;
        bool pressed = false;
        quint32 colour = 0; // 0xAARRGGBB; 0 is the window's own text colour
        bool operator==(const Item& o) const {
            return text == o.text && visible == o.visible && pressed == o.pressed && colour == o.colour;
        }
    };
    static constexpr quint32 kRed = 0xFFFF0000u, kBlack = 0xFF000000u, kGrey = 0xFF999999u;

    K3PanelModel();

    // Every control back to how the panel looks when it opens.
    void reset();

    // An item not set so far reads as an empty, visible, unpressed item.
    Item item(const QString& name) const { return items_.value(name); }
    QString text(const QString& name) const { return items_.value(name).text; }
    bool visible(const QString& name) const { return items_.value(name).visible; }
    bool pressed(const QString& name) const { return items_.value(name).pressed; }
    quint32 colour(const QString& name) const { return items_.value(name).colour; }
    // The names of every item set so far, sorted.
    QStringList names() const { return items_.keys(); }

    // Each emits `changed(name)` when the item differs afterwards.
    void setText(const QString& name, const QString& text);
    void setVisible(const QString& name, bool on);
    void setPressed(const QString& name, bool on);
    void setColour(const QString& name, quint32 argb);

    // The band buttons: band indexes of the band table (160 m = 1 .. 6 m = 10, 60 m = 19); their
    // items are "BevelBand" and the index.
    static const std::array<int, 11>& BandButtons();
    int selectedBand() const { return selectedBand_; }
    // The band of StaticVFOA's frequency gets its button pressed and the one pressed before is
    // released; a frequency outside the panel's bands leaves none pressed.
    void VFOAChanged();

    // While StaticSplit begins with "Split": the offset of VFO B from VFO A ("Split: +1.5", or
    // "Split: >100" from 100 kHz on).
    void SplitOffset();

    // The cross-mode macros of mode groups 1 CW, 2 data, 3 voice (index 0 unused).
    std::array<QString, 4> TxModeMacro;

    // One line per item, sorted by name: name, text, and the states that differ from an empty
    // item's (for golden files and for looking at it).
    QString dump() const;

signals:
    void changed(const QString& name);
    // After every VFO A report (VFOAChanged): the band button (0 to 10, in BandButtons' order) that
    // was pressed before it, 12 when none was.
    void VFOAReported(int previousButton);

private:
    void put(const QString& name, const Item& item);
    QMap<QString, Item> items_;
    int selectedBand_ = 0;
};
