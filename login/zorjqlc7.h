#pragma once

#include <QtGlobal>

class QWidget;

// The login control's library entry: makes a control for its ProgID ("zorJqLc7.VnWebSiteLogin")
// or class identifier (with or without braces, any letter case); null for any other name. The
// control is reached late bound, as a page reaches it: its put-only properties are the public
// methods "set" + NAME, its event the signal Connect(QString), its boxes and button the children
// named txt_Name, txt_Password and cmd_Login.
extern "C" Q_DECL_EXPORT QWidget* zorJqLc7_CreateControl(const char* classNameOrId,
                                                         QWidget* parent);
