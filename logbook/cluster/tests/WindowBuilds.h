#pragma once

// What the tests of the terminals' first spots share: whether a reader's turn was under way when
// each spot window was built, and where the calls stand in a text.

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// A window's first event comes while its constructor runs: at that event the reader is asked
// whether its turn is running.
class WindowBuilds : public QObject {
public:
    explicit WindowBuilds(std::function<bool()> insideReader)
        : reading_(std::move(insideReader)) {
        qApp->installEventFilter(this);
    }
    ~WindowBuilds() override { qApp->removeEventFilter(this); }
    // Window name to whether the reader's turn was running then.
    QMap<QString, bool> insideReader;

protected:
    bool eventFilter(QObject* o, QEvent*) override {
        const QString name = o->objectName();
        if (o->isWidgetType() && (name == "WinAnnDx" || name == "WinBandMap") && !insideReader.contains(name))
            insideReader[name] = reading_();
        return false;
    }

private:
    std::function<bool()> reading_;
};

// Where each call stands in `text`, in the order given; -1 for one missing or out of order.
inline QList<qsizetype> inOrder(const QString& text, const QStringList& calls) {
    QList<qsizetype> at;
    qsizetype from = 0;
    for (const QString& call : calls) {
        const qsizetype found = text.indexOf(call, from);
        at << found;
        if (found < 0) break;
        from = found + call.size();
    }
    return at;
}
