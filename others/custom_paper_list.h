#pragma once
// The custom paper list model of the current printer and model: the
// printer's custom papers within the model's size limits.
#include "forms/forms_list_data.h"
#include "quil/smart_ptr.h"
#include "sdk/ui_host.h"

#include <cstddef>
#include <string>

Quil::SmartPtr<FormsListData> CreateFormsListData(UIHost& host);

// The "papers.hex" text of the records of `bytes` that the current model's
// limits take, as an exported list holds only those. Quil::Exception when
// the text is damaged (FormsListData::FromHex).
std::string PapersWithinLimits(UIHost& host, const char* bytes, std::size_t length);
