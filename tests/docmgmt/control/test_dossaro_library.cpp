// The Dossaro library as a host loads it: through QLibrary and its one entry, handing the control
// the host's forms services. The library keeps its own copy of the layers under it, so only the
// services handed in can reach the host's fakes.
#include "support/fakeforms.h"
#include "support/fakeshell.h"
#include "support/qtapp.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLibrary>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

using CreateDossaro = QWidget* (*)(QWidget*, FormsServices*);

CreateDossaro entry() {
    static QLibrary library(QStringLiteral(DOSSARO_LIBRARY));
    return reinterpret_cast<CreateDossaro>(library.resolve("createDossaroCtrl"));
}

TEST(DossaroLibrary, TheControlAsksTheUserThroughTheServicesItIsHanded) {
    qtApp();
    const CreateDossaro create = entry();
    ASSERT_TRUE(create) << "the Dossaro library and its entry";
    FakeForms forms;
    QWidget window;
    std::unique_ptr<QWidget> control(create(&window, &forms.services));
    ASSERT_TRUE(control);
    EXPECT_EQ(control->parentWidget(), &window);

    // The page reports a server error: the control's box goes to the host's fake.
    ASSERT_TRUE(
        control->setProperty("ErrorOnServer", QStringLiteral("<Error ID=\"1\">Disk full</Error>")));
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "Error: Disk full");
    EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbCritical);
}

TEST(DossaroLibrary, TheControlOpensWebLinksThroughTheHostsShell) {
    qtApp();
    const CreateDossaro create = entry();
    ASSERT_TRUE(create);
    FakeForms forms;
    FakeShell shell; // installed in the set the host hands over
    QWidget window;
    std::unique_ptr<QWidget> control(create(&window, &forms.services));
    ASSERT_TRUE(control);
    ASSERT_TRUE(control->setProperty(
        "xml", QStringLiteral(
                   R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
                   R"(CurrentGroupID="3" VNQZ="0"><file ID="12" Name="https://x.test/a" )"
                   R"(ParentID="1" AccessType="4095" Type="URL" GUID="" TNGUID="" FileStatus="" )"
                   R"(CheckedOutTo="" OwnerID="9" IsUploaded="True" Title="" Description="" )"
                   R"(Size="1" UploadDate="" Number="" UserID="5"/></folder>)")));
    control->resize(900, 700);
    window.show();

    // A user's double click on the link's row, found as the user sees it.
    QAbstractItemView* view = nullptr;
    QModelIndex row;
    for (QAbstractItemView* v : control->findChildren<QAbstractItemView*>()) {
        if (!v->isVisible() || qobject_cast<QHeaderView*>(v))
            continue;
        const QModelIndexList hits =
            v->model()->match(v->model()->index(0, 0), Qt::DisplayRole,
                              QStringLiteral("https://x.test/a"), 1, Qt::MatchExactly);
        if (!hits.isEmpty()) {
            view = v;
            row = hits.front();
        }
    }
    ASSERT_TRUE(view) << "the file list shows the link";
    const QPoint at = view->visualRect(row).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent e(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                      down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &e);
    }
    EXPECT_EQ(shell.calls, (QList<FakeShell::Call>{{"url", "https://x.test/a"}}));
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
}

} // namespace
