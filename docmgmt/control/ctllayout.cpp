// Display modes, the resize layout and the border drag between the tree and the list.
#include "docmgmt/control/dossaroctrl.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"

void DossaroCtrl::ApplyDisplayMode() {
    // Until the display modes are in place every mode shows the tree left of the list, below the
    // file toolbar.
    const int top = twips::height(m_views.FileTool);
    const int treeWidth = twips::width(this) / 3;
    const int height = std::max(0, twips::height(this) - top);
    twips::move(m_views.FileTree, 0, top, treeWidth, height);
    twips::move(m_views.FileList, treeWidth, top, twips::width(this) - treeWidth, height);
    m_views.FileTree->show();
    m_views.FileList->show();
}

void DossaroCtrl::MoveControls(float, bool) {}
