#pragma once

#include <QString>

class QWidget;

// The entry point of the Dossaro library: a new document-management control, for hosts that
// load the library rather than link the control's classes.
extern "C" QWidget* createDossaroCtrl(QWidget* parent);
