// The user's rights on an item, asked of the rights model over the folder document: each
// question reads the item (and, for a file, its folder) afresh for the session's user.
#include "docmgmt/model/folderdocument.h"
#include "docmgmt/model/itemrights.h"
#include "docmgmt/model/permrequest.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace test_itemrights {
namespace {

// Folder 2 lets the user list only; folder 3 lets the user list only and governs its files.
QString store(int currentUser) {
    return QStringLiteral(
               R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="%1" )"
               R"(CurrentGroupID="3" Mode="1">)"
               R"(<folder ID="2" Name="Contracts" ParentID="1" AccessType="2">)"
               R"(<file ID="20" Name="a.pdf" ParentID="2" Type="pdf" AccessType="2"/>)"
               R"(<file ID="21" Name="b.pdf" ParentID="2" Type="pdf" AccessType="2" OwnerID="5"/>)"
               R"(<file ID="22" Name="c.pdf" ParentID="2" Type="pdf" AccessType="6"/>)"
               R"(</folder>)"
               R"(<folder ID="3" Name="Locked" ParentID="1" AccessType="8194">)"
               R"(<file ID="30" Name="d.pdf" ParentID="3" Type="pdf" AccessType="4095"/>)"
               R"(</folder>)"
               R"(</folder>)")
        .arg(currentUser);
}

void load(FolderDocument& folders, const QString& text) {
    XmlDocument parsed;
    ASSERT_TRUE(parsed.loadXML(text));
    folders.readSessionAttributes(parsed.documentElement());
    folders.readTransportAttribute(parsed.documentElement());
    folders.loadRoot(parsed);
}

using Right = bool (cls_PermRequest::*)() const;

TEST(ItemRights, EachQuestionReadsTheItemAndItsFolder) {
    FolderDocument folders;
    load(folders, store(5));
    struct Case {
        const char* key;
        Right right;
        bool admin;
        bool expected;
    };
    const Case cases[] = {
        {"FI20", &cls_PermRequest::CanDownload, false, false},
        {"FI20", &cls_PermRequest::CanDownload, true, true},
        {"FI21", &cls_PermRequest::CanDownload, false, true}, // the session's user owns it
        {"FI22", &cls_PermRequest::CanDownload, false, true},
        {"FI30", &cls_PermRequest::CanDownload, false, false}, // its folder's rights govern
        {"ID2", &cls_PermRequest::CanUpload, false, false},
        {"ID1", &cls_PermRequest::CanUpload, false, true},
        {"", &cls_PermRequest::CanUpload, false, false}, // no item: no right
        {"", &cls_PermRequest::CanUpload, true, true},
    };
    // Asked twice over, in order and backwards: no answer depends on the question before it.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < int(std::size(cases)); ++i) {
            const Case& c = cases[pass == 0 ? i : int(std::size(cases)) - 1 - i];
            SCOPED_TRACE(std::string(c.key) + (c.admin ? " admin" : ""));
            const QString key = QLatin1String(c.key);
            const XmlNode element = key.isEmpty() ? XmlNode() : folders.GetXMlNode(key);
            ASSERT_EQ(element.isNull(), key.isEmpty());
            EXPECT_EQ(hasRightOn(folders, c.admin, element, c.right), c.expected);
        }
    }
}

TEST(ItemRights, TheOwnerIsTheUserOfTheSessionLoadedLast) {
    FolderDocument folders;
    load(folders, store(5));
    EXPECT_TRUE(
        hasRightOn(folders, false, folders.GetXMlNode("FI21"), &cls_PermRequest::CanDownload));
    load(folders, store(6));
    EXPECT_FALSE(
        hasRightOn(folders, false, folders.GetXMlNode("FI21"), &cls_PermRequest::CanDownload));
}

// A request's rights as every command tests them: administrators and owners pass, anybody else
// needs the right itself.
TEST(ItemRights, ARequestsRightPassesForAdministratorsAndOwners) {
    FolderDocument folders;
    load(folders, store(5));
    struct Case {
        const char* key; // "" for a request that has read nothing
        Right right;
        bool admin;
        bool expected;
    };
    const Case cases[] = {
        {"FI20", &cls_PermRequest::CanDelete, false, false},
        {"FI20", &cls_PermRequest::CanDelete, true, true},
        {"FI20", &cls_PermRequest::CanListContents, false, true},
        {"FI21", &cls_PermRequest::CanDelete, false, true}, // the owner
        {"ID3", &cls_PermRequest::CanUpload, false, false},
        {"", &cls_PermRequest::CanDelete, false, true}, // nothing read: every bit set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.admin ? " admin" : ""));
        cls_PermRequest request;
        request.setCurrentUser(folders.session().CurrentUserID);
        request.setCurrentGroup(folders.session().CurrentGroupID);
        if (*c.key)
            loadItemPermissions(folders, request, folders.GetXMlNode(QLatin1String(c.key)));
        EXPECT_EQ(hasRight(request, c.admin, c.right), c.expected);
    }
}

// A null element stands for an item without rights unless the caller says it reads nothing, when
// the request answers from its full mask; an element is read either way.
TEST(ItemRights, ANullElementReadsNothingWhenAskedTo) {
    FolderDocument folders;
    load(folders, store(5));
    struct Case {
        const char* key;
        NullElement nullElement;
        bool expected;
    };
    const Case cases[] = {
        {"", NullElement::NoRights, false},        {"", NullElement::ReadsNothing, true},
        {"FI20", NullElement::NoRights, false},    {"FI20", NullElement::ReadsNothing, false},
        {"FI22", NullElement::ReadsNothing, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) +
                     (c.nullElement == NullElement::NoRights ? " none" : " all"));
        const QString key = QLatin1String(c.key);
        const XmlNode element = key.isEmpty() ? XmlNode() : folders.GetXMlNode(key);
        EXPECT_EQ(hasRightOn(folders, false, element, &cls_PermRequest::CanDownload, c.nullElement),
                  c.expected);
    }
}

} // namespace
} // namespace test_itemrights
