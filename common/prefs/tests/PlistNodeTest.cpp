// The node: children, arrays, removal, key order and letter case, the cursor and paths.
#include "common/prefs/plist.h"

#include "common/prefs/tests/PlistTestSupport.h"
#include "testing/TempXdg.h"

#include <gtest/gtest.h>

namespace {

using plisttest::Fresh;

QStringList keys(const plistDict& d) {
    QStringList k;
    for (int i = 0; i < d.types.count(); ++i)
        k << d.types.keyAt(i);
    return k;
}

} // namespace

TEST(PlistNode, childrenAreFoundWithoutRegardToLetterCase) {
    Fresh f;
    EXPECT_EQ(f.root.count(), 0);
    EXPECT_FALSE(f.root.Exists("x"));
    EXPECT_EQ(f.root.index(0), nullptr);

    const plistNode w = f.root.child("WinMain");
    EXPECT_EQ(f.root.GetType("WinMain"), QStringLiteral("dict"));
    EXPECT_EQ(f.root.count(), 1);
    EXPECT_EQ(f.root.child("winmain"), w);
    EXPECT_EQ(f.root.child("WINMAIN"), w);
    EXPECT_EQ(w->parent.lock().get(), &f.root);
    EXPECT_EQ(w->owner(), &f.p);
    EXPECT_EQ(w->name, QStringLiteral("WinMain"));

    // A key keeps the spelling it was first stored with, and its place.
    f.root.SetString("Call", "a");
    f.root.SetString("CALL", "b");
    EXPECT_EQ(keys(f.root), QStringList({"WinMain", "Call"}));
    EXPECT_EQ(f.root.GetString("call"), QStringLiteral("b"));
}

TEST(PlistNode, refusalsLeaveTheNodeAsItWas) {
    Fresh f;
    f.root.SetString("S", "text");
    f.root.AddChild("S");
    EXPECT_TRUE(f.p.error);
    EXPECT_EQ(f.p.errorMessage, QStringLiteral("Child exists: S already exists"));
    EXPECT_FALSE(f.root.AddArray("s"));
    EXPECT_EQ(f.p.errorMessage, QStringLiteral("Array exists: s already exists"));
    EXPECT_EQ(f.root.GetString("S"), QStringLiteral("text"));

    // child() on a scalar gives a node that belongs to nothing, and stops.
    const plistNode loose = f.root.child("S");
    ASSERT_NE(loose, nullptr);
    loose->SetString("x", "y");
    EXPECT_EQ(f.root.count(), 1);

    f.root.AppendString("x");
    EXPECT_EQ(f.p.errorMessage, QStringLiteral("root is not an array"));
    EXPECT_EQ(f.root.count(), 1);
    f.root.child("D")->AppendInteger(1);
    EXPECT_EQ(f.p.errorMessage, QStringLiteral("D is not an array"));

    // A text that reads as a number removes an element: refused on a dictionary.
    f.root.Remove("0");
    EXPECT_EQ(f.p.errorMessage, QStringLiteral("root is not an array"));
    EXPECT_EQ(f.root.count(), 2);
}

TEST(PlistNode, appendsNumberTheElements) {
    Fresh f;
    ASSERT_TRUE(f.root.AddArray("L"));
    const plistNode a = f.root.child("L");
    EXPECT_TRUE(a->isArray);
    a->AppendString("a");
    a->AppendInteger(-7);
    a->AppendBoolean(true);
    a->AppendDouble(0.25);
    a->AppendData("AAEC");
    a->AppendDate(QDateTime(QDate(2010, 3, 1), QTime(15, 7), Qt::UTC));
    a->AppendDict();
    a->AppendArray();
    EXPECT_EQ(a->indexOf, 7);
    EXPECT_EQ(keys(*a), QStringList({"0", "1", "2", "3", "4", "5", "6", "7"}));
    const QStringList types = {"string", "integer", "boolean", "real", "data", "date", "dict", "array"};
    const QStringList texts = {"a", "-7", "true", "0.25", "AAEC", "2010-03-01T15:07:00Z", "", ""};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(a->types.valueAt(i), types.at(i)) << i;
        EXPECT_EQ(a->values.value(QString::number(i)), texts.at(i)) << i;
    }
    ASSERT_NE(a->index(6), nullptr);
    EXPECT_EQ(a->index(6)->name, QStringLiteral("6"));
    EXPECT_FALSE(a->index(6)->isArray);
    EXPECT_TRUE(a->index(7)->isArray);
    EXPECT_EQ(a->index(0), nullptr);
}

TEST(PlistNode, removeByNumberMovesLaterElementsDown) {
    Fresh f;
    f.root.AddArray("S");
    const plistNode s = f.root.child("S");
    for (const char* t : {"a", "b", "c"})
        s->AppendString(t);
    s->Remove(1);
    EXPECT_EQ(s->count(), 2);
    EXPECT_EQ(s->GetString("0"), QStringLiteral("a"));
    EXPECT_EQ(s->GetString("1"), QStringLiteral("c"));

    f.root.AddArray("D");
    const plistNode d = f.root.child("D");
    for (int i = 0; i < 3; ++i) {
        d->AppendDict();
        d->index(i)->SetInteger("n", i);
    }
    d->Remove(QStringLiteral("1"));
    ASSERT_EQ(d->count(), 2);
    EXPECT_EQ(d->index(0)->GetInteger("n", -1), 0);
    EXPECT_EQ(d->index(1)->GetInteger("n", -1), 2);
    EXPECT_EQ(d->index(1)->name, QStringLiteral("1"));
    EXPECT_EQ(d->index(2), nullptr);
    QString out;
    d->Write(out, 0);
    EXPECT_EQ(out, QStringLiteral("<dict>\n\t<key>n</key>\n\t<integer>0</integer>\n</dict>\n"
                                  "<dict>\n\t<key>n</key>\n\t<integer>2</integer>\n</dict>\n"));

    for (qint32 bad : {3, -1}) {
        s->Remove(bad);
        EXPECT_EQ(f.p.errorMessage, QStringLiteral("Subscript out of range"));
        EXPECT_EQ(s->count(), 2);
    }
    // A long array (its keys looked up through an index) renumbers the same way.
    f.root.AddArray("Long");
    const plistNode l = f.root.child("Long");
    for (int i = 0; i < 40; ++i)
        l->AppendString(QStringLiteral("v%1").arg(i));
    l->Remove(5);
    l->Remove(QStringLiteral("38"));
    ASSERT_EQ(l->count(), 38);
    for (int i = 0; i < 38; ++i) {
        EXPECT_EQ(l->types.keyAt(i), QString::number(i));
        EXPECT_EQ(l->GetString(QString::number(i)), QStringLiteral("v%1").arg(i < 5 ? i : i + 1));
    }

    s->Remove(QStringLiteral("99999999999999999999"));
    EXPECT_EQ(f.p.errorMessage, QStringLiteral("Subscript out of range"));
}

TEST(PlistNode, removeByKey) {
    Fresh f;
    f.root.SetString("A", "x");
    f.root.child("B")->SetString("y", "z");
    f.root.AddArray("C");
    f.root.Remove("a");
    EXPECT_EQ(keys(f.root), QStringList({"B", "C"}));
    EXPECT_EQ(f.root.child("B")->GetString("y"), QStringLiteral("z"));
    f.root.Remove("missing");
    EXPECT_EQ(f.root.count(), 2);
    const plistNode held = f.root.child("B");
    f.root.Remove("B");
    EXPECT_EQ(keys(f.root), QStringList({"C"}));
    EXPECT_EQ(held->GetString("y"), QStringLiteral("z")); // a caller's node stays alive
    EXPECT_NE(f.root.child("B"), held);
}

TEST(PlistNode, repeatedKeyInAFile) {
    TempXdg xdg;
    const QString path = xdg.path("dup.plist");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<dict>\n<key>K</key>\n<dict>\n<key>n</key>\n<integer>1</integer>\n</dict>\n"
               "<key>k</key>\n<dict>\n<key>n</key>\n<integer>2</integer>\n</dict>\n</dict>\n</plist>\n");
    file.close();
    plist p(path);
    EXPECT_EQ(p.root->count(), 1);
    EXPECT_EQ(p.root->child("K")->GetInteger("n", 0), 1); // the first created
    p.root->Remove("K");                                  // removes the last created
    EXPECT_EQ(p.root->count(), 0);
    EXPECT_EQ(p.root->child("k")->GetInteger("n", 0), 1);
}

TEST(PlistNode, keyCursor) {
    Fresh f;
    f.root.MoveFirst();
    EXPECT_FALSE(f.root.eof);
    EXPECT_EQ(f.root.CurrentKey(), QString());
    EXPECT_TRUE(f.root.eof);

    f.root.SetString("first", "1");
    f.root.SetString("second", "2");
    f.root.MoveFirst();
    EXPECT_EQ(f.root.CurrentKey(), QStringLiteral("first"));
    f.root.MoveNext();
    EXPECT_EQ(f.root.CurrentKey(), QStringLiteral("second"));
    f.root.MoveNext();
    EXPECT_TRUE(f.root.eof);
    EXPECT_EQ(f.root.currentIndex, 0);
    f.root.MoveLast();
    EXPECT_EQ(f.root.CurrentKey(), QStringLiteral("second"));
}

TEST(PlistNode, pathsAndTextHelpers) {
    Fresh f;
    EXPECT_EQ(f.root.AbsolutePath(), QStringLiteral(":root"));
    EXPECT_EQ(f.root.child("A")->child("B")->AbsolutePath(), QStringLiteral(":root:A:B"));
    f.root.AddArray("L");
    f.root.child("L")->AppendDict();
    EXPECT_EQ(f.root.child("L")->index(0)->AbsolutePath(), QStringLiteral(":root:L:0"));
    EXPECT_EQ(f.root.child("X")->child("root")->child("Y")->AbsolutePath(), QStringLiteral(":root:Y"));

    const std::pair<qint32, const char*> two[] = {{0, "00"},  {7, "07"},  {9, "09"},
                                                  {10, "10"}, {12, "12"}, {-3, "0-3"}};
    for (const auto& [n, t] : two)
        EXPECT_EQ(plistDict::MakeTwo(n), QString::fromLatin1(t));
    const std::pair<qint32, const char*> hex[] = {{0, "00"}, {10, "0A"}, {15, "0F"}, {255, "FF"}};
    for (const auto& [n, t] : hex)
        EXPECT_EQ(plistDict::meinhex(n), QString::fromLatin1(t));

    EXPECT_EQ(plistDict::BracketsToCode("a&b<c>"), QStringLiteral("a&amp;b&lt;c&gt;"));
    EXPECT_EQ(plistDict::CodeToBrackets("&amp;lt;"), QStringLiteral("&lt;")); // decoded exactly once
    // Character references, as line breaks are written; what is no reference stays as it is.
    EXPECT_EQ(plistDict::CodeToBrackets("a&#13;b&#x0A;c&#xe9;&#128225;"),
              QStringLiteral("a\rb\nc\u00e9") + QString::fromUcs4(U"\U0001F4E1"));
    EXPECT_EQ(plistDict::CodeToBrackets("&#;&#x;&#12&#xD800;&#1114112;&amp;#13;"),
              QStringLiteral("&#;&#x;&#12&#xD800;&#1114112;&#13;"));
}

TEST(PlistNode, nodesOutliveTheirFile) {
    plistNode kept;
    {
        Fresh f;
        kept = f.root.child("W");
    }
    kept->SetString("a", "b"); // reports to nothing, and does not fail
    kept->AppendString("x");
    EXPECT_EQ(kept->owner(), nullptr);
    EXPECT_EQ(kept->GetString("a"), QStringLiteral("b"));
}
