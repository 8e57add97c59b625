#pragma once

#include <QString>

// One postal address of the address-label list.
struct AddressInfo {
    QString callsign;
    QString fname; // first name
    QString name;
    QString addr1;
    QString addr2;
    QString state;
    QString zip;
    QString country;
    QString addr3;
    QString city;
    bool HamQTH = false; // came from the second look-up service, not the first
};
