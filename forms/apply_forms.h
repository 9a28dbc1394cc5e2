#pragma once
// Makes the printer's custom paper forms equal to the rows of a custom paper
// list model, relative to the forms last handed to the printer. Rows of one
// name make one form, sized as the last of them.
#include "forms/forms_list_data.h"
#include "quil/services/printer.h"

void ApplyForms(FormsListData& list, Quil::PrinterKey printer);
