// The page channel on its own: a language object, a plain widget and a recording send.
#include "docmgmt/control/controlchannel.h"
#include "docmgmt/dialogs/transferforms.h"
#include "kit/cls_language.h"
#include "platform/automation/vberror.h"
#include "platform/forms/cursors.h"
#include "platform/forms/msgbox.h"
#include "platform/xml/xmldom.h"
#include "support/fakeforms.h"
#include "support/fakeseams.h"
#include "support/qtapp.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace test_control_channel {
namespace {

// Records one call of the channel's send callback. The action stays a QVariant so its type can be
// checked as Short later, and the data is kept as text.
struct Sent {
    QVariant action;
    QString data;
};

// The Number and Description of an error report's XML.
std::pair<int, QString> errorOf(const QString& xml) {
    XmlDocument doc;
    doc.loadXML(xml);
    const XmlNode root = doc.documentElement();
    return {root.firstChildElement(QStringLiteral("Number")).text().toInt(),
            root.firstChildElement(QStringLiteral("Description")).text()};
}

// Each test gets a fresh channel over a language object, a plain widget and a callback that
// appends to sent. FakeForms records message boxes instead of showing them. app is declared before
// surface because a QWidget needs an existing QApplication. sent is declared before channel
// because the callback writes into it.
class ControlChannelTest : public ::testing::Test {
protected:
    // Loads the strings the error paths read: the title used for -1 errors, and the title and text
    // of the download-error box.
    ControlChannelTest() {
        lang->SetLanguageStrings(
            "<Lang><DM.JqDocMgt v=\"Document Manager\"/><DM.ErrOpenFile2 v=\"Cannot open\"/>"
            "<DM.CantOpenFile v=\"The file cannot be opened.\"/></Lang>");
    }

    // The error reports sent (action 11), as number and description.
    QList<std::pair<int, QString>> errors() const {
        // Keeps only the sends with action 11 and parses each one's XML into a number and a
        // description.
        QList<std::pair<int, QString>> result;
        for (const Sent& s : sent)
            if (s.action.toInt() == 11)
                result << errorOf(s.data);
        return result;
    }

    QApplication* app = qtApp();
    FakeForms forms;
    std::shared_ptr<cls_Language> lang = std::make_shared<cls_Language>();
    QWidget surface;
    QList<Sent> sent;
    // The callback captures this. Members are destroyed in reverse order, so channel goes before
    // sent.
    ControlChannel channel{lang, surface, [this](const QVariant& action, const QVariant& data) {
                               sent.append({action, data.toString()});
                           }};
};

TEST_F(ControlChannelTest, RepliesReachTheirHandlersAndServerErrorsTheUser) {
    QStringList got;
    // Handlers exist for codes 3 and 26 only. Each handler appends "code:data" to got.
    for (int code : {3, 26})
        channel.replies().setHandler(
            code, [&got, code](const QString& data) { got << QString::number(code) + ":" + data; });
    struct Case {
        QVariant code;
        QString data;
        QStringList got; // what the handlers saw after this reply
    };
    // The cases run in order and got accumulates, so each expectation lists every reply handled so
    // far. The first reply is cut at "\r\n", so handler 3 never sees "tail". The string "26" still
    // reaches handler 26. Codes 24, 99 and "abc" reach no handler and send nothing.
    const Case cases[] = {
        {3, "<folder/>\r\ntail", {"3:<folder/>"}},
        {"26", "<Undo/>", {"3:<folder/>", "26:<Undo/>"}},
        {24, "listed, no handler", {"3:<folder/>", "26:<Undo/>"}},
        {99, "no rule", {"3:<folder/>", "26:<Undo/>"}},
        {"abc", "not a code", {"3:<folder/>", "26:<Undo/>"}},
    };
    for (const Case& c : cases) {
        channel.ProcessDataFromServer(c.code, c.data);
        EXPECT_EQ(got, c.got) << c.code.toString().toStdString();
    }
    EXPECT_TRUE(sent.isEmpty());

    // -1 is the channel's own: ID 1 is shown, another ID is not, a text without one is reported.
    channel.ProcessDataFromServer(-1, "<Error ID=\"1\">disk full</Error>");
    channel.ProcessDataFromServer(-1, "<Error ID=\"0\">quiet</Error>");
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "Error: disk full");
    EXPECT_EQ(forms.msgBox.calls[0].title, "Document Manager");
    EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbCritical);
    EXPECT_TRUE(sent.isEmpty());
    // With no ID attribute the channel sends one report, number 94, whose description ends in two
    // spaces.
    channel.ProcessDataFromServer(-1, "<Error>no id</Error>");
    ASSERT_EQ(errors().size(), 1);
    EXPECT_EQ(errors()[0].first, 94);
    EXPECT_TRUE(errors()[0].second.endsWith("  "));
}

// Each failure inside a handler becomes one action-11 report: a raised numbered error, a std
// exception, or an empty code-26 answer. The description is suffixed with the place "
// ProcessDataFromServer ". trap does the same with the place text it is given and returns false.
TEST_F(ControlChannelTest, ErrorsInHandlersReachThePageWithTheirPlace) {
    channel.replies().setHandler(8, [](const QString&) { raiseError(53, "File not found"); });
    channel.replies().setHandler(10,
                                 [](const QString&) { throw std::runtime_error("broken paste"); });
    channel.ProcessDataFromServer(8, "<Changes/>");
    channel.ProcessDataFromServer(10, "<Paste/>");
    channel.ProcessDataFromServer(26, ""); // an empty undo answer is an error of its own
    const bool ranToEnd = channel.trap(" CompletePaste ", [] { raiseError(91); });

    EXPECT_FALSE(ranToEnd);
    const auto reported = errors();
    ASSERT_EQ(reported.size(), 4);
    // raiseError's number 53 and its text survive, followed by the place.
    EXPECT_EQ(reported[0], (std::pair<int, QString>{53, "File not found ProcessDataFromServer "}));
    // For a std::runtime_error only the place suffix is checked.
    EXPECT_TRUE(reported[1].second.endsWith(" ProcessDataFromServer "))
        << reported[1].second.toStdString();
    // An empty undo answer is reported as 99999 "UnDoCheckOut failed".
    EXPECT_EQ(reported[2],
              (std::pair<int, QString>{99999, "UnDoCheckOut failed ProcessDataFromServer "}));
    EXPECT_EQ(reported[3].first, 91);
    EXPECT_TRUE(reported[3].second.endsWith(" CompletePaste "));
    // Every report carries its action as a short, not as an int.
    for (const Sent& s : sent)
        EXPECT_EQ(s.action.typeId(), QMetaType::Short);
    // A body that returns normally gives true and adds no report, so the count stays at 4.
    EXPECT_TRUE(channel.trap(" fine ", [] {}));
    EXPECT_EQ(errors().size(), 4);
}

// Each form the channel holds forwards its RaiseError XML unchanged, as an action-11 send.
TEST_F(ControlChannelTest, HeldFormsRelayTheirErrors) {
    FakeDialogFactory dialogs;
    const QString error = "<Error><Number>5</Number><Description>d</Description></Error>";
    auto link = dialogs.createLinkForm();
    auto deletion = dialogs.createDeleteForm();
    channel.holdLinkForm(link);
    channel.holdDeleteForm(deletion);
    EXPECT_EQ(channel.linkForm(), link);
    link->RaiseError(error);
    deletion->RaiseError(error);
    ASSERT_EQ(sent.size(), 2);
    for (const Sent& s : sent) {
        EXPECT_EQ(s.action.toInt(), 11);
        EXPECT_EQ(s.data, error);
    }

    // A download's error is the user's: shown, never sent, and the pointer is the default again.
    setMousePointer(&surface, MousePointer::Hourglass);
    channel.showDownloadError("<Error><Number>500</Number><Description>x</Description></Error>");
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    // The box takes its text and title from DM.CantOpenFile and DM.ErrOpenFile2. The number 500 in
    // the XML does not appear in the box.
    EXPECT_EQ(forms.msgBox.calls[0].text, "The file cannot be opened.");
    EXPECT_EQ(forms.msgBox.calls[0].title, "Cannot open");
    EXPECT_EQ(mousePointer(&surface), MousePointer::Default);
    // The count is still two because the download error was not sent.
    EXPECT_EQ(sent.size(), 2);

    // Holding nullptr clears the held link form.
    channel.holdLinkForm(nullptr);
    EXPECT_EQ(channel.linkForm(), nullptr);
}

} // namespace
} // namespace test_control_channel
