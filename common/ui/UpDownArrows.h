#pragma once

#include <QWidget>

// An up/down arrows control: two arrow buttons stacked in one narrow control, the upper one
// raising `up`, the lower one `down`, once per press. It never takes the keyboard focus.
class UpDownArrows final : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);

signals:
    void up();
    void down();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Half { None, Upper, Lower };
    Half pressed_ = Half::None;
};
