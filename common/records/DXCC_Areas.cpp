// Zones and locators of the call areas of the five entities that span several zones.
#include "common/records/DXCC.h"

namespace DXCC {

namespace {

// Area digit, always 0 to 9, so it can index the tables.
int area(const QString& call) {
    const qint32 d = GetNumber(call);
    return d >= 0 && d <= 9 ? d : 0;
}

// The first suffix letter in upper case, or 0 when it is not a letter.
char suffix(const QString& call) {
    const QString s = GetFirstSuffix(call);
    if (s.size() != 1) return 0;
    const QChar c = s[0].toUpper();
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

const AreaRow& canadaRow(const QString& call) {
    const QString first = call.left(3);
    for (const CanadaSpecial& s : canadaSpecial)
        if (first.compare(QLatin1String(s.start), Qt::CaseInsensitive) == 0) return s.row;
    return canada[area(call)];
}

QString square(const char* s) {
    return QLatin1String(s) + QLatin1String("LL");
}

} // namespace

qint32 GetWCQ(const QString& call) {
    return usa[area(call)].cq;
}
qint32 GetWITU(const QString& call) {
    return usa[area(call)].itu;
}
QString GetWLocator(const QString& call) {
    return QLatin1String(usa[area(call)].locator);
}

qint32 GetVECQ(const QString& call) {
    return canadaRow(call).cq;
}
qint32 GetVEITU(const QString& call) {
    return canadaRow(call).itu;
}
QString GetVELocator(const QString& call) {
    return QLatin1String(canadaRow(call).locator);
}

qint32 GetVKCQ(const QString& call) {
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

qint32 GetVKITU(const QString& call) {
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

qint32 GetUA9CQ(const QString& call) {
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

qint32 GetUA9ITU(const QString& call) {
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
        return square("LP51");
    case 21:
        return square("MP80");
    case 22:
        return square("OP04");
    case 23:
        return square("PP42");
    case 24:
        return square("QP14");
    case 25:
        return square("RP01");
    case 26:
        return square("RP84");
    case 30:
        return square("LO84");
    case 31:
        return square("NO15");
    case 32:
        return square("OO22");
    case 33:
        return square("OO62");
    case 34:
        return square("PN78");
    case 35:
        return square("QO93");
    default:
        return square("NO15");
    }
}

qint32 GetUAITU(const QString& call) {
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
        return square("KP71");
    case 20:
        return square("LP67");
    case 30:
        return square("LO66");
    default:
        return square("KO85");
    }
}

} // namespace DXCC
