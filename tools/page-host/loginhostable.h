#pragma once

#include "hostables.h"

// The site login control ("--control login"), reached through its library as a page reaches it.
// Lines: {"set": NAME, "value": TEXT} puts a property; {"gesture": "type", "target": BOX,
// "text": TEXT} enters txt_Name or txt_Password (which selects its text) and types over it;
// {"gesture": "press", "target": "cmd_Login"}; {"gesture": "key", "target": BOX, "code": 13}
// presses Enter there; {"dump": "login"} prints the user name box's text and the name of the box
// holding the focus (never the password). The event prints {"event": "Connect", "address": URL}.
Hostable loginHostable();
