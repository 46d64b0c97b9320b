/*
 * Tests cls_Error's XML reports and the trap helper that ErrorOwner provides. cls_Error emits one
 * RaiseError signal per LogError, carrying an <Error> document with Number and Description
 * children, and parseError reads such a document back while checking its shape. Owner subclasses
 * ErrorOwner and records each report its oErr_RaiseError receives. The trap tests use it to check
 * the number and description a failing body produces, that the body stops at the failure, and that
 * a relay may re-enter the owner and drop oErr.
 */
#include "kit/cls_error.h"
#include "kit/trap.h"
#include "platform/automation/vbconvert.h"
#include "platform/xml/xmldom.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_error {
namespace {

// Both fields hold element text, so numbers are compared as strings such as "-5".
struct ParsedError {
    QString number, description;
};

// Each EXPECT records a failure and lets the function go on; only a child count other than two
// returns early with empty strings, which keeps the index reads below in range.
ParsedError parseError(const QString& xml) {
    XmlDocument doc;
    EXPECT_TRUE(doc.loadXML(xml)) << xml.toStdString();
    const XmlNode root = doc.documentElement();
    EXPECT_EQ(root.nodeName(), "Error");
    const QList<XmlNode> children = root.childElements();
    EXPECT_EQ(children.size(), 2);
    if (children.size() != 2)
        return {};
    EXPECT_EQ(children[0].nodeName(), "Number");
    EXPECT_EQ(children[1].nodeName(), "Description");
    // All data travels in the two children, never in attributes.
    EXPECT_TRUE(root.attributes().isEmpty());
    return {children[0].text(), children[1].text()};
}

TEST(ErrorObject, LogErrorRaisesOneErrorXmlPerReport) {
    cls_Error err;
    std::vector<QString> raised;
    // Sender and receiver share a thread, so the connection is direct and raised grows inside
    // LogError itself.
    QObject::connect(&err, &cls_Error::RaiseError, [&](const QString& x) { raised.push_back(x); });

    // XML special characters in the description prove that the report escapes them and parseError
    // restores them.
    const QString description = QStringLiteral("x<y & \"z\"");
    err.Number(-2147467259);
    err.Description(description);
    err.LogError();
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_TRUE(raised[0].startsWith(QLatin1String("<Error>"))) << raised[0].toStdString();
    EXPECT_FALSE(raised[0].contains(QLatin1Char('\n')));
    const ParsedError first = parseError(raised[0]);
    EXPECT_EQ(first.number, "-2147467259");
    EXPECT_EQ(first.description, description);

    err.Number(0);
    err.Description(QString());
    err.LogError();
    ASSERT_EQ(raised.size(), 2u);
    const ParsedError second = parseError(raised[1]);
    EXPECT_EQ(second.number, "0");
    EXPECT_EQ(second.description, "");
    // The second report is built from the current fields alone, with no trace of the earlier
    // number.
    EXPECT_FALSE(raised[1].contains(QLatin1String("2147467259")));
}

TEST(ErrorObject, GetErrorDescription) {
    // The description is followed by two spaces and the number in parentheses, even when the
    // description is empty.
    EXPECT_EQ(cls_Error::GetErrorDescription(0, QString()), "  (Error 0)");
    EXPECT_EQ(cls_Error::GetErrorDescription(-5, QStringLiteral("Bad")), "Bad  (Error -5)");
}

// An owner as the controls are: relays every report, like a control hands it to its page.
class Owner : public ErrorOwner {
public:
    std::vector<QString> relayed;
    // Called after each relay is recorded, so a test can re-enter the owner from inside a report.
    std::function<void()> onRelay;

protected:
    void oErr_RaiseError(const QString& sXML) override {
        relayed.push_back(sXML);
        if (onRelay)
            onRelay();
    }
};

TEST(ErrorTrap, ReportsNumberAndDescriptionWithTheLocation) {
    // Each body fails in its own way, and the location is appended to the description: "Overflow"
    // plus " CheckProxy " gives "Overflow CheckProxy ", a std::runtime_error reports 5 with its
    // what() text, and std::out_of_range from at() reports 9.
    const struct {
        std::function<void()> body;
        QString location;
        const char* number;
        const char* description;
    } cases[] = {
        {[] { CInt(40000.0); }, QStringLiteral(" CheckProxy "), "6", "Overflow CheckProxy "},
        {[] { raiseError(-2147467259, QStringLiteral("Unspecified error")); }, QString(),
         "-2147467259", "Unspecified error"},
        {[] { throw std::runtime_error("disk on fire"); }, QStringLiteral("  "), "5",
         "disk on fire  "},
        {[] { std::vector<int>().at(3); }, QString(), "9", "Subscript out of range"},
    };
    for (const auto& c : cases) {
        Owner owner;
        int reached = 0;
        // trap returns false when the body failed, and reached staying 0 shows that the body
        // stopped at the failing call.
        const bool completed = owner.trap(c.location, [&] {
            c.body();
            ++reached;
        });
        EXPECT_FALSE(completed);
        EXPECT_EQ(reached, 0);
        ASSERT_EQ(owner.relayed.size(), 1u) << c.description;
        // After reporting, the error object remains in oErr.
        ASSERT_TRUE(owner.oErr);
        const ParsedError e = parseError(owner.relayed[0]);
        EXPECT_EQ(e.number, c.number);
        EXPECT_EQ(e.description, c.description);
    }
}

TEST(ErrorTrap, ABodyWithoutErrorReportsNothingAndKeepsItsResult) {
    Owner owner;
    QString result;
    EXPECT_TRUE(owner.trap(QStringLiteral(" X "), [&] { result = QStringLiteral("done"); }));
    EXPECT_EQ(result, "done");
    EXPECT_TRUE(owner.relayed.empty());
    // A trap that completes leaves oErr empty.
    EXPECT_FALSE(owner.oErr);

    // A function returns what it had set before the error.
    auto f = [&] {
        int16_t value = 1;
        owner.trap([&] {
            value = 2;
            // CInt throws before the assignment, so value keeps the 2 set just before.
            value = CInt(1e6);
        });
        return value;
    };
    EXPECT_EQ(f(), 2);
    EXPECT_EQ(owner.relayed.size(), 1u);
}

TEST(ErrorTrap, TheRelayMayReenterAndDropTheErrorObject) {
    Owner owner;
    int depth = 0;
    // The outer Overflow relay runs at depth 0 and starts a nested trap whose TypeMismatch relay
    // runs at depth 1 and nests no further; each relay resets oErr, including the outer one after
    // the nested trap has replaced it.
    owner.onRelay = [&] {
        // The handler re-enters the owner, whose next trap replaces oErr, then drops it.
        if (depth++ == 0)
            owner.trap([] { raiseError(VbErr::TypeMismatch); });
        owner.oErr.reset();
    };
    owner.trap([] { raiseError(VbErr::Overflow); });
    ASSERT_EQ(owner.relayed.size(), 2u);
    // relayed is appended before onRelay runs, so the outer report comes first even though the
    // nested one finishes first.
    EXPECT_EQ(parseError(owner.relayed[0]).number, "6");
    EXPECT_EQ(parseError(owner.relayed[1]).number, "13");
    EXPECT_FALSE(owner.oErr);
}

} // namespace
} // namespace test_error
