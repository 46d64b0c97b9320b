#pragma once

#include <QString>

// The DXF case of the engine bench: generates its drawing in dir, prints its figures.
void largeDxf(const QString& dir);
