/*
 * Tests the free GetInterfaceSafetyOptions and SetInterfaceSafetyOptions functions for each
 * SafetyVariant, with the interface id given as a QUuid or std::nullopt. Get writes the supported
 * and enabled masks through references, so each case starts both at kUntouched to show which
 * outputs a call leaves alone. The functions return S_OK, E_FAIL or E_NOINTERFACE. When the viewer
 * variant is given an ErrorOwner, it reports its failures through that owner's trap and returns
 * S_OK; the Viewer class records the number of each such report.
 */
#include "kit/objectsafety.h"
#include "kit/trap.h"
#include "platform/xml/xmldom.h"

#include <gtest/gtest.h>

namespace test_objectsafety {
namespace {

const QUuid kDispatch(QStringLiteral("{00020400-0000-0000-c000-000000000046}"));
const QUuid kStorage(QString::fromLatin1(IID_IPersistStorage));
const QUuid kStream(QString::fromLatin1(IID_IPersistStream));
const QUuid kPropertyBag(QString::fromLatin1(IID_IPersistPropertyBag));
const QUuid kUnknown(QStringLiteral("{00000000-0000-0000-C000-000000000046}"));
// A case expecting this value shows that the call did not write that output.
constexpr uint32_t kUntouched = 0xDEAD;

struct GetCase {
    const char* name;
    SafetyVariant variant;
    std::optional<QUuid> riid;
    int32_t result;
    uint32_t supported, enabled;
};

TEST(ObjectSafety, GetInterfaceSafetyOptions) {
    // The control writes supported 3 even when it fails, but leaves enabled alone for an unknown
    // or null id; login answers S_OK with 0 and 0 for any id, null included.
    const GetCase cases[] = {
        {"control IDispatch", DocumentControlSafety, kDispatch, S_OK, 3, 1},
        {"control IPersistPropertyBag", DocumentControlSafety, kPropertyBag, S_OK, 3, 2},
        {"control IPersistStorage", DocumentControlSafety, kStorage, S_OK, 3, 2},
        {"control null", DocumentControlSafety, std::nullopt, S_OK, 3, kUntouched},
        {"control unknown", DocumentControlSafety, kUnknown, E_NOINTERFACE, 3, kUntouched},
        {"layer IDispatch", LayerSafety, kDispatch, S_OK, 3, 0},
        {"layer IPersistStream", LayerSafety, kStream, S_OK, 3, 0},
        {"layer unknown", LayerSafety, kUnknown, E_NOINTERFACE, 3, kUntouched},
        {"viewer IDispatch", ViewerSafety, kDispatch, S_OK, 3, 1},
        {"login unknown", LoginSafety, kUnknown, S_OK, 0, 0},
        {"login null", LoginSafety, std::nullopt, S_OK, 0, 0},
    };
    for (const GetCase& c : cases) {
        uint32_t supported = kUntouched, enabled = kUntouched;
        EXPECT_EQ(GetInterfaceSafetyOptions(c.variant, c.riid, supported, enabled), c.result)
            << c.name;
        EXPECT_EQ(supported, c.supported) << c.name;
        EXPECT_EQ(enabled, c.enabled) << c.name;
    }
}

TEST(ObjectSafety, SetInterfaceSafetyOptions) {
    // The mask selects which bits are asked about. For IDispatch, where the control enables only
    // 1, mask 1 with enable 3 asks about bit 1 alone and succeeds, while 3/3 and 2/2 ask for a bit
    // it does not enable and fail.
    const struct {
        const char* name;
        SafetyVariant variant;
        std::optional<QUuid> riid;
        uint32_t mask, enable;
        int32_t result;
    } cases[] = {
        {"control IDispatch 3/3", DocumentControlSafety, kDispatch, 3, 3, E_FAIL},
        {"control IDispatch 1/3", DocumentControlSafety, kDispatch, 1, 3, S_OK},
        {"control IDispatch 2/2", DocumentControlSafety, kDispatch, 2, 2, E_FAIL},
        {"control IPersistStream 3/2", DocumentControlSafety, kStream, 3, 2, S_OK},
        {"control IPersistStorage 1/1", DocumentControlSafety, kStorage, 1, 1, E_FAIL},
        {"control unknown", DocumentControlSafety, kUnknown, 1, 1, E_NOINTERFACE},
        {"control null", DocumentControlSafety, std::nullopt, 3, 3, S_OK},
        {"layer IDispatch 1/1", LayerSafety, kDispatch, 1, 1, E_FAIL},
        {"layer IPersistPropertyBag 2/2", LayerSafety, kPropertyBag, 2, 2, E_FAIL},
        {"layer unknown", LayerSafety, kUnknown, 1, 1, E_NOINTERFACE},
        {"login unknown", LoginSafety, kUnknown, 3, 3, S_OK},
        {"login IDispatch 3/3", LoginSafety, kDispatch, 3, 3, S_OK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetInterfaceSafetyOptions(c.variant, c.riid, c.mask, c.enable), c.result)
            << c.name;
}

// Keeps only the Number text of each report, in order.
class Viewer : public ErrorOwner {
public:
    QStringList raised;

protected:
    void oErr_RaiseError(const QString& sXML) override {
        XmlDocument doc;
        EXPECT_TRUE(doc.loadXML(sXML));
        raised << doc.documentElement().firstChildElement(QStringLiteral("Number")).text();
    }
};

TEST(ObjectSafety, TheViewerReportsFailuresThroughItsTrap) {
    Viewer viewer;
    uint32_t supported = kUntouched, enabled = kUntouched;
    // The unknown id fails inside the viewer's trap: supported is written, enabled is not, and the
    // call still returns S_OK.
    EXPECT_EQ(GetInterfaceSafetyOptions(ViewerSafety, kUnknown, supported, enabled, &viewer), S_OK);
    EXPECT_EQ(supported, 3u);
    EXPECT_EQ(enabled, kUntouched);
    EXPECT_EQ(SetInterfaceSafetyOptions(ViewerSafety, kDispatch, 3, 3, &viewer), S_OK);
    EXPECT_EQ(SetInterfaceSafetyOptions(ViewerSafety, kDispatch, 1, 1, &viewer), S_OK);
    // The first number comes from the failed Get, the second from the 3/3 Set; the 1/1 Set matches
    // and adds nothing.
    EXPECT_EQ(viewer.raised, QStringList({"-2147467262", "-2147467259"}));

    // The document-management control returns its failures and raises nothing.
    EXPECT_EQ(
        GetInterfaceSafetyOptions(DocumentControlSafety, kUnknown, supported, enabled, &viewer),
        E_NOINTERFACE);
    // The owner is ignored by this variant, so no third report appears.
    EXPECT_EQ(viewer.raised.size(), 2);
}

} // namespace
} // namespace test_objectsafety
