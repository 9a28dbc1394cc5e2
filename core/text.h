#pragma once
// Text to number conversions and case folding, with the classic conventions:
// decimal digits, a point as decimal separator, no grouping. Numbers are read
// by the one rule of quil/number_text.h, as a stream reads them.
#include <ios>
#include <string>

// Reads one integer the way a stream reads it; 0 when none can be read or it
// does not fit in an int.
int ToInt(const std::wstring& text);
int ToInt(const std::string& text);

// Reads one double; raises std::ios_base::failure when the text holds none.
// Characters after the number are ignored. The caller decides what text
// without a number means (for text a person types, mostly nothing).
double ToDouble(const std::wstring& text);
// The same for a float; a number beyond a float raises too.
float ToFloat(const std::wstring& text);

// The text without the framework's white space (Quil::WhiteSpace) after its
// last other character, before its first, or both; empty when it holds
// nothing else.
std::string TrimRight(const std::string& text);
std::string TrimLeft(const std::string& text);
std::string Trim(const std::string& text);

// Decimal text of an unsigned number; empty if the stream fails.
std::wstring ToWString(unsigned int value);

// Upper-cases the letters a to z in place; every other character is kept.
std::wstring& ToUpper(std::wstring& text);
