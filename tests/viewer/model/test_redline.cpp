/*
 * Checks how cls_MarkUp writes and reads its "Redline" XML element, and that RedlineRequest text
 * matches the same request built as an XML tree. base and freeHand build markups with fixed
 * fields, parse turns text into an element, and readError reports the number of any VbError the
 * reader throws. The tests pin the exact attribute text and order per markup type, the attribute
 * counts, and the reading of point strings. They also check that what is written reads back, how
 * zoom numbers are written and read, and which read failures are thrown and which are only
 * reported to the markup's ErrorSpy.
 */
#include "modelsupport.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "viewer/model/cls_points.h"
#include "viewer/model/redlinerequest.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

namespace test_redline {
namespace {

// Sets the fields every element carries and leaves the coordinates at their defaults, which are
// written as "0", as the rectangle and cloud texts show. The type is passed through unchecked, so
// callers can loop over raw numbers 0 to 7.
std::unique_ptr<cls_MarkUp> base(int32_t type) {
    auto m = std::make_unique<cls_MarkUp>();
    m->setMarkUpType(type);
    m->setContactID(QStringLiteral("c1"));
    m->setUserName(QStringLiteral("Ann"));
    m->setPage(1);
    m->setDrawnAtZoomLevel(1);
    m->setLineWidth(3);
    m->setLineColour(255);
    return m;
}

// The FreeHand markup whose points came from the client points of the Points let.
std::unique_ptr<cls_MarkUp> freeHand() {
    // Zoom 2 and origin (10, 20) turn client (30, 40) into document (10, 10), since (30 - 10) / 2
    // = 10 and (40 - 20) / 2 = 10. Later points are written as steps from the previous one.
    // Reading the result back gives (10,10), (15,10), (20,10), (25,10), (25,20).
    auto m = base(MarkUpTypes::FreeHand);
    m->setZoomLevel(2);
    m->setFileLeft(10);
    m->setFileTop(20);
    cls_Points client;
    for (QPoint p :
         {QPoint(30, 40), QPoint(40, 40), QPoint(50, 40), QPoint(60, 40), QPoint(60, 60)})
        client.AddPt(p.x(), p.y());
    m->setPoints(client);
    m->setDrawnAtZoomLevel(2);
    return m;
}

XmlNode parse(const QString& text) {
    XmlDocument doc;
    EXPECT_TRUE(doc.loadXML(text));
    return doc.documentElement();
}

// A return of 0 means the element was read without a throw. Errors reported through the markup's
// own error path rather than thrown also return 0.
int readError(const QString& text) {
    cls_MarkUp m;
    try {
        m.readRedlineElement(parse(text));
    } catch (const VbError& e) {
        return e.number;
    }
    return 0;
}

TEST(RedlineElement, WrittenExactlyPerType) {
    auto line = base(MarkUpTypes::Line);
    line->setX1(10), line->setX2(20), line->setY1(10), line->setY2(20);
    XmlDocument request;
    const XmlNode inRequest = line->ConvertToXMLNode(request);
    // A node built against another document's factory comes back detached, and its text equals the
    // one made without a document.
    EXPECT_TRUE(inRequest.parentNode().isNull());
    EXPECT_EQ(inRequest.xml(), line->ConvertToXMLNode().xml());
    EXPECT_EQ(line->ConvertToXMLNode().xml(),
              QStringLiteral("<Redline RedlineID=\"\" ContactID=\"c1\" UserName=\"Ann\" Type=\"0\" "
                             "X1=\"10\" X2=\"20\" Y1=\"10\" Y2=\"20\" LineWidth=\"3\" "
                             "LineColour=\"255\" Page=\"1\" ZoomLevel=\"1\"/>"));

    auto arrow = base(MarkUpTypes::Arrow);
    arrow->setRedlineID(QStringLiteral("R7"));
    arrow->setX1(-5), arrow->setX2(40), arrow->setY2(30);
    arrow->setLineWidth(2), arrow->setLineColour(16711680), arrow->setPage(2);
    arrow->setDrawnAtZoomLevel(1.5);
    const QString arrowText = QStringLiteral(
        "<Redline RedlineID=\"R7\" ContactID=\"c1\" UserName=\"Ann\" Type=\"1\" X1=\"-5\" "
        "X2=\"40\" Y1=\"0\" Y2=\"30\" LineWidth=\"2\" LineColour=\"16711680\" Page=\"2\" "
        "ZoomLevel=\"1.5\"/>");
    EXPECT_EQ(arrow->ConvertToXMLNode().xml(), arrowText);
    // The same text under a locale whose decimal separator is a comma.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(arrow->ConvertToXMLNode().xml(), arrowText);
    QLocale::setDefault(saved);

    auto text = base(MarkUpTypes::Text);
    text->setX1(10), text->setX2(10), text->setY1(20), text->setY2(20);
    text->setLineWidth(0), text->setLineColour(0);
    // On write the "&" becomes "&amp;" while the apostrophe and "$$" pass through unchanged.
    text->setText(QStringLiteral("It's A&B$$line 2"));
    text->setRedlineFontName(QStringLiteral("Arial"));
    text->setRedlineFontSize(12);
    text->setRedlineBoldText(true);
    text->setRotation(90);
    const XmlNode textNode = text->ConvertToXMLNode();
    EXPECT_EQ(textNode.xml(),
              QStringLiteral(
                  "<Redline RedlineID=\"\" ContactID=\"c1\" UserName=\"Ann\" Type=\"2\" X1=\"10\" "
                  "X2=\"10\" Y1=\"20\" Y2=\"20\" LineWidth=\"0\" LineColour=\"0\" Page=\"1\" "
                  "ZoomLevel=\"1\" Text=\"It's A&amp;B$$line 2\" FontName=\"Arial\" "
                  "FontSize=\"12\" Bold=\"True\" Italics=\"False\" Underline=\"False\" "
                  "Rotation=\"90\"/>"));
    // A Text element carries the 12 common attributes plus seven text ones: Text, FontName,
    // FontSize, Bold, Italics, Underline and Rotation.
    EXPECT_EQ(textNode.attributes().size(), 19);
    EXPECT_TRUE(textNode.parentNode().isNull());

    auto rect = base(MarkUpTypes::Rectangle);
    rect->setX2(100), rect->setY2(50), rect->setLineWidth(1), rect->setLineColour(65280);
    EXPECT_EQ(rect->ConvertToXMLNode().xml(),
              QStringLiteral("<Redline RedlineID=\"\" ContactID=\"c1\" UserName=\"Ann\" Type=\"3\" "
                             "X1=\"0\" X2=\"100\" Y1=\"0\" Y2=\"50\" LineWidth=\"1\" "
                             "LineColour=\"65280\" Page=\"1\" ZoomLevel=\"1\"/>"));

    auto oval = base(MarkUpTypes::Oval);
    oval->setX1(10), oval->setX2(110), oval->setY1(20), oval->setY2(70), oval->setLineWidth(2);
    // A zoom that is not whole is written with 15 significant digits, so 1/1.1 becomes
    // "0.909090909090909".
    oval->setDrawnAtZoomLevel(1 / 1.1);
    EXPECT_EQ(oval->ConvertToXMLNode().xml(),
              QStringLiteral("<Redline RedlineID=\"\" ContactID=\"c1\" UserName=\"Ann\" Type=\"4\" "
                             "X1=\"10\" X2=\"110\" Y1=\"20\" Y2=\"70\" LineWidth=\"2\" "
                             "LineColour=\"255\" Page=\"1\" ZoomLevel=\"0.909090909090909\"/>"));

    // The fourth step is written as ",", and the reader turns it into a repeat of the previous
    // step (5, 0).
    EXPECT_EQ(freeHand()->ConvertToXMLNode().xml(),
              QStringLiteral("<Redline RedlineID=\"\" ContactID=\"c1\" UserName=\"Ann\" Type=\"5\" "
                             "X1=\"0\" X2=\"0\" Y1=\"0\" Y2=\"0\" LineWidth=\"3\" "
                             "LineColour=\"255\" Page=\"1\" ZoomLevel=\"2\" "
                             "Points=\"10,10|5,0|5,0|,|0,10\"/>"));

    auto cloud = base(MarkUpTypes::RevisionCloud);
    cloud->setPointsString(QStringLiteral("0,0|10,0"));
    EXPECT_EQ(
        cloud->ConvertToXMLNode().xml(),
        QStringLiteral("<Redline RedlineID=\"\" ContactID=\"c1\" UserName=\"Ann\" Type=\"6\" "
                       "X1=\"0\" X2=\"0\" Y1=\"0\" Y2=\"0\" LineWidth=\"3\" "
                       "LineColour=\"255\" Page=\"1\" ZoomLevel=\"1\" Points=\"0,0|10,0\"/>"));
    // An empty point string still writes a Points attribute, with empty text, rather than dropping
    // it.
    cloud->setPointsString(QString());
    const XmlNode empty = cloud->ConvertToXMLNode();
    EXPECT_TRUE(empty.hasAttribute(QStringLiteral("Points")));
    EXPECT_EQ(empty.attribute(QStringLiteral("Points")), QString());
}

TEST(RedlineElement, AttributeCountsAndTheMissingPointList) {
    // Each pair is a raw markup type and its expected attribute count. Types 5 and 6 add Points as
    // the last attribute, and type 2 adds the seven text attributes.
    const std::pair<int32_t, int> counts[] = {{0, 12}, {1, 12}, {3, 12}, {4, 12},
                                              {7, 12}, {5, 13}, {6, 13}, {2, 19}};
    for (auto [type, count] : counts) {
        auto m = base(type);
        m->setPointsString(QStringLiteral("1,1|1,1"));
        const auto attributes = m->ConvertToXMLNode().attributes();
        EXPECT_EQ(attributes.size(), count) << type;
        if (type == 5 || type == 6) {
            EXPECT_EQ(attributes.last().first, QStringLiteral("Points"));
        }
    }
    // A FreeHand markup with no point list yields a null node and reports 91 exactly once.
    auto m = base(MarkUpTypes::FreeHand);
    ErrorSpy spy(*m);
    EXPECT_TRUE(m->ConvertToXMLNode().isNull());
    EXPECT_EQ(spy.numbers(), QList<int>{91});
}

TEST(RedlineElement, PointStringReading) {
    using P = QList<QPoint>;
    struct Case {
        const char* text;
        P points;
        QList<int> errors;
    } cases[] = {
        {"", {}, {}},
        {"10,20", {}, {}},
        {"10,20|5,0|5,0|,|0,10", {{10, 20}, {15, 20}, {20, 20}, {25, 20}, {25, 30}}, {}},
        {"10,20|5,5|,|-3,", {{10, 20}, {15, 25}, {20, 30}, {17, 35}}, {}},
        {"10,20|a,2", {{10, 20}, {10, 22}}, {}},
        {"1,2,3|4,5", {{1, 3}, {5, 8}}, {}},
        {"0,0|2.5,1.5", {{0, 0}, {2, 2}}, {}},
        {" 3 , -4 |+1, 1 ", {{3, -4}, {4, -3}}, {}},
        {"10,20|", {{10, 20}}, {5}},
        {"10,20|7", {{10, 20}}, {5}},
        {"10,20|2147483647,0", {{10, 20}}, {6}},
        {"10,20|2147483648,0", {{10, 20}, {10, 20}}, {6}},
        {"2147483646,0|1,0", {{2147483646, 0}}, {6}},
        // A first point that is refused ends the reading.
        {"x,1|5,5", {}, {13}},
        {"1,2147483647|5,5", {}, {6}},
        // Steps of nine and ten digits, a lone sign, blanks, a trailing ",", many commas.
        {"0,0|999999999,-999999999|1000000000,-1000000000",
         {{0, 0}, {999999999, -999999999}, {1999999999, -1999999999}},
         {}},
        {"5,5|-,3|2,-", {{5, 5}, {5, 8}, {7, 8}}, {}},
        {"5,5|1,1| 2 ,3|4,", {{5, 5}, {6, 6}, {8, 9}, {12, 12}}, {}},
        {"5,5|1,2,|7,,8", {{5, 5}, {6, 5}, {13, 13}}, {}},
        {"5,5|007,-02", {{5, 5}, {12, 3}}, {}},
        {"5,5|1,1|2", {{5, 5}, {6, 6}}, {5}},
    };
    // Reading rules traced by the rows: x is the text before the first comma and y the text after
    // the last comma, so "1,2,3" is (1, 3). An empty part repeats that part of the previous step,
    // so in "-3," the y step stays 5. A lone sign or a non-number counts as 0. Halves round to
    // even, so "2.5,1.5" steps (2, 2). A step that overflows int reports 6.
    for (const Case& c : cases) {
        auto m = base(MarkUpTypes::FreeHand);
        ErrorSpy spy(*m);
        m->setPointsString(QString::fromLatin1(c.text));
        ASSERT_NE(m->Points(), nullptr);
        EXPECT_EQ(pointsOf(*m->Points()), c.points) << c.text;
        EXPECT_EQ(spy.numbers(), c.errors) << c.text;

        // The same text as an element's "Points" attribute reads the same.
        XmlDocument doc;
        XmlNode e = doc.createElement(QStringLiteral("Redline"));
        for (const char* name : {"RedlineID", "ContactID", "UserName"})
            e.setAttributeUtf8(name, "");
        for (const char* name :
             {"X1", "X2", "Y1", "Y2", "LineWidth", "LineColour", "Page", "ZoomLevel"})
            e.setAttributeUtf8(name, "1");
        e.setAttributeUtf8("Type", "5");
        e.setAttributeUtf8("Points", c.text);
        cls_MarkUp read;
        ErrorSpy readSpy(read);
        read.readRedlineElement(e);
        ASSERT_NE(read.Points(), nullptr);
        EXPECT_EQ(pointsOf(*read.Points()), c.points) << c.text;
        EXPECT_EQ(readSpy.numbers(), c.errors) << c.text;
    }
}

TEST(RedlineElement, ReadsBackWhatItWrites) {
    const QString written = freeHand()->ConvertToXMLNode().xml();
    cls_MarkUp read;
    // Reading the freeHand text restores document points rather than client points, and writing
    // again reproduces the text exactly.
    read.readRedlineElement(parse(written));
    EXPECT_EQ(read.MarkUpType(), MarkUpTypes::FreeHand);
    EXPECT_EQ(read.DrawnAtZoomLevel(), 2);
    EXPECT_EQ(read.ContactID(), QStringLiteral("c1"));
    EXPECT_EQ(read.LineColour(), 255u);
    ASSERT_NE(read.Points(), nullptr);
    EXPECT_EQ(pointsOf(*read.Points()),
              (QList<QPoint>{{10, 10}, {15, 10}, {20, 10}, {25, 10}, {25, 20}}));
    EXPECT_EQ(read.ConvertToXMLNode().xml(), written);

    cls_MarkUp text;
    // The reader accepts "1,5" for the zoom, rounds FontSize 12.5 to 12, takes "1" or "True" as
    // true and "0" as false. It reads "chr(*)" in Text as an apostrophe, which the writer then
    // writes directly.
    text.readRedlineElement(
        parse(QStringLiteral("<Redline RedlineID=\"R1\" ContactID=\"c\" UserName=\"U\" Type=\"2\" "
                             "X1=\"1\" X2=\"2\" Y1=\"3\" Y2=\"4\" LineWidth=\"1\" "
                             "LineColour=\"-16777216\" Page=\"3\" ZoomLevel=\"1,5\" "
                             "Text=\"Itchr(*)s A&amp;B$$x\" FontName=\"Arial\" FontSize=\"12.5\" "
                             "Bold=\"1\" Italics=\"True\" Underline=\"0\" Rotation=\"45\"/>")));
    EXPECT_EQ(text.Text(), QStringLiteral("It's A&B$$x"));
    EXPECT_EQ(text.DrawnAtZoomLevel(), 1.5);
    EXPECT_EQ(text.RedlineFontSize(), 12);
    EXPECT_TRUE(text.RedlineBoldText());
    EXPECT_TRUE(text.RedlineItalicsText());
    EXPECT_FALSE(text.RedlineUnderlineText());
    EXPECT_EQ(text.Rotation(), 45);
    EXPECT_EQ(text.Page(), 3);
    // LineColour is read and returned as unsigned, but the negative text is written back
    // unchanged.
    EXPECT_EQ(text.ConvertToXMLNode().attribute(QStringLiteral("LineColour")),
              QStringLiteral("-16777216"));
    EXPECT_TRUE(text.ConvertToXMLNode().xml().contains(QStringLiteral("Text=\"It's A&amp;B$$x\"")));

    // A one-point cloud is written "7,8|" and reads back its point with one report.
    auto cloud = base(MarkUpTypes::RevisionCloud);
    // The trailing "|" is kept on write, and reading it back keeps the point and reports 5 once.
    cloud->setPointsString(QStringLiteral("7,8|"));
    const QString oneText = cloud->ConvertToXMLNode().xml();
    EXPECT_TRUE(oneText.endsWith(QStringLiteral("Points=\"7,8|\"/>")));
    cls_MarkUp one;
    ErrorSpy spy(one);
    one.readRedlineElement(parse(oneText));
    EXPECT_EQ(pointsOf(*one.Points()), (QList<QPoint>{{7, 8}}));
    EXPECT_EQ(spy.numbers(), QList<int>{5});
}

// A whole zoom is written as its digits, any other in the general number form.
TEST(RedlineElement, ZoomLevelForms) {
    // Covers zero, negative zero, whole values on both sides of 1e15, and fractions. Each must
    // match CStr under the C locale, which decides between plain digits and the general form.
    for (const double zoom : {1.0, 2.0, 0.0, -0.0, -3.0, 1e14, 999999999999999.0, 1e15, 1e20, 0.5,
                              1 / 1.1, 1.1 * 1.1, -2.5, 1e-7}) {
        auto m = base(MarkUpTypes::Line);
        m->setDrawnAtZoomLevel(zoom);
        EXPECT_EQ(m->ConvertToXMLNode().attribute(QStringLiteral("ZoomLevel")),
                  CStr(zoom, QLocale::c()))
            << zoom;
    }
    // Read: one "." or "," as the separator, blanks around; what the writer writes reads
    // back exactly.
    const struct {
        const char* text;
        double zoom;
    } reads[] = {{"2", 2},         {"1.5", 1.5},
                 {"1,5", 1.5},     {" 3 ", 3},
                 {"007.25", 7.25}, {"2.", 2},
                 {".5", 0.5},      {"1E+20", 1e20},
                 {"-2.5", -2.5},   {"0.909090909090909", 0.909090909090909}};
    for (const auto& r : reads) {
        const QString element =
            QStringLiteral("<Redline RedlineID=\"\" ContactID=\"c\" UserName=\"U\" Type=\"0\" "
                           "X1=\"0\" X2=\"0\" Y1=\"0\" Y2=\"0\" LineWidth=\"1\" "
                           "LineColour=\"0\" Page=\"1\" ZoomLevel=\"%1\"/>")
                .arg(QLatin1String(r.text));
        cls_MarkUp m;
        try {
            m.readRedlineElement(parse(element));
            EXPECT_EQ(m.DrawnAtZoomLevel(), r.zoom) << r.text;
        } catch (const VbError& e) {
            ADD_FAILURE() << r.text << " raised " << e.number;
        }
    }
    // These values do not survive 15 digits exactly, so the round trip compares written text
    // rather than doubles.
    for (const double zoom : {1 / 1.1, 1.1 * 1.1, 0.1 + 0.2, 1.0 / 3, 123456.789}) {
        auto m = base(MarkUpTypes::Line);
        m->setDrawnAtZoomLevel(zoom);
        cls_MarkUp read;
        read.readRedlineElement(m->ConvertToXMLNode());
        EXPECT_EQ(read.ConvertToXMLNode().xml(), m->ConvertToXMLNode().xml()) << zoom;
    }
}

// A request written as text is the text of the same request built as a tree.
TEST(RedlineRequest, WritesTheTreeText) {
    std::vector<std::unique_ptr<cls_MarkUp>> markups;
    for (int32_t type = 0; type <= 7; ++type) {
        auto m = base(type);
        // The quotes in the ID, together with the user name's markup characters, non-ASCII
        // letters, CR, LF and tab, make both writers escape the same characters in the same way.
        m->setRedlineID(QStringLiteral("R\"%1\"").arg(type));
        m->setUserName(QStringLiteral("Ann <&> \u00c4\u20ac\r\n\tx"));
        // Y2 is 1 << 30 = 1073741824, so large values must be written as plain digits.
        m->setX1(-5 * type), m->setY2(1 << 30);
        m->setDrawnAtZoomLevel(type == 4 ? 1 / 1.1 : type);
        m->setText(QStringLiteral("It's A&B$$line 2 \"q\" chr(*)"));
        m->setRedlineFontName(QStringLiteral("Arial"));
        m->setRedlineFontSize(12);
        m->setRedlineItalicsText(true);
        // Type 6 gets the one-point string "7,8|" so that request text also covers a trailing "|".
        m->setPointsString(type == 6 ? QStringLiteral("7,8|")
                                     : QStringLiteral("10,20|5,0|5,0|,|0,10"));
        markups.push_back(std::move(m));
    }
    auto noPoints = base(MarkUpTypes::FreeHand);

    XmlDocument tree;
    XmlNode root = tree.createElement(QStringLiteral("SaveRedLines"));
    root.setAttribute(QStringLiteral("FileID"), QStringLiteral("a&b\"c"));
    root.setAttribute(QStringLiteral("CloseViewer"), QStringLiteral("0"));
    root.setAttribute(QStringLiteral("frmViewerHnd"), QStringLiteral("-1"));
    // Setting an attribute a second time replaces its value and keeps its first position, and
    // RedlineRequest must match that.
    root.setAttribute(QStringLiteral("CloseViewer"), QStringLiteral("1")); // in its place
    tree.appendChild(root);
    RedlineRequest request("SaveRedLines");
    request.setAttribute("FileID", QStringLiteral("a&b\"c"));
    request.setAttribute("CloseViewer", QStringLiteral("0"));
    request.setAttribute("frmViewerHnd", QStringLiteral("-1"));
    request.setAttribute("CloseViewer", QStringLiteral("1"));
    for (const auto& m : markups) {
        root.appendChild(m->ConvertToXMLNode(tree));
        EXPECT_TRUE(request.append(*m));
    }
    // A markup without an element adds nothing and reports once, as ConvertToXMLNode does.
    ErrorSpy spy(*noPoints);
    // The request stays at 8 children, and its text still matches the tree, which never received
    // this markup.
    EXPECT_FALSE(request.append(*noPoints));
    EXPECT_EQ(spy.numbers(), QList<int>{91});
    EXPECT_EQ(request.count(), 8);
    EXPECT_EQ(request.xml(), tree.xml());
    // Request text ends with CR LF after the closing tag, and an empty request self-closes on one
    // line.
    EXPECT_TRUE(request.xml().endsWith(QStringLiteral("</SaveRedLines>\r\n")));

    // An empty request is the root alone.
    RedlineRequest empty("RedLines");
    empty.setAttribute("FileID", QStringLiteral("7"));
    EXPECT_EQ(empty.xml(), QStringLiteral("<RedLines FileID=\"7\"/>\r\n"));
}

TEST(RedlineElement, ReadingFailuresGoToTheCaller) {
    // Placeholders %1 to %5 are Type, X1, Page, ZoomLevel and extra attributes, so each case
    // changes one field of an otherwise readable element.
    const QString good = QStringLiteral(
        "<Redline RedlineID=\"\" ContactID=\"c\" UserName=\"U\" Type=\"%1\" X1=\"%2\" X2=\"0\" "
        "Y1=\"0\" Y2=\"0\" LineWidth=\"1\" LineColour=\"0\" Page=\"%3\" ZoomLevel=\"%4\"%5/>");
    EXPECT_EQ(readError(good.arg("0", "1", "1", "1", "")), 0);
    EXPECT_EQ(readError(good.arg("1", "x", "1", "1", "")), VbErr::TypeMismatch);
    // Page 40000 does not fit the page field and throws Overflow rather than a type mismatch.
    EXPECT_EQ(readError(good.arg("0", "1", "40000", "1", "")), VbErr::Overflow);
    EXPECT_EQ(readError(good.arg("0", "1", "1", "1.2.3", "")), VbErr::TypeMismatch);
    // A zoom beyond the double range, in digits or with an exponent.
    EXPECT_EQ(readError(good.arg("0", "1", "1", QString(400, u'9'), "")), VbErr::TypeMismatch);
    EXPECT_EQ(readError(good.arg("0", "1", "1", "1e400", "")), VbErr::TypeMismatch);
    // Missing required attributes throw ObjectNotSet.
    EXPECT_EQ(readError(QStringLiteral("<Redline Type=\"0\"/>")), VbErr::ObjectNotSet);
    // Type 2 needs its text attributes; other types ignore them.
    EXPECT_EQ(readError(good.arg("2", "1", "1", "1", "")), VbErr::ObjectNotSet);
    // Type 1 ignores Text and Points, so even a point string that cannot be read throws nothing.
    EXPECT_EQ(readError(good.arg("1", "1", "1", "1", " Text=\"t\" Points=\"zz\"")), 0);
    EXPECT_EQ(readError(good.arg("5", "1", "1", "1", "")), VbErr::ObjectNotSet);
    // An unreadable point string is the markup's own report, not the reader's.
    EXPECT_EQ(readError(good.arg("6", "1", "1", "1", " Points=\"1,1|q\"")), 0);
}

} // namespace
} // namespace test_redline
