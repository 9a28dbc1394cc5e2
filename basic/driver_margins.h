#pragma once
// The printer's unprintable margins per model and paper size, read from the
// package's "margin.xml" into the host configuration: section (the entry
// element's name, "DriverMargin" for the entries the lookups read), keys
// PaperSize + "_DriverMargin_left", "_right", "_top" and "_bottom", each the
// entry's attribute text in thousandths of a millimetre.
#include "quil/dom/node.h"
#include "quil/property.h"
#include "quil/services/backing_store.h"
#include "quil/smart_ptr.h"
#include "sdk/ui_host.h"

// Parses the table from the start of the store and loads the entries of the
// model selected now. A store that does not parse, or whose root is not
// "QuilDriverMargin", loads nothing and raises Quil::Exception. An entry
// with a margin below 0 or beyond any sheet (1189 mm) counts as no entry
// for the lookups.
void ParseDriverMarginDocument(UIHost& host, Quil::Properties& config, Quil::SmartPtr<Quil::BackingStore> store);
// One child of the root: a "ModelSelection" element whose "name" is the
// model's "ModelSelection" loads its entries; anything else is passed over.
void LoadModelDriverMargins(UIHost& host, Quil::Properties& config, Quil::SmartPtr<Quil::Dom::INode> element);
// One entry; a later entry of the same section and paper size replaces it.
void LoadDriverMarginEntry(UIHost& host, Quil::Properties& config, Quil::SmartPtr<Quil::Dom::INode> entry);
