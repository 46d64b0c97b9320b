/*
 * Tests the folder store: loading its XML, reading the session from the root element, and finding
 * items by key or number. Keys are "ID" plus an id for folders and "FI" plus an id for files. The
 * store keeps an index for these lookups, and the tests check it against a plain scan in document
 * order after each kind of change made through the document's mutation methods, and after changes
 * made straight on the nodes. Each fixture test starts from a fresh load of kF0. The helpers
 * parse, load and scan are shared by every test, and load follows the order that the read methods
 * are called in.
 */
#include "docmgmt/model/folderdocument.h"
#include "platform/automation/vberror.h"

#include <gtest/gtest.h>

#include <functional>

namespace test_folderdocument {
namespace {

// The store most tests start from: the root with two folders and three files, one of them
// deeper down and one with a padded id.
const char* const kF0 =
    R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
    R"(CurrentGroupID="3" AllowedNative="pdf;dwg" Mode="1">)"
    R"(<folder ID="2" Name="A" ParentID="1" AccessType="4095">)"
    R"(<file ID="11" Name="a.pdf" ParentID="2" Type="pdf"/>)"
    R"(<folder ID="4" Name="C" ParentID="2" AccessType="4095"/>)"
    R"(</folder>)"
    R"(<folder ID="3" Name="B" ParentID="1" AccessType="0"/>)"
    R"(<file ID="10" Name="plan.dwg" ParentID="1" Type="dwg" GUID="G10"/>)"
    R"(<file ID="012" Name="pad.txt" ParentID="1" Type="txt"/>)"
    R"(</folder>)";

// EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning void;
// on a parse failure the test goes on with whatever document loadXML left.
XmlDocument parse(const QString& text) {
    XmlDocument doc;
    EXPECT_TRUE(doc.loadXML(text)) << text.toStdString();
    return doc;
}

// The session is read before the root is loaded, so if readSessionAttributes throws a VbError the
// transport attribute and the old root stay as they were.
void load(FolderDocument& folders, const QString& text) {
    const XmlDocument parsed = parse(text);
    folders.readSessionAttributes(parsed.documentElement());
    folders.readTransportAttribute(parsed.documentElement());
    folders.loadRoot(parsed);
}

// What the old control's lookup answered: the first element of the kind, in document order,
// whose "ID" text equals the id.
XmlNode scan(const FolderDocument& folders, const QString& kind, const QString& id) {
    // getElementsByTagName yields elements in document order, so when two elements share an id the
    // earlier one wins; the text comparison makes "012" and "12" different ids.
    for (const XmlNode& e : folders.document().getElementsByTagName(kind))
        if (e.hasAttribute("ID") && e.attribute("ID") == id)
            return e;
    // A null node stands for "not found", the same answer GetXMlNode gives for a missing key.
    return XmlNode();
}

// Every id present (and a few absent ones) gives the scan's answer through the index.
void expectLookupsMatchScan(const FolderDocument& folders, const std::string& step) {
    SCOPED_TRACE(step);
    // First, before a lookup could find a stale entry and rebuild the index.
    EXPECT_TRUE(folders.indexAgreesWithScan());
    // The ids of the store are added to these absent ones; an element without an ID attribute
    // contributes an empty string, which duplicates the first entry harmlessly.
    QStringList ids = {"", "0", "99", "x"};
    for (const XmlNode& e : folders.document().getElementsByTagName("*"))
        ids << e.attribute("ID");
    for (const QString& id : ids) {
        // Each id is tried under both prefixes, so a folder id must not answer a file key and the
        // other way round.
        EXPECT_EQ(folders.GetXMlNode("ID" + id), scan(folders, "folder", id))
            << "ID" + id.toStdString();
        EXPECT_EQ(folders.GetXMlNode("FI" + id), scan(folders, "file", id))
            << "FI" + id.toStdString();
    }
}

QString nameOf(const XmlNode& e) {
    return e.isNull() ? QStringLiteral("<none>") : e.attribute("Name");
}

// A fresh fixture per test means each test starts from the unchanged kF0 store.
class FolderDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { load(folders, kF0); }
    FolderDocument folders;
};

TEST_F(FolderDocumentTest, LooksUpItemsByKeyAndType) {
    struct Case {
        QString key;
        QVariant itemType;
        QString name; // of the element found, or "<none>"
    };
    // The key's prefix picks the kind unless an item type is given, which then overrides it:
    // "folder" or 2 means a folder, and "file", 1 or "1" means a file. So "FI2" with "folder"
    // finds folder A, while "Folder" and 3 match nothing. "ID02" misses folder 2 because the ids
    // compare as text.
    const Case cases[] = {
        {"ID2", {}, "A"},
        {"ID1", {}, "Root"}, // the root is a folder like any other
        {"ID4", {}, "C"},    // deeper levels too
        {"ID02", {}, "<none>"},
        {"FI10", {}, "plan.dwg"},
        {"FI12", {}, "<none>"}, // ids compare as text
        {"FI012", {}, "pad.txt"},
        {"FI10", "folder", "<none>"},
        {"FI2", "folder", "A"},
        {"FI2", 2, "A"},
        {"ID10", "file", "plan.dwg"},
        {"ID10", 1, "plan.dwg"},
        {"ID10", "1", "plan.dwg"},
        {"ID2", "Folder", "<none>"},
        {"ID2", 3, "<none>"},
        {"XX1", {}, "<none>"},
        {"", {}, "<none>"},
        {"ID", {}, "<none>"},
    };
    // Both key and item type are printed so a failing row can be told apart from its neighbours.
    for (const Case& c : cases)
        EXPECT_EQ(nameOf(folders.GetXMlNode(c.key, c.itemType)), c.name)
            << c.key.toStdString() << " / " << c.itemType.toString().toStdString();
}

// KeyToNum drops the two-letter prefix, so "I" and "" give an empty number; KeyToType knows only
// "ID" and "FI", case-sensitively.
TEST(ItemKeys, NumberAndTypeOfAKey) {
    EXPECT_EQ(KeyToNum("ID12"), "12");
    EXPECT_EQ(KeyToNum("FI012"), "012");
    EXPECT_EQ(KeyToNum(""), "");
    EXPECT_EQ(KeyToNum("I"), "");
    EXPECT_EQ(KeyToType("ID1"), "Folder");
    EXPECT_EQ(KeyToType("FI1"), "File");
    EXPECT_EQ(KeyToType("ZZ1"), "");
    EXPECT_EQ(KeyToType("id1"), "");
}

// Unlike the key lookup, these read ids as numbers: 12 finds the file with ID "012", which the key
// "FI12" misses.
TEST_F(FolderDocumentTest, NumericLookupsReadIdsAsNumbers) {
    EXPECT_EQ(nameOf(folders.fileInFolderByNumber(12)), "pad.txt");
    EXPECT_EQ(nameOf(folders.fileInFolderByNumber(10)), "plan.dwg");
    EXPECT_EQ(nameOf(folders.fileInFolderByNumber(2)), "<none>"); // 2 is a folder
    EXPECT_EQ(nameOf(folders.folderByNumber(2)), "A");
    EXPECT_EQ(nameOf(folders.folderByNumber(10)), "<none>");

    // Only files inside a folder count, as "//folder/file" selects them.
    XmlNode holder = folders.createElement("Replacement");
    folders.appendChild(folders.root(), holder);
    XmlNode loose = folders.createElement("file");
    loose.setAttribute("ID", "77");
    folders.appendChild(holder, loose);
    EXPECT_TRUE(folders.fileInFolderByNumber(77).isNull());
    EXPECT_EQ(folders.GetXMlNode("FI77"), loose); // the key lookup takes every file element
}

// Accepts the forms XPath reads as a whole number: spaces around it, leading zeros, a ".0"
// fraction and a minus sign. It gives no value for a real fraction, a plus sign, an exponent, an
// empty string or a number too large for the result.
TEST(FolderIndexNumbers, XPathNumberForms) {
    EXPECT_EQ(FolderIndex::xpathInteger("12"), 12);
    EXPECT_EQ(FolderIndex::xpathInteger(" 012 "), 12);
    EXPECT_EQ(FolderIndex::xpathInteger("12.0"), 12);
    EXPECT_EQ(FolderIndex::xpathInteger("-3"), -3);
    EXPECT_FALSE(FolderIndex::xpathInteger("12.5"));
    EXPECT_FALSE(FolderIndex::xpathInteger("+12"));
    EXPECT_FALSE(FolderIndex::xpathInteger("1e1"));
    EXPECT_FALSE(FolderIndex::xpathInteger(""));
    EXPECT_FALSE(FolderIndex::xpathInteger("99999999999999999999"));
}

TEST_F(FolderDocumentTest, AllowedNativeTypes) {
    struct Case {
        QString list;
        bool vnqz;
        QString type, name;
        bool allowed;
    };
    // The last extension of the name has to equal a whole list entry, in any case: "plan.dwg.bak"
    // fails on "bak", and "dw" is no match for "dwg". Entries are not trimmed, so " dwg" after the
    // semicolon never matches. An empty list allows everything unless VNQZ is set, which then
    // allows nothing.
    const Case cases[] = {
        {"pdf;dwg", false, "dwg", "plan.DWG", true},
        {"pdf;dwg", false, "pdf", "plan.pdf", true},
        {"pdf;dwg", false, "DWG", "plan.dwg", true},
        {"pdf;dwg", false, "dwg", "plan.dwg.bak", false},
        {"pdf;dwg", false, "dwg", "plan", false},
        {"pdf;dwg", false, "txt", "a.txt", false},
        {"pdf;dwg", false, "", "plan.", false},
        {"pdf;dwg", false, "dw", "plan.dw", false}, // entries compare whole
        {"pdf; dwg", false, "dwg", "plan.dwg", false},
        {"", false, "exe", "x.exe", true},
        {"", true, "pdf", "x.pdf", false},
        {"pdf", true, "pdf", "x.pdf", true},
    };
    // Each row loads its own store holding only a root element, so only the list and VNQZ differ
    // between rows.
    for (const Case& c : cases) {
        FolderDocument doc;
        load(
            doc,
            QString(
                R"(<folder ID="1" CurrentUserID="5" CurrentGroupID="3" AllowedNative="%1" VNQZ="%2"/>)")
                .arg(c.list, c.vnqz ? "1" : "0"));
        EXPECT_EQ(doc.IsAllowedNative(c.type, c.name), c.allowed)
            << c.list.toStdString() << " " << c.type.toStdString() << " " << c.name.toStdString();
    }
}

// IsParentNode(x, y) holds when x is y or one of y's ancestors; a null x never is.
TEST_F(FolderDocumentTest, ParentNodesAndParentXml) {
    const XmlNode root = folders.root();
    const XmlNode a = folders.GetXMlNode("ID2");
    const XmlNode c = folders.GetXMlNode("ID4");
    EXPECT_TRUE(IsParentNode(root, root));
    EXPECT_TRUE(IsParentNode(c, c));
    EXPECT_TRUE(IsParentNode(a, c));
    EXPECT_TRUE(IsParentNode(root, c));
    EXPECT_FALSE(IsParentNode(c, a)); // a descendant is no parent
    EXPECT_FALSE(IsParentNode(folders.GetXMlNode("ID3"), c));
    EXPECT_FALSE(IsParentNode(XmlNode(), c));
    // A copy of an ancestor (a clipboard's element) counts as that ancestor.
    XmlDocument other = parse(a.xml());
    EXPECT_TRUE(IsParentNode(other.documentElement(), c));

    // GetParentXML finds a file's folder through its ParentID attribute, not its place in the
    // tree. A detached "FILE" element naming 2 gets folder A's XML, and ParentID 42 names no
    // folder and gives an empty string. Folder A itself also gives an empty string.
    EXPECT_EQ(folders.GetParentXML(a), "");
    EXPECT_EQ(folders.GetParentXML(folders.GetXMlNode("FI11")), a.xml());
    EXPECT_EQ(folders.GetParentXML(folders.GetXMlNode("FI10")), root.xml());
    XmlDocument orphan = parse(R"(<FILE ID="5" ParentID="42"/>)");
    EXPECT_EQ(folders.GetParentXML(orphan.documentElement()), "");
    XmlDocument upper = parse(R"(<FILE ID="5" ParentID="2"/>)");
    EXPECT_EQ(folders.GetParentXML(upper.documentElement()), a.xml());
}

TEST_F(FolderDocumentTest, SessionOfTheRoot) {
    // A reference, so the checks after each later load see the session those loads updated.
    const FolderSession& s = folders.session();
    EXPECT_EQ(s.CurrentUserID, 5);
    EXPECT_EQ(s.CurrentGroupID, 3);
    EXPECT_EQ(s.AllowedNative, "pdf;dwg");
    EXPECT_EQ(s.Mode, 1);
    EXPECT_FALSE(s.CanSubscribe);
    EXPECT_FALSE(s.VNQZ);
    EXPECT_FALSE(s.IsUsingSSL);

    // A second load: the user changes, the first mode stays, absent attributes keep their
    // values, present ones are read again.
    load(folders, R"(<folder ID="1" CurrentUserID="6" CurrentGroupID="3" Mode="2" )"
                  R"(CanSubscribe="True" IsUsingSSL="1"/>)");
    EXPECT_EQ(s.CurrentUserID, 6);
    EXPECT_EQ(s.Mode, 1);
    EXPECT_EQ(s.AllowedNative, "pdf;dwg");
    EXPECT_TRUE(s.CanSubscribe);
    EXPECT_TRUE(s.IsUsingSSL);
    // "0" turns CanSubscribe off again, while IsUsingSSL, absent here, keeps the value the
    // previous load gave it.
    load(folders,
         R"(<folder ID="1" CurrentUserID="6" CurrentGroupID="3" CanSubscribe="0" VNQZ="1"/>)");
    EXPECT_FALSE(s.CanSubscribe);
    EXPECT_TRUE(s.VNQZ);
    EXPECT_TRUE(s.IsUsingSSL);
}

// With no Mode attribute the mode reads false, and an empty attribute then sets it to 0. Once 2
// has been read, a later 1 is ignored.
TEST(FolderSessionModes, ModeIsTakenFromTheFirstLoadThatCarriesIt) {
    FolderDocument folders;
    load(folders, R"(<folder ID="1" CurrentUserID="5" CurrentGroupID="3"/>)");
    EXPECT_FALSE(folders.session().Mode);
    load(folders, R"(<folder ID="1" CurrentUserID="5" CurrentGroupID="3" Mode=""/>)");
    EXPECT_EQ(folders.session().Mode, 0);
    FolderDocument second;
    load(second, R"(<folder ID="1" CurrentUserID="5" CurrentGroupID="3" Mode="2"/>)");
    load(second, R"(<folder ID="1" CurrentUserID="5" CurrentGroupID="3" Mode="1"/>)");
    EXPECT_EQ(second.session().Mode, 2);
}

TEST(FolderSessionErrors, AWrongAttributeStopsTheReadThere) {
    struct Case {
        QString attributes;
        int32_t number;
        int32_t userAfter; // the user id once the read stopped
    };
    // userAfter shows how far the read got. The user id is read first and stays set when a later
    // attribute fails: 7 survives a missing group, a bad VNQZ, a bad CanSubscribe and a negative
    // Mode. A missing or unreadable user, or one too large, leaves 0.
    const Case cases[] = {
        {R"(CurrentUserID="7")", 94, 7},  // no group: Null
        {R"(CurrentGroupID="3")", 94, 0}, // no user
        {R"(CurrentUserID="x" CurrentGroupID="3")", 13, 0},
        {R"(CurrentUserID="7" CurrentGroupID="3" VNQZ="on")", 13, 7},
        {R"(CurrentUserID="7" CurrentGroupID="3" CanSubscribe="maybe")", 13, 7},
        {R"(CurrentUserID="7" CurrentGroupID="3" Mode="-1")", 13, 7},
        {R"(CurrentUserID="99999999999" CurrentGroupID="3")", 6, 0},
    };
    // A new document per row, so each row's user id starts from the default 0.
    for (const Case& c : cases) {
        FolderDocument folders;
        const XmlDocument parsed = parse("<folder ID=\"1\" " + c.attributes + "/>");
        try {
            folders.readSessionAttributes(parsed.documentElement());
            // Reached only when readSessionAttributes returned, which every row counts as a
            // failure.
            ADD_FAILURE() << "no error for " << c.attributes.toStdString();
        } catch (const VbError& e) {
            EXPECT_EQ(e.number, c.number) << c.attributes.toStdString();
        }
        EXPECT_EQ(folders.session().CurrentUserID, c.userAfter) << c.attributes.toStdString();
    }
    FolderDocument folders;
    const XmlDocument ssl = parse(R"(<folder IsUsingSSL="yes"/>)");
    // The transport attribute is read on its own and raises for a word it does not accept; "1" was
    // accepted earlier.
    EXPECT_THROW(folders.readTransportAttribute(ssl.documentElement()), VbError);
}

TEST_F(FolderDocumentTest, ALoadReplacesTheRootAndNothingElse) {
    // kF0 comes back byte for byte plus a CRLF, so attribute order and empty-element forms survive
    // the load.
    EXPECT_EQ(folders.CurrentXML(), QString(kF0) + "\r\n");
    load(
        folders,
        R"(<?xml version="1.0"?><!-- a note --><folder ID="7" Name="Other" CurrentUserID="5" CurrentGroupID="3"/>)");
    EXPECT_EQ(folders.CurrentXML(),
              R"(<folder ID="7" Name="Other" CurrentUserID="5" CurrentGroupID="3"/>)"
              "\r\n");
    // The old tree is gone entirely: the declaration and comment are dropped and only the new root
    // element is kept.
    EXPECT_TRUE(folders.GetXMlNode("ID2").isNull());
    EXPECT_EQ(nameOf(folders.GetXMlNode("ID7")), "Other");
    expectLookupsMatchScan(folders, "after reload");
}

// The index stays true through every kind of local change, each checked against a scan.
TEST_F(FolderDocumentTest, IndexFollowsEveryChange) {
    // The steps run in order and build on each other: folder 30 exists only after the id change,
    // and file 40 and folder 31 only after the merge.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"move folder 4 to the root",
         [&] { folders.appendChild(folders.root(), folders.GetXMlNode("ID4")); }},
        {"rename file 10",
         [&] { folders.setAttribute(folders.GetXMlNode("FI10"), "Name", "p2.dwg"); }},
        {"change the id of folder 3",
         [&] { folders.setAttribute(folders.GetXMlNode("ID3"), "ID", "30"); }},
        {"insert a new file into folder 2",
         [&] {
             XmlNode f = folders.createElement("file");
             f.setAttribute("ID", "20");
             f.setAttribute("Name", "n.pdf");
             folders.appendChild(folders.GetXMlNode("ID2"), f);
         }},
        {"insert a second file 10 (a replaced file's new version)",
         [&] {
             XmlDocument reply = parse(R"(<file ID="10" Name="new.dwg"/>)");
             // appendCopy copies an element from another document; the store ends up with two file
             // 10 elements.
             folders.appendCopy(folders.GetXMlNode("ID2"), reply.documentElement());
         }},
        {"delete folder 2 with its files",
         [&] { folders.removeElement(folders.GetXMlNode("ID2")); }},
        {"merge a subtree into folder 30",
         [&] {
             XmlDocument reply = parse(R"(<folder ID="30"><folder ID="31" Name="D"/>)"
                                       R"(<file ID="40" Name="e.txt"/></folder>)");
             // The reply's root names the target folder, and its children are merged under folder
             // 30.
             folders.mergeChildren(folders.GetXMlNode("ID30"), reply.documentElement());
         }},
        {"replace file 40",
         [&] {
             XmlDocument reply = parse(R"(<file ID="41" Name="f.txt"/>)");
             // The new element comes first and the element it replaces second.
             folders.replaceElement(reply.documentElement(), folders.GetXMlNode("FI40"));
         }},
        {"drop the id of folder 31",
         [&] { folders.removeAttribute(folders.GetXMlNode("ID31"), "ID"); }},
    };
    // Checked before any change, so a fault in the initial load is not blamed on the first step.
    expectLookupsMatchScan(folders, "loaded");
    for (const auto& [name, change] : steps) {
        change();
        expectLookupsMatchScan(folders, name);
    }
    // Folder 4 was moved to the root before folder 2 was deleted, so it survives.
    EXPECT_EQ(nameOf(folders.GetXMlNode("ID4")), "C");
    EXPECT_EQ(folders.GetXMlNode("ID4").parentNode(), folders.root());
    EXPECT_EQ(nameOf(folders.GetXMlNode("FI10")), "p2.dwg"); // the new version went with folder 2
    // File 20 and file 11 went with folder 2.
    EXPECT_TRUE(folders.GetXMlNode("FI20").isNull());
    EXPECT_TRUE(folders.GetXMlNode("FI11").isNull());
    // Folder 3 is now found only as ID30.
    EXPECT_TRUE(folders.GetXMlNode("ID3").isNull());
    EXPECT_EQ(nameOf(folders.GetXMlNode("FI41")), "f.txt");
    EXPECT_TRUE(folders.GetXMlNode("FI40").isNull());
    // An element without an ID can no longer be found by any key.
    EXPECT_TRUE(folders.GetXMlNode("ID31").isNull());
}

// The files of each folder found through the index are those a scan finds, after every kind of
// change that adds, removes or re-parents a file.
TEST_F(FolderDocumentTest, FilesByFolderFollowEveryChange) {
    const auto file = [&](const QString& id) { return folders.GetXMlNode("FI" + id); };
    const auto folder = [&](const QString& id) { return folders.GetXMlNode("ID" + id); };
    const auto reply = [](const QString& text) { return parse(text); };
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"move file 10 into folder 2 (cut and paste)",
         [&] {
             // appendChild returns the node as moved; ParentID is a separate attribute and has to
             // be set by hand to follow the move.
             const XmlNode moved = folders.appendChild(folder("2"), file("10"));
             folders.setAttribute(moved, "ParentID", "2");
         }},
        {"move it back",
         [&] {
             const XmlNode moved = folders.appendChild(folders.root(), file("10"));
             folders.setAttribute(moved, "ParentID", "1");
         }},
        {"new files from a reply (add files)",
         [&] {
             const XmlDocument r = reply(R"(<r><file ID="20" ParentID="2"/><file ID="21" )"
                                         R"(ParentID="2"/></r>)");
             for (const XmlNode& f : r.documentElement().childElements())
                 folders.appendCopy(folder("2"), f);
         }},
        {"a file's ParentID in other forms",
         [&] {
             // Both values read as the number 2 in XPath terms, unlike the "2.5", "two" and
             // missing values of the next step.
             folders.setAttribute(file("20"), "ParentID", "002");
             folders.setAttribute(file("21"), "ParentID", " 2.0");
         }},
        {"ParentIDs that are no number, missing, or name no folder",
         [&] {
             folders.setAttribute(file("20"), "ParentID", "two");
             folders.removeAttribute(file("21"), "ParentID");
             folders.setAttribute(file("11"), "ParentID", "2.5");
         }},
        {"and back",
         [&] {
             folders.setAttribute(file("20"), "ParentID", "2");
             folders.setAttribute(file("21"), "ParentID", "2");
             folders.setAttribute(file("11"), "ParentID", "2");
         }},
        {"a reference file nested in a file, naming folder 2",
         [&] {
             // A file nested inside a file still names folder 2 through its ParentID.
             folders.appendCopy(file("11"),
                                reply(R"(<file ID="22" ParentID="2"/>)").documentElement());
         }},
        {"it goes", [&] { folders.removeElement(file("22")); }},
        {"a file of folder 2 standing in folder 3",
         [&] {
             // Stands under folder 3 while its ParentID names folder 2, so the two no longer
             // agree.
             folders.appendCopy(folder("3"),
                                reply(R"(<file ID="23" ParentID="2"/>)").documentElement());
         }},
        {"replace it (check-in) in folder 2",
         [&] {
             folders.replaceElement(reply(R"(<file ID="24" ParentID="2"/>)").documentElement(),
                                    file("23"));
             folders.appendChild(folder("2"), file("24"));
         }},
        {"delete files",
         [&] {
             folders.removeElement(file("20"));
             folders.removeElement(file("11"));
         }},
        {"a removal behind the document's back",
         [&] {
             XmlNode parent = folder("2");
             // Removed through the node itself, so the document's mutation methods never see it.
             parent.removeChild(file("21"));
         }},
        {"merge a subtree with a new folder and its files",
         [&] {
             folders.mergeChildren(folder("3"),
                                   reply(R"(<folder ID="3"><folder ID="5" ParentID="3"/>)"
                                         R"(<file ID="30" ParentID="3"/><file ID="31"/></folder>)")
                                       .documentElement());
         }},
        {"delete folder 2 with its files", [&] { folders.removeElement(folder("2")); }},
        {"a full load", [&] { load(folders, kF0); }},
    };
    EXPECT_TRUE(folders.filesByFolderAgreeWithScan());
    for (const auto& [name, change] : steps) {
        change();
        EXPECT_TRUE(folders.filesByFolderAgreeWithScan()) << name;
    }
    // The root's files stand under the root alone; folder 4 has none.
    EXPECT_EQ(folders.placeOfFolderFiles(1, folders.root()), std::optional(folders.root()));
    EXPECT_EQ(folders.placeOfFolderFiles(4, folder("4")), std::optional(XmlNode()));
    // A file of folder 2 standing elsewhere makes the files stand in several places.
    folders.appendCopy(folder("3"), reply(R"(<file ID="25" ParentID="2"/>)").documentElement());
    EXPECT_EQ(folders.placeOfFolderFiles(2, folder("2")), std::nullopt);
    EXPECT_TRUE(folders.filesByFolderAgreeWithScan());
}

TEST_F(FolderDocumentTest, SharedIdsAnswerTheFirstInDocumentOrder) {
    // A second file 10 before the first one in document order, then one after it.
    XmlDocument reply = parse(R"(<file ID="10" Name="early.dwg"/>)");
    // Folder A precedes plan.dwg in kF0, so the copy placed in it comes first in document order.
    const XmlNode early = folders.appendCopy(folders.GetXMlNode("ID2"), reply.documentElement());
    EXPECT_EQ(nameOf(folders.GetXMlNode("FI10")), "early.dwg");
    XmlDocument later = parse(R"(<file ID="10" Name="late.dwg"/>)");
    // Appended at the end of the root, after plan.dwg in document order.
    folders.appendCopy(folders.root(), later.documentElement());
    EXPECT_EQ(nameOf(folders.GetXMlNode("FI10")), "early.dwg");
    EXPECT_EQ(nameOf(folders.fileInFolderByNumber(10)), "early.dwg");
    folders.removeElement(early);
    // Removing the first answer makes the next element in document order the answer.
    EXPECT_EQ(nameOf(folders.GetXMlNode("FI10")), "plan.dwg");
    folders.removeElement(folders.GetXMlNode("FI10"));
    EXPECT_EQ(nameOf(folders.GetXMlNode("FI10")), "late.dwg");
    expectLookupsMatchScan(folders, "after removals");
}

TEST_F(FolderDocumentTest, AChangeMadeBehindTheIndexIsCaughtAtTheNextLookup) {
    XmlNode file = folders.GetXMlNode("FI10");
    file.setAttribute("ID", "15"); // not through the document
    // The stale entry for 10 is noticed on lookup, and the lookup answers from the changed tree.
    EXPECT_TRUE(folders.GetXMlNode("FI10").isNull());
    EXPECT_EQ(folders.GetXMlNode("FI15"), file);
    XmlNode root = folders.root();
    root.removeChild(folders.GetXMlNode("ID3"));
    EXPECT_TRUE(folders.GetXMlNode("ID3").isNull());
    // After these lookups the index agrees with a scan again.
    EXPECT_TRUE(folders.indexAgreesWithScan());
}

TEST_F(FolderDocumentTest, MergingTheSameChildrenTwiceAddsThemOnce) {
    XmlDocument reply =
        parse(R"(<folder ID="3" Name="B"><folder ID="5" Name="E"/>)"
              R"(<file ID="50" Name="x.pdf"/><file ID="10" Name="dup.dwg"/></folder>)");
    const XmlNode b = folders.GetXMlNode("ID3");
    // Returns the elements it added: folder 5 and file 50. File 10 already stands at the root, so
    // a clash anywhere in the store, not only under B, skips a child.
    const QList<XmlNode> first = folders.mergeChildren(b, reply.documentElement());
    ASSERT_EQ(first.size(), 2); // file 10 is already in the store
    EXPECT_EQ(first[0].parentNode(), b);
    // On the second merge every child clashes, so nothing is added.
    EXPECT_TRUE(folders.mergeChildren(b, reply.documentElement()).isEmpty());
    EXPECT_EQ(b.childElements().size(), 2);
    // The store's file 10 keeps its name; the clashing child from the reply does not overwrite it.
    EXPECT_EQ(nameOf(folders.GetXMlNode("FI10")), "plan.dwg");
    // The reply document is left as it was: the children are copied, not spliced.
    EXPECT_EQ(reply.documentElement().childElements().size(), 3);
    expectLookupsMatchScan(folders, "merged");
}

} // namespace
} // namespace test_folderdocument
