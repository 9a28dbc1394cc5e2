#include "others/custom_paper_list.h"

#include <string>
#include <utility>
#include <vector>

#include "forms/custom_paper_limits.h"
#include "forms/dlg_custom_paper_size.h"
#include "others/others_plugin.h"
#include "quil/services/printer.h"

namespace {
void keepWithinModelLimits(UIHost& host, std::vector<Form>& papers) {
    const Quil::SmartPtr<Model> model = host.GetModel();
    const std::string modelSelection = model->GetOption("ModelSelection").text();
    const std::string kallistorModel = model->GetOption("KallistorModel").text();
    const Quil::SmartPtr<Quil::CustomPaperSizeLimits> limits(
        new Quil::CustomPaperSizeLimits(modelSelection, kallistorModel));
    FilterFormsByLimits(*limits, papers);
}
}  // namespace

Quil::SmartPtr<FormsListData> CreateFormsListData(UIHost& host) {
    const Quil::Property* printerName = std::as_const(host).getConfig().find("quillnest.printer.name");
    const Quil::PrinterKey printer(printerName ? printerName->wtext() : std::wstring());
    std::vector<Form> papers = GetCustomPapers(printer);
    keepWithinModelLimits(host, papers);
    return Quil::SmartPtr<FormsListData>(new FormsListData(host.getToolkit(), std::move(papers)));
}

std::string PapersWithinLimits(UIHost& host, const char* bytes, std::size_t length) {
    const Quil::SmartPtr<FormsListData> read(new FormsListData(host.getToolkit(), {}));
    read->FromHex(bytes, length);
    std::vector<Form> papers(read->rows.begin(), read->rows.end());
    keepWithinModelLimits(host, papers);
    return Quil::SmartPtr<FormsListData>(new FormsListData(host.getToolkit(), std::move(papers)))->ToHex();
}

void OthersPlugin::OnCustomPaperSizeClicked(Quil::EventArg<Quil::XUL::Button>) {
    UIHost& host = uiHost();
    // Each click replaces the list held in the member, so the dialog works on papers read for the
    // current printer and model options.
    formsList = CreateFormsListData(host);
    DlgCustomPaperSize dialog(&host, gui, formsList);
    dialog.DoModal();
}
