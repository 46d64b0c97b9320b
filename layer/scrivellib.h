#pragma once

#include <QtGlobal>

class IRedlineLayer;
class QWidget;

// The entry point of the Scrivel library, its only exported symbol: a new redline layer, a child
// of parent. The caller owns the layer (its parent deletes it with itself). The library keeps its
// own copy of the layers under it; the layer asks the user nothing, so it needs no services.
extern "C" Q_DECL_EXPORT IRedlineLayer* createScrivelCtrl(QWidget* parent);
