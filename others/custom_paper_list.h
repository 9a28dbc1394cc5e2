#pragma once
// The custom paper list model of the current printer and model: the
// printer's custom papers within the model's size limits.
#include "forms/forms_list_data.h"
#include "quil/smart_ptr.h"
#include "sdk/ui_host.h"

Quil::SmartPtr<FormsListData> CreateFormsListData(UIHost& host);
