/*
 * Builds the list of custom papers for the configured printer, narrowed by the limits of the
 * selected model, and shows it in a modal dialog when the button is clicked.
 */
#include "others/custom_paper_list.h"

#include <string>
#include <utility>
#include <vector>

#include "forms/custom_paper_limits.h"
#include "forms/dlg_custom_paper_size.h"
#include "others/others_plugin.h"
#include "quil/services/printer.h"

Quil::SmartPtr<FormsListData> CreateFormsListData(UIHost& host) {
    // Without a configured printer name the key is built from an empty string.
    const Quil::Property* printerName = std::as_const(host).getConfig().find("quillnest.printer.name");
    const Quil::PrinterKey printer(printerName ? printerName->wtext() : std::wstring());
    const Quil::SmartPtr<Model> model = host.GetModel();
    const std::string modelSelection = model->GetOption("ModelSelection").text();
    const std::string kallistorModel = model->GetOption("KallistorModel").text();
    std::vector<Form> papers = GetCustomPapers(printer);
    const Quil::SmartPtr<Quil::CustomPaperSizeLimits> limits(
        new Quil::CustomPaperSizeLimits(modelSelection, kallistorModel));
    FilterFormsByLimits(*limits, papers);
    return Quil::SmartPtr<FormsListData>(new FormsListData(host.getToolkit(), std::move(papers)));
}

void OthersPlugin::OnCustomPaperSizeClicked(Quil::EventArg<Quil::XUL::Button>) {
    UIHost& host = uiHost();
    // Each click replaces the list held in the member, so the dialog works on papers read for the
    // current printer and model options.
    formsList = CreateFormsListData(host);
    DlgCustomPaperSize dialog(&host, gui, formsList);
    dialog.DoModal();
}
