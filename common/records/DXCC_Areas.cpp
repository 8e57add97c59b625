// Zones and locators of the call areas of the five entities that span several zones.
#include "common/records/DXCC.h"
#include "common/records/DXCC_State.h"

namespace DXCC {

namespace {

// Area digit, always 0 to 9, so it can index the tables.
int area(QStringView call) {
    const qint32 d = detail::areaNumber(call);
    return d >= 0 && d <= 9 ? d : 0;
}

// The first suffix letter in upper case, or 0 when it is not a letter.
char suffix(QStringView call) {
    const QChar c = detail::firstSuffix(call).toUpper();
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? char(c.unicode()) : 0;
}

bool oneOf(char c, const char* letters) {
    for (; c && *letters; ++letters)
        if (*letters == c) return true;
    return false;
}

bool inRange(char c, char from, char to) {
    return c >= from && c <= to;
}

struct AreaRow {
    qint32 cq;
    qint32 itu;
    const char* locator;
};

const AreaRow usa[10] = {
    {4, 7, "EM08AA"}, {5, 8, "FN65AA"}, {5, 8, "FN20PS"}, {5, 8, "FM19MA"}, {5, 8, "EM85AA"},
    {4, 7, "EM12PO"}, {3, 6, "CM98HF"}, {3, 6, "DM39MA"}, {4, 8, "EN82MA"}, {4, 8, "EN62MA"},
};

const AreaRow canada[10] = {
    {99, 0, "EO22QD"}, {5, 9, "FN84FO"}, {5, 4, "FN35EL"}, {4, 4, "EO70BK"}, {4, 3, "EO13JL"},
    {4, 3, "DO61RX"},  {4, 2, "DO33HJ"}, {3, 2, "CO81HU"}, {1, 2, "CP74KG"}, {5, 9, "FN65QV"},
};

struct CanadaSpecial {
    const char* start;
    AreaRow row;
};
const CanadaSpecial canadaSpecial[] = {
    {"VO1", {5, 9, "GN28RX"}}, {"VO2", {2, 9, "FO93PO"}}, {"VY0", {1, 4, "EP14FL"}},
    {"VY1", {1, 2, "CP23SP"}}, {"VY2", {5, 9, "FN89NK"}},
};

const AreaRow& canadaRow(QStringView call) {
    const QStringView first = call.left(3);
    for (const CanadaSpecial& s : canadaSpecial)
        if (first.compare(QLatin1String(s.start), Qt::CaseInsensitive) == 0) return s.row;
    return canada[area(call)];
}

// The locator texts of the tables, made once (thread-safe): a resolution hands out a shared copy.
const QString& locatorText(const char* locator) {
    static const QHash<const char*, QString> texts = [] {
        QHash<const char*, QString> h;
        for (const AreaRow& r : usa)
            h.insert(r.locator, QString::fromLatin1(r.locator));
        for (const AreaRow& r : canada)
            h.insert(r.locator, QString::fromLatin1(r.locator));
        for (const CanadaSpecial& c : canadaSpecial)
            h.insert(c.row.locator, QString::fromLatin1(c.row.locator));
        return h;
    }();
    return *texts.constFind(locator);
}

} // namespace

qint32 GetWCQ(QStringView call) {
    return usa[area(call)].cq;
}
qint32 GetWITU(QStringView call) {
    return usa[area(call)].itu;
}
QString GetWLocator(QStringView call) {
    return locatorText(usa[area(call)].locator);
}

qint32 GetVECQ(QStringView call) {
    return canadaRow(call).cq;
}
qint32 GetVEITU(QStringView call) {
    return canadaRow(call).itu;
}
QString GetVELocator(QStringView call) {
    return locatorText(canadaRow(call).locator);
}

qint32 GetVKCQ(QStringView call) {
    switch (area(call)) {
    case 4:
        return 30;
    case 6:
    case 8:
        return 29;
    default:
        return 30;
    }
}

qint32 GetVKITU(QStringView call) {
    switch (area(call)) {
    case 4:
    case 8:
        return 55;
    case 6:
        return 58;
    default:
        return 59;
    }
}

qint32 GetUA9CQ(QStringView call) {
    const char s = suffix(call);
    if (area(call) == 0) {
        if (oneOf(s, "ABHO") || inRange(s, 'S', 'W')) return 18;
        if (s == 'Y') return 23;
        return 19;
    }
    if (oneOf(s, "HIOPUVYZ")) return 18;
    if (oneOf(s, "SW")) return 16;
    return 17;
}

qint32 GetUA9ITU(QStringView call) {
    const int d = area(call);
    const char s = suffix(call);
    if (d == 8) return s == 'T' ? 32 : 33;
    if (d == 0) {
        if (oneOf(s, "ABWY") || inRange(s, 'O', 'T')) return 32;
        if (oneOf(s, "CEFLMN")) return 34;
        if (oneOf(s, "DJUV")) return 33;
        switch (s) {
        case 'H':
            return 22;
        case 'I':
            return 24;
        case 'K':
            return 26;
        case 'X':
            return 25;
        case 'Z':
            return 35;
        default:
            return 99;
        }
    }
    if (oneOf(s, "JK")) return 21;
    if (oneOf(s, "OPUVYZ")) return 31;
    if (s == 'X') return 20;
    return 30;
}

QString GetUA9Locator(qint32 itu) {
    switch (itu) {
    case 20:
        return QStringLiteral("LP51LL");
    case 21:
        return QStringLiteral("MP80LL");
    case 22:
        return QStringLiteral("OP04LL");
    case 23:
        return QStringLiteral("PP42LL");
    case 24:
        return QStringLiteral("QP14LL");
    case 25:
        return QStringLiteral("RP01LL");
    case 26:
        return QStringLiteral("RP84LL");
    case 30:
        return QStringLiteral("LO84LL");
    case 31:
        return QStringLiteral("NO15LL");
    case 32:
        return QStringLiteral("OO22LL");
    case 33:
        return QStringLiteral("OO62LL");
    case 34:
        return QStringLiteral("PN78LL");
    case 35:
        return QStringLiteral("QO93LL");
    default:
        return QStringLiteral("NO15LL");
    }
}

qint32 GetUAITU(QStringView call) {
    const char s = suffix(call);
    switch (area(call)) {
    case 1:
        if (oneOf(s, "NOYZ")) return 19;
        return s == 'P' ? 20 : 29;
    case 4:
        return oneOf(s, "HIW") || inRange(s, 'N', 'R') ? 30 : 29;
    case 9:
        return 20;
    default:
        return 29;
    }
}

QString GetUALocator(qint32 itu) {
    switch (itu) {
    case 19:
        return QStringLiteral("KP71LL");
    case 20:
        return QStringLiteral("LP67LL");
    case 30:
        return QStringLiteral("LO66LL");
    default:
        return QStringLiteral("KO85LL");
    }
}

} // namespace DXCC
