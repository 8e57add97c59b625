// Searching values hit by hit, and the debug listing.
#include "common/prefs/plist.h"

#include "common/prefs/tests/PlistTestSupport.h"
#include "testing/TempXdg.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using plisttest::Fresh;

TEST(PlistSearch, findsEachValueOnce) {
    Fresh f;
    f.root.SetString("Greeting", "Hello World");
    ASSERT_TRUE(f.p.Find("world"));
    EXPECT_EQ(f.p.foundDict, f.p.root);
    EXPECT_EQ(f.p.foundKey, QStringLiteral("Greeting"));
    EXPECT_EQ(f.p.foundValue, QStringLiteral("Hello World"));
    EXPECT_EQ(f.p.foundType, QStringLiteral("string"));
    EXPECT_FALSE(f.p.FindNext("world"));
    EXPECT_EQ(f.p.foundKey, QStringLiteral("Greeting"));
    EXPECT_TRUE(f.p.Find("world"));

    // A store clears the mark of its key.
    f.root.SetString("Greeting", "World again");
    EXPECT_TRUE(f.p.FindNext("world"));

    f.root.child("Sub")->SetString("Other", "new world");
    f.root.AddArray("Empty");
    f.root.child("D0");
    ASSERT_TRUE(f.p.Find("WORLD"));
    const plistNode first = f.p.foundDict;
    ASSERT_TRUE(f.p.FindNext("world"));
    EXPECT_NE(f.p.foundDict, first);
    EXPECT_EQ(f.p.foundKey, QStringLiteral("Other"));
    EXPECT_FALSE(f.p.FindNext("world"));
    EXPECT_EQ(f.root.child("Empty")->count(), 0);
}

TEST(PlistSearch, whatCountsAsAHit) {
    Fresh f;
    f.root.SetString("Key402", "nothing");
    f.root.SetInteger("Number", 14025);
    f.root.SetBoolean("Flag", true);
    EXPECT_TRUE(f.p.Find("402"));
    EXPECT_EQ(f.p.foundKey, QStringLiteral("Number"));
    EXPECT_TRUE(f.p.Find("RU"));
    EXPECT_EQ(f.p.foundType, QStringLiteral("boolean"));

    // A new text starts over; the same text goes on.
    f.root.SetString("Second", "nothing either");
    EXPECT_TRUE(f.p.FindNext("nothing"));
    EXPECT_EQ(f.p.foundKey, QStringLiteral("Key402"));
    EXPECT_TRUE(f.p.FindNext("NOTHING"));
    EXPECT_EQ(f.p.foundKey, QStringLiteral("Second"));
}

TEST(PlistSearch, debugListing) {
    Fresh f;
    f.root.SetString("Name", "A<B>");
    f.root.AddArray("L");
    f.root.child("L")->AppendBoolean(false);
    f.root.child("E");
    f.root.searched.remove("Name");
    const QString before = f.p.Dump();
    EXPECT_TRUE(before.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r"));
    EXPECT_TRUE(before.contains("\t<key>Name</key>\r\t<nosearch/>\r\t<string>A&lt;B&gt;</string>\r"));
    EXPECT_TRUE(before.contains("\t<key>L</key>\r\t<search/>\r\t<array>\r\t\t<false/>\r\t</array>\r"));
    EXPECT_TRUE(before.contains("\t<key>E</key>\r\t<search/>\r\t<dict/>\r"));
    EXPECT_TRUE(before.endsWith("</dict>\r</plist>\r"));
    f.p.Find("zzz");
    EXPECT_TRUE(f.p.Dump().contains("\t<key>Name</key>\r\t<search/>\r"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), f.p.Dump());
}
