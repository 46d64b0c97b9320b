/*
 * Tests cls_Language, which loads an XML text of strings and answers GetString by the name of a
 * direct child of the root, returning its v attribute. GetString fills up to three placeholders,
 * %1 to %3, from optional arguments, and GetLanguageStrings gives the loaded text back. Before any
 * load, or after a text that does not parse, every lookup and the text are empty; once a text is
 * loaded, an unknown key comes back as itself.
 */
#include "kit/cls_language.h"

#include <gtest/gtest.h>

namespace test_language {
namespace {

// DM.X has no v attribute, DM.Deep sits one level down inside Group, and DM.Esc uses entities.
const QString kStrings = QStringLiteral(
    "<L>\n  <DM.Ok v=\"OK\"/>\n  <DM.X/>\n  <DM.Two v=\"%1 and %2\"/>\n"
    "  <DM.Bar v=\"%1|%2\"/>\n  <DM.All v=\"%3%2%1 %1\"/>\n  <DM.Esc v=\"a&amp;b &lt;&quot;\"/>\n"
    "  <Group><DM.Deep v=\"deep\"/></Group>\n  <Server.CABlblUsername v=\"User\"/>\n</L>");

TEST(Language, AnswersBeforeAnyLoad) {
    cls_Language lang;
    // Before a load even a known key gives "", not the key.
    EXPECT_EQ(lang.GetString(QStringLiteral("DM.Ok")), "");
    EXPECT_EQ(lang.GetString(QStringLiteral("DM.Ok"), QStringLiteral("p")), "");
    EXPECT_EQ(lang.GetLanguageStrings(), "");
}

TEST(Language, LooksKeysUpAsChildrenOfTheRoot) {
    cls_Language lang;
    lang.SetLanguageStrings(kStrings);
    // Keys that look like paths, wildcards or query expressions come back verbatim, so the lookup
    // matches names only.
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"DM.Ok", "OK"},
        {"DM.Missing", "DM.Missing"},
        {"DM.X", ""},
        {"DM.Esc", "a&b <\""},
        {"Server.CABlblUsername", "User"},
        {"DM.Deep", "DM.Deep"},             // only direct children are keys
        {"Group/DM.Deep", "Group/DM.Deep"}, // a key is a name, never a path
        {"DM Ok", "DM Ok"},
        {"*", "*"},
        {"..", ".."},
        {"DM.Ok | //DM.X", "DM.Ok | //DM.X"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lang.GetString(QString::fromUtf8(c.key)), QString::fromUtf8(c.text)) << c.key;
}

// Placeholders are replaced in order, one argument at a time, and replacement text is searched by
// the later steps: "%1|%2" with "x%2" becomes "x%2|%2", and then %2 becomes B, giving "xB|B".
TEST(Language, FillsOnlyTheGivenPlaceholdersInOrder) {
    cls_Language lang;
    lang.SetLanguageStrings(kStrings);
    EXPECT_EQ(lang.GetString(QStringLiteral("DM.Two"), QStringLiteral("A")), "A and %2");
    EXPECT_EQ(lang.GetString(QStringLiteral("DM.Bar"), QStringLiteral("x%2"), QStringLiteral("B")),
              "xB|B");
    EXPECT_EQ(lang.GetString(QStringLiteral("DM.All"), QStringLiteral("1"), QStringLiteral("2"),
                             QStringLiteral("3")),
              "321 1");
    // %1 and %2 are skipped as nullopt, then %3 becomes "%1"; no later step replaces that inserted
    // %1.
    EXPECT_EQ(
        lang.GetString(QStringLiteral("DM.All"), std::nullopt, std::nullopt, QStringLiteral("%1")),
        "%1%2%1 %1");
    // An empty QString replaces its placeholder with nothing, unlike nullopt, which leaves it.
    EXPECT_EQ(lang.GetString(QStringLiteral("DM.Two"), QString(), QString()), " and ");
}

TEST(Language, ATextThatDoesNotParseEmptiesTheStrings) {
    cls_Language lang;
    lang.SetLanguageStrings(kStrings);
    // Captured stderr shows that the bad text is rejected without any message.
    testing::internal::CaptureStderr();
    lang.SetLanguageStrings(QStringLiteral("<bad"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(lang.GetString(QStringLiteral("DM.Ok")), "");
    // An unknown key is now empty too, exactly as before any load.
    EXPECT_EQ(lang.GetString(QStringLiteral("DM.Missing")), "");
    EXPECT_EQ(lang.GetLanguageStrings(), "");
    lang.SetLanguageStrings(kStrings);
    EXPECT_EQ(lang.GetString(QStringLiteral("DM.Ok")), "OK");
}

TEST(Language, ItsStringsLoadIntoASecondObject) {
    cls_Language first, second;
    first.SetLanguageStrings(kStrings);
    const QString text = first.GetLanguageStrings();
    // The text is written out again rather than stored: kStrings ends in "</L>", but the returned
    // text ends with CRLF.
    EXPECT_TRUE(text.endsWith(QLatin1String("\r\n")));
    second.SetLanguageStrings(text);
    for (const char* key : {"DM.Ok", "DM.X", "DM.Esc", "DM.Two", "DM.Missing", "DM.Deep"})
        EXPECT_EQ(second.GetString(QString::fromUtf8(key), QStringLiteral("p")),
                  first.GetString(QString::fromUtf8(key), QStringLiteral("p")))
            << key;
    // Reloading the written text and writing it out once more gives the same text.
    EXPECT_EQ(second.GetLanguageStrings(), text);
}

} // namespace
} // namespace test_language
