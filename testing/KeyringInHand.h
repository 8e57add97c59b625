#pragma once

#include "common/platform/CredentialStore.h"

#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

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

// The keyring's values in hand for a test's set-up and checks: each asks as the programs do and
// turns the event loop until the answer is there (at most `ms`, past the store's own bound). The
// programs have no call that waits.
namespace KeyringInHand {

constexpr int kWaitMs = CredentialStore::kTimeoutMs + 10000;

inline CredentialStore::ReadResult Read(const QString& key, int ms = kWaitMs) {
    auto got = std::make_shared<std::optional<CredentialStore::ReadResult>>();
    CredentialStore::read(key, nullptr, [got](const CredentialStore::ReadResult& r) { *got = r; });
    if (!QTest::qWaitFor([got] { return got->has_value(); }, ms))
        return {CredentialStore::Status::Failed, {}, QStringLiteral("no answer from the credential store")};
    return **got;
}

namespace detail {
inline bool Wait(bool write, const QString& key, const QString& text, QString* error, int ms) {
    struct Outcome {
        bool done = false, ok = false;
        QString error;
    };
    auto out = std::make_shared<Outcome>();
    const auto done = [out](bool ok, const QString& why) { *out = {true, ok, why}; };
    if (write)
        CredentialStore::writeLater(key, text, nullptr, done);
    else
        CredentialStore::removeLater(key, nullptr, done);
    if (!QTest::qWaitFor([out] { return out->done; }, ms)) out->error = QStringLiteral("no answer from the credential store");
    if (!out->ok && error) *error = out->error;
    return out->ok;
}
} // namespace detail

// Stores `text` under `key` (an empty text removes the item); false and the store's message in
// `error` when it did not.
inline bool Write(const QString& key, const QString& text, QString* error = nullptr, int ms = kWaitMs) {
    return detail::Wait(true, key, text, error, ms);
}
// Removes the item (a missing one counts as removed).
inline bool Remove(const QString& key, QString* error = nullptr, int ms = kWaitMs) {
    return detail::Wait(false, key, {}, error, ms);
}

} // namespace KeyringInHand
