#pragma once

#include <QChar>
#include <cstdint>

// The code of a UTF-16 unit in Windows-1252, the code page of the site that reads the login token:
// ASCII and Latin-1 as they are, the 27 printable characters of 0x80-0x9F by table, the five
// unassigned bytes of that range for the control characters of the same number; any other unit
// (surrogates included) gives 63, the "?" the system's conversion puts for an unmappable character.
int16_t windows1252Code(QChar ch);
