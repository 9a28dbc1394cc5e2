#pragma once
// Helpers of the Basic tab's paper size, source and type rules.
#include <string>

// The unrotated name of a rotated paper ("A4R" -> "A4", "LetterR" ->
// "Letter", "B5R" -> "B5", "ROC16KR" -> "ROC16K"); any other text unchanged.
std::string NormalizeRotatedPaperName(std::string name);
