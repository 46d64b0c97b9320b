// The page-host's list gestures and dump on a control: the column gesture clicks the header
// section (the columns are made here, as the caption set-up makes them in the control).
#include "controlfixture.h"

#include "platform/forms/keyedlist.h"
#include "tools/page-host/dossarogestures.h"

#include <QJsonArray>

namespace test_filelist_gestures {
namespace {

class ListGestures : public ControlTest {};

TEST_F(ListGestures, ColumnGestureSortsAndTheDumpShowsColumnsAndRows) {
    // Sizes 20 and 3 tell the sorts apart: as numbers, ascending puts FI11 (3) first, while as
    // text "20" would come before "3" and put FI10 first.
    ctrl->setXml(
        R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
        R"(CurrentGroupID="3"><file ID="10" Name="b" ParentID="1" AccessType="1" Type="x" )"
        R"(IsUploaded="True" Number="" Title="" Description="" Size="20" UploadDate="" )"
        R"(UserID="5" GUID=""/><file ID="11" Name="a" ParentID="1" AccessType="1" Type="x" )"
        R"(IsUploaded="True" Number="" Title="" Description="" Size="3" UploadDate="" )"
        R"(UserID="5" GUID=""/></folder>)");
    KeyedList* list = ctrl->views().FileList;
    list->addColumn("Name", "Name", 2500);
    list->addColumn("Size", "Size", 1000, KeyedList::Align::Right);
    // Width 0 makes this column the hidden one that the second column gesture below is refused on.
    list->addColumn("GUID", "Thumbnail", 0);
    // A real header click needs the control and list shown and laid out, so that the header
    // sections have positions.
    ctrl->resize(800, 500);
    list->setGeometry(0, 0, 700, 400);
    ctrl->show();
    list->show();

    QString error;
    EXPECT_EQ(listGesture(ctrl.get(),
                          QJsonObject{{"gesture", "column"}, {"list", "FileList"}, {"key", "Size"}},
                          error),
              std::optional<bool>(true))
        << error.toStdString();
    const std::optional<QJsonObject> dump = listDump(ctrl.get(), "list");
    ASSERT_TRUE(dump);
    // Whole-object equality means the dumped column holds only key, text and width, so the right
    // alignment does not appear.
    EXPECT_EQ(dump->value("columns").toArray().at(1).toObject(),
              QJsonObject({{"key", "Size"}, {"text", "Size"}, {"width", 1000}}));
    const QJsonArray rows = dump->value("rows").toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject().value("key").toString(), "FI11") << "ascending by size";

    EXPECT_EQ(listGesture(ctrl.get(),
                          QJsonObject{{"gesture", "column"}, {"list", "FileList"}, {"key", "GUID"}},
                          error),
              std::optional<bool>(false))
        << "a hidden column cannot be clicked";
    // This gesture is not answered as a list line, so the result is nullopt, which differs from
    // the false given to a refused column.
    EXPECT_EQ(listGesture(ctrl.get(), QJsonObject{{"gesture", "click"}, {"key", "FI10"}}, error),
              std::nullopt)
        << "not a list line";
    // "tree" is not a name the dump serves.
    EXPECT_EQ(listDump(ctrl.get(), "tree"), std::nullopt);
}

} // namespace
} // namespace test_filelist_gestures
