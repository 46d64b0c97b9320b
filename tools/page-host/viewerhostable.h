#pragma once

#include "hostables.h"

// The viewer control ("--control viewer"), made through the Viewer library's entry and sized to
// the window (800 x 600 pixels unless the script resizes it). Lines:
//   {"set": NAME, "value": TEXT} puts a host property (FileName, Number, Title, Description,
//   ParentFolder, Size, FileType, UploadDate, UploadUser, CurrentUserName, CurrentContactID,
//   CanRedline, XMLXrefs, NeedToWait); {"set": "Language", "file": PATH} fills LanguageObject
//   (with --site the site's language.xml is loaded at start);
//   {"call": "LoadImage", "args": [PATH, ID]} with PATH a file in the site folder;
//   {"call": "Open", "args": [PATH, ID]} plays the viewer window's order: language, user,
//   contact, file name, LoadImage, LoadRedlines(""), placing, CanRedline, XMLXrefs and the
//   metadata, show; {"call": "Show"} shows the control (it is hidden until then or Open);
//   {"call": "CloseFile"|"NeedToSave"|"NeedToWait"|"SaveRedlines"|...};
//   {"gesture": "layer", "action": "press"|"move"|"release"|"dblclick", "x": X, "y": Y,
//   "button": N, "shift": N} (layer pixels); {"gesture": "key", "target": "layer", "code": VK,
//   "shift": N}; {"gesture": "grip", "x": PX, "y": PX, "button": N}; {"gesture": "surface",
//   "x": PX, "y": PX}; the toolbar and menu gestures on MainToolbar, SubToolbar and mnuPopUp;
//   {"dump": "viewer"|"layer"|"layout"}.
// Events: {"event": "SendRedlinesToServer"|"DeleteRedlines", "data": TEXT}, {"event": "Error",
// "number": N, "description": TEXT}, {"event": "ResizeWindow", "x": X, "y": Y} (the window then
// grows by that much, to no less than 200 x 200 twips).
Hostable viewerHostable();
