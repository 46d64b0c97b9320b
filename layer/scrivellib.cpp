/*
 * Builds each redline layer as a new ScrivelCtrl under parent.
 */
#include "layer/scrivellib.h"
#include "layer/scrivelctrl.h"

extern "C" IRedlineLayer* createScrivelCtrl(QWidget* parent) {
    return new ScrivelCtrl(parent);
}
