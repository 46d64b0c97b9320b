#pragma once

class IRedlineLayer;
class QWidget;

// The entry point of the Scrivel library: a new redline layer, a child of parent.
extern "C" IRedlineLayer* createScrivelCtrl(QWidget* parent);
