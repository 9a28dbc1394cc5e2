#pragma once
// Text to number conversions and case folding, with the classic conventions:
// decimal digits, a point as decimal separator, no grouping.
#include <optional>
#include <string>

// Reads one integer the way a stream reads it; 0 when none can be read or it
// does not fit in an int.
int ToInt(const std::wstring& text);
int ToInt(const std::string& text);

// Reads one double; raises std::ios_base::failure when the text holds none.
// Characters after the number are ignored.
double ToDouble(const std::wstring& text);
// The same without raising: none when the text holds no number (for text a
// person types, where that is no error).
std::optional<double> TryToDouble(const std::wstring& text);

// Decimal text of an unsigned number; empty if the stream fails.
std::wstring ToWString(unsigned int value);

// Upper-cases the letters a to z in place; every other character is kept.
std::wstring& ToUpper(std::wstring& text);
