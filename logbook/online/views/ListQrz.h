#pragma once

// The look-up result list of the look-up window and of the drawer's look-up pane: a label and a
// value per row, painted on the web views' colour, never keeping a selection; a click on a value
// copies it into the QSO form or opens the station page, web site, mail or picture.

#include <QList>
#include <QStringList>
#include <QTableWidget>

#include <functional>

class ListQrz final : public QTableWidget {
    Q_OBJECT
public:
    // The look-up window's list has headings and opens pages on the desktop; the drawer's has
    // none and shows pages in the look-up window.
    enum class Host { Window, Drawer };
    ListQrz(Host host, QWidget* parent = nullptr);

    Host host() const { return host_; }
    void setRows(const QList<QStringList>& rows);
    QList<QStringList> rows() const;
    QString cell(int row, int column) const;

    // The result title (the look-up window's title, the drawer's look-up group caption).
    std::function<QString()> ResultTitle;

    bool ListQrz_CellClick(int row, int column);
    void ListQrz_Change();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void stationPage(const QString& call);
    void county(const QString& value);
    void fitColumns();
    Host host_;
};
