#pragma once
// Numbers in the editors' own data files (templates, imported attributes) are
// always written with "." as the decimal point, whatever the user's locale.

#include <wx/string.h>

// Skips leading blanks and reads the longest decimal number at the start of the
// text; what follows it is ignored. False (value 0) when the text does not begin
// with a number or the number does not fit a finite float.
bool ParseDouble(const wxString& text, double* value);

// The same for a decimal integer that fits an int.
bool ParseWideInt(const wxString& text, int* value);
