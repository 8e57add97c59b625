#pragma once

// The look-up services' secrets as the main window reads them: the keyring asked for all four
// items, the services started in the handler of its answers.
#include "logbook/online/HamQTH.h"
#include "logbook/online/QRZ.h"
#include "logbook/online/QRZInfo.h"
#include "testing/KeyringInHand.h"

#include <QStringList>

inline QStringList lookupSecretNames() {
    using LookupSecrets::Item;
    QStringList names;
    for (const Item item : {Item::QRZPassword, Item::QRZSessionKey, Item::HamQTHPassword, Item::HamQTHSessionKey})
        names << LookupSecrets::ItemName(item);
    return names;
}

// False when the keyring's answers never came.
inline bool lookupsStartedInHand() {
    return InHandOf(lookupSecretNames(), [] {
        QRZ::QRZInit();
        HamQTH::QTHInit();
    });
}
