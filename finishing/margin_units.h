#pragma once
// Lengths of the margin dialogs: micrometres in the model, inches or
// millimetres in the boxes.
#include <string>

// Reads one float the way a wide input stream extracts one (leading blanks
// skipped, the number ends where it cannot go on); false, leaving `value`
// alone, when the text starts with no number or one a float cannot hold.
bool ReadFloat(const std::wstring& text, float& value);
// The float of a text as ReadFloat reads it; 0 when it holds none.
float ToFloat(const std::wstring& text);

// Millimetres to inches rounded to 2 decimals, inches to millimetres rounded
// to 1 decimal.
float MmToInch(float mm);
float InchToMm(float inch);

// A typed length in whole micrometres, rounded half up (within 32 bits).
double TypedMicrometres(double shown, bool inch);
// A stored length as a box shows it.
float ShownLength(double micrometres, bool inch);
