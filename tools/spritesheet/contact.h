// The contact sheet: every sprite enlarged on the field colour with its name,
// a small scene at play size and the sheet as the game draws it.
#pragma once
#include <string>

#include "sheet.h"

// Throws std::runtime_error when the PNG cannot be written.
void write_contact_sheet(const SheetImage& sheet, const std::string& path);
