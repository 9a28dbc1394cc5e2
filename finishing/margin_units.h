#pragma once
// Lengths of the margin dialogs: micrometres in the model, inches or
// millimetres in the boxes.

// Millimetres to inches rounded to 2 decimals, inches to millimetres rounded
// to 1 decimal.
float MmToInch(float mm);
float InchToMm(float inch);

// A typed length in whole micrometres, rounded half up (within 32 bits).
double TypedMicrometres(double shown, bool inch);
// A stored length as a box shows it.
float ShownLength(double micrometres, bool inch);
