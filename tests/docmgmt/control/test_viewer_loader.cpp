// The default services' viewer: the Viewer library loaded at run time, its control's widget a
// child of the window that asked for it.
#include "docmgmt/control/ctlservices.h"
#include "support/qtapp.h"
#include "viewer/control/iviewercontrol.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace test_viewer_loader {
namespace {

TEST(ViewerLoader, TheDefaultServicesMakeARealViewerInsideTheWindow) {
    qtApp();
    const ControlServices services = productionControlServices();
    ASSERT_TRUE(services.newViewerControl);
    QWidget window;
    const std::shared_ptr<IViewerControl> viewer = services.newViewerControl(&window);
    ASSERT_TRUE(viewer) << "the Viewer library is built beside the tests";
    auto* widget = dynamic_cast<QWidget*>(viewer.get());
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->parentWidget(), &window);
    viewer->setGeometryTwips(0, 0, 3000, 1500);
    EXPECT_EQ(widget->size(), QSize(200, 100));
    EXPECT_EQ(viewer->NeedToSave(), false);
}

} // namespace
} // namespace test_viewer_loader
