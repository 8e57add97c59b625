// The key map under every node: order, letter case and its hash index for large nodes.
#include "common/prefs/plistKeyMap.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(PlistKeyMap, sameKeysAcrossLetterCase) {
    const std::pair<const char16_t*, const char16_t*> same[] = {{u"WindowPos", u"windowpos"},
                                                                {u"Ärger", u"äRGER"},
                                                                {u"ΣΟΦΙΑ", u"σοφια"},
                                                                {u"a\U00010400", u"A\U00010428"}};
    const std::pair<const char16_t*, const char16_t*> other[] = {
        {u"a", u"b"}, {u"@", u"`"}, {u"[", u"{"}, {u"key", u"keys"}, {u"Ä", u"A"}};
    for (const auto& [a, b] : same)
        EXPECT_TRUE(plistSameKey(QStringView(a), QStringView(b))) << QString::fromUtf16(a).toStdString();
    for (const auto& [a, b] : other)
        EXPECT_FALSE(plistSameKey(QStringView(a), QStringView(b))) << QString::fromUtf16(a).toStdString();
}

TEST(PlistKeyMap, largeMapsKeepOrderAndFindEveryKey) {
    plistKeyMap<int> m;
    for (int i = 0; i < 500; ++i)
        m.insert(QStringLiteral("Key%1").arg(i), i);
    m.insert(QStringLiteral("KEY7"), 70); // same key: keeps its place and spelling
    EXPECT_EQ(m.count(), 500);
    EXPECT_EQ(m.keyAt(7), QStringLiteral("Key7"));
    EXPECT_EQ(m.value(QStringLiteral("key7")), 70);
    for (int i = 0; i < 500; i += 2)
        m.remove(QStringLiteral("kEy%1").arg(i));
    ASSERT_EQ(m.count(), 250);
    for (int p = 0; p < m.count(); ++p) {
        EXPECT_EQ(m.keyAt(p), QStringLiteral("Key%1").arg(2 * p + 1));
        EXPECT_EQ(m.find(QStringLiteral("KEY%1").arg(2 * p + 1)), p);
    }
    EXPECT_FALSE(m.contains(QStringLiteral("Key0")));
    while (m.count() > 3)
        m.remove(m.keyAt(0)); // back below the size that has an index
    EXPECT_EQ(m.find(QStringLiteral("key499")), 2);
    m.clear();
    EXPECT_EQ(m.find(QStringLiteral("key499")), -1);
}
