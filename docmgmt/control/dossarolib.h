#pragma once

#include <QtGlobal>

class FormsServices;
class QWidget;

// The entry point of the Dossaro library, its only exported symbol: a new document-management
// control, for hosts that load the library rather than link the control's classes. The library
// keeps its own copy of the layers under it; the control, and the viewer windows it opens, ask
// the user through the host's services (null: the library's Qt ones). The set is in force for
// the library's code from this call until the next, and must outlive the controls made with it.
extern "C" Q_DECL_EXPORT QWidget* createDossaroCtrl(QWidget* parent, FormsServices* services);
