// The Dossaro library as a host loads it: through QLibrary and its one entry, handing the control
// the host's forms services. The library keeps its own copy of the layers under it, so only the
// services handed in can reach the host's fakes.
#include "support/fakeforms.h"
#include "support/qtapp.h"

#include <QLibrary>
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

} // namespace
