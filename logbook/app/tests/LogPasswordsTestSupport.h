#pragma once

// A log whose passwords are in the keyring, remembered as the log the next start opens: what the
// tests of the start's reads of them begin with.
#include "logbook/app/tests/AppTest.h"

#include "common/platform/CredentialStore.h"
#include "common/prefs/plist.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/db/LogDatabase.h"
#include "testing/RunLoop.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <initializer_list>
#include <utility>

namespace logpasswords {

// The log's passwords: LoTW, eQSL, Club Log, LoTW signing.
inline const QStringList kStored{"lotw-secret", "eqsl-secret", "clublog-secret", "signing-secret"};

// Makes the log in `f`'s folder (its file in `log`) with the call DL1ABC, kStored's passwords and
// the `more` fields, waits for the keyring to take the passwords and leaves it closed. Nothing may
// leave this machine: Club Log is a closed port.
inline void makeRememberedLog(AppFixture& f, QString& log,
                              std::initializer_list<std::pair<int, const char*>> more = {}) {
    namespace P = DBModul::MyInfoPos;
    ASSERT_TRUE(DBModul::CreateDBFile(f.xdg.path("Station")).has_value());
    log = DBModul::DBase()->file();
    QStringList v(DBModul::kMyInfoSize);
    v[P::MyCall] = "DL1ABC";
    v[P::LotWPassword] = kStored[0];
    v[P::EQSLPassword] = kStored[1];
    v[P::ClublogPassword] = kStored[2];
    v[P::LoTWSigningPW] = kStored[3];
    for (const auto& [pos, value] : more)
        v[pos] = QString::fromLatin1(value);
    DBModul::SaveMyInfo(v);
    // The passwords are handed to the keyring without waiting.
    ASSERT_TRUE(RunLoop::until([] { return CredentialStore::writesOut() == 0; }, 40000))
        << "the keyring's answers to the writes";
    ASSERT_TRUE(f.notifier->messages.isEmpty()) << f.notifier->messages.join('\n').toStdString();
    DBModul::ClearDBase();
    plist p(f.prefsPath());
    p.root->SetString("LogName", log);
    p.root->SetString("ClublogURL", "https://127.0.0.1:1");
    p.Save();
}

} // namespace logpasswords
