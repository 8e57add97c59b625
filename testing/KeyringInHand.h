#pragma once

#include "common/platform/CredentialStore.h"

#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

// Runs `work` as the programs read their secrets: in the handler of a CredentialStore::readThen of
// `keys`, where their answers are in hand. Waits (at most `ms`) for the keyring's answers; false
// when they did not come (the work then never runs).
inline bool InHandOf(const QStringList& keys, std::function<void()> work, int ms = 40000) {
    auto ran = std::make_shared<bool>(false);
    CredentialStore::readThen(keys, nullptr, [ran, work = std::move(work)] {
        work();
        *ran = true;
    });
    return QTest::qWaitFor([ran] { return *ran; }, ms);
}
