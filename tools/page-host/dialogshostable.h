#pragma once

#include <QString>

struct Hostable;

// "--control dialogs": the production dialog factory without a control. Script lines:
//   {"call": "open", "args": [FORM]}          makes the form (a new object; the old one of that
//                                             name is dropped) with the host's language object
//   {"set": "FORM.MEMBER", "value": V}        puts a member
//   {"call": "FORM.METHOD", "args": [...]}    calls a method, or reads a member without args
// Events print as {"event": NAME, "form": FORM, "args": [...]}. Connectors are the real ones on
// the session bus the environment names.
Hostable dialogsHostable();

// The language XML the forms get (the demo store's with --site); by default the English texts
// of the demo store.
void setDialogsLanguageXml(const QString& xml);
