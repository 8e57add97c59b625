#include "logbook/cluster/ClusterMacro.h"

#include "logbook/cluster/ClusterText.h"

#include <array>

namespace ClusterMacro {

namespace {

QString clean(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value)
        if (c.unicode() >= 32 && c.unicode() != 127) out.append(c);
    return out;
}

} // namespace

QString Via(const QString& manager) {
    const QString m = manager.trimmed();
    return m.isEmpty() ? QString() : QStringLiteral("via ") + m;
}

QString ChooseQRG(const QString& qrg, bool rttyOpen, const QString& mode, const QString& rttyRxQrg,
                  const QString& editQrg) {
    QString f = qrg;
    const bool digital = mode.compare(QStringLiteral("RTTY"), Qt::CaseInsensitive) == 0 ||
                         mode.contains(QStringLiteral("PSK"), Qt::CaseInsensitive);
    if (rttyOpen && digital) {
        QString rx = rttyRxQrg;
        rx.remove(u'\'').remove(u' ').replace(u',', u'.');
        const double v = ClusterText::Val(rx);
        if (v > 1800) f = QString::number(v, 'f', 1);
    }
    if (ClusterText::Val(f) < 100) f = editQrg;
    return f;
}

QString ChooseLastQRG(const QString& lastQrg, const QString& lastLoggedQrg) {
    return ClusterText::Val(lastQrg) < 100 ? lastLoggedQrg : lastQrg;
}

Result Expand(const QString& macro, const Values& v) {
    // Longer names before the shorter ones they begin with.
    const std::array<std::pair<QString, QString>, 15> table{{
        {QStringLiteral("%LastDXLocator4"), v.LastLocator.left(4)},
        {QStringLiteral("%LastDXLocator6"), v.LastLocator},
        {QStringLiteral("%LastDXLocator"), v.LastLocator.left(4)},
        {QStringLiteral("%LastManager"), Via(v.LastManager)},
        {QStringLiteral("%LastCall"), v.LastCall},
        {QStringLiteral("%LastNote"), v.LastNote},
        {QStringLiteral("%LastQRG"), v.LastQRG},
        {QStringLiteral("%LastRST"), v.LastRST},
        {QStringLiteral("%DXLocator"), v.DXLocator.left(4)},
        {QStringLiteral("%Manager"), Via(v.Manager)},
        {QStringLiteral("%Call"), v.Call},
        {QStringLiteral("%Note"), v.Note},
        {QStringLiteral("%QRG"), v.QRG},
        {QStringLiteral("%RST"), v.RST},
        {QStringLiteral("%TX"), QString()},
    }};
    Result r;
    QString out;
    const QString text = clean(macro);
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u'%') {
            bool matched = false;
            for (const auto& [name, value] : table) {
                if (QStringView(text).mid(i).startsWith(name, Qt::CaseInsensitive)) {
                    if (name == QStringLiteral("%TX"))
                        r.send = true;
                    else
                        out += clean(value);
                    i += name.size();
                    matched = true;
                    break;
                }
            }
            if (matched) continue;
        }
        out += text[i];
        ++i;
    }
    if (r.send) {
        while (!out.isEmpty() && out.back() == u' ')
            out.chop(1);
    }
    r.text = out;
    return r;
}

} // namespace ClusterMacro
