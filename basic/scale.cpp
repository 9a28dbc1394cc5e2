#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "basic/basic_plugin.h"
#include "quil/strings.h"

namespace {

using Size = std::pair<double, double>;  // width, height in millimetres
using PaperTable = std::map<std::string, Size>;

// The standard sizes the fit-to-page calculation knows. Built once and never
// changed: a printer's custom papers are looked up beside it, so that one
// printer's papers change neither a standard size nor another printer's
// result.
const PaperTable& standardSizes() {
    static const PaperTable table = {
        {"A3", {297, 420}},
        {"A4", {210, 297}},
        {"A5", {148, 210}},
        {"A6", {105, 148}},
        {"EnvelopeDL", {110, 220}},
        {"SRA3", {320, 450}},
        {"B4", {257, 364}},
        {"B5", {182, 257}},
        {"EnvelopeCHO3", {120, 235}},
        {"EnvelopeCHO4", {90, 205}},
        {"Postcard", {100, 148}},
        {"PostcardDR", {148, 200}},
        {"EnvelopeYOU4", {105, 235}},
        {"A3Wide", {304.8, 457.2}},
        {"Legal13", {215.9, 330.2}},
        {"Legal", {215.9, 355.6}},
        {"Letter", {215.9, 279.4}},
        {"EnvelopeCom10", {104.775, 241.3}},
        {"EnvelopeMonarch", {98.425, 190.5}},
        {"Statement", {139.7, 215.9}},
        {"Ledger", {279.4, 431.8}},
        {"Folio", {210, 330}},
        {"_13x19inch", {330.2, 482.6}},
        {"_320x460mm", {320, 460}},
        {"Square85", {215.9, 215.9}},
        {"A4Tab", {210, 297}},
        {"Computer", {257.1, 355.6}},
        {"LetterTab", {215.9, 279.4}},
        {"ROC16K", {195, 270}},
        {"ROC8K", {270, 390}},
        {"Legal135", {215.9, 342.9}},
        {"Executive", {184.1, 266.7}},
        {"IndexCard", {76.2, 127}},
        {"EnvelopeCom9", {98.4, 225.4}},
        {"EnvelopeC5", {162, 229}},
        {"A0", {841, 1189}},
        {"A1", {594, 841}},
        {"A2", {420, 594}},
    };
    return table;
}

// The size of a paper name, in whole millimetres for a custom paper of the
// printer; 0 x 0 for a name neither knows. A name chosen as a custom paper
// is the printer's paper of that name first, any other name the standard
// size first.
Size sizeOf(const std::string& name, bool chosenAsCustom, const std::vector<Form>& customPapers) {
    const auto known = standardSizes().find(name);
    const Size* standard = known == standardSizes().end() ? nullptr : &known->second;
    if (standard && !chosenAsCustom) return *standard;
    // Of two papers of one name the later counts, as it was entered last.
    for (auto it = customPapers.rbegin(); it != customPapers.rend(); ++it)
        if (Quil::narrow(it->name) == name) return Size(it->width / 1000, it->height / 1000);
    return standard ? *standard : Size(0, 0);
}

struct Grid {
    int columns;
    int rows;
};

// Columns are never fewer than rows. For the uneven grids the caller therefore sets the columns
// along the paper's height. Any other name, "None" included, counts as one page.
Grid gridOf(const std::string& nin1) {
    if (nin1 == "_2in1") return {2, 1};
    if (nin1 == "_4in1") return {2, 2};
    if (nin1 == "_6in1") return {3, 2};
    if (nin1 == "_8in1") return {4, 2};
    if (nin1 == "_9in1") return {3, 3};
    if (nin1 == "_16in1") return {4, 4};
    return {1, 1};
}

// The range of the ticket's scale percentage ("psk:PageScalingScale" in the
// capabilities): a figure outside it is one no ticket can carry.
constexpr double kLeastTicketScale = 1, kMostTicketScale = 10000;

// The fit-to-page percentage of a page ratio pair, a fraction of exactly one
// half rounding down. Where the margins leave no area to fit into (a size of
// 0 x 0, margins as large as the paper), or a figure no ticket can carry (a
// sliver of a document area, negative margins), the ratios mean nothing, and
// the percentage is 100: no scaling, rather than a division by zero or a page
// printed at 0 percent.
int percentage(double across, double down, bool areasUsable) {
    if (!areasUsable) return 100;
    const double rounded = std::ceil(100 * std::min(across, down) - 0.5);
    if (!(rounded >= kLeastTicketScale && rounded <= kMostTicketScale)) return 100;
    return static_cast<int>(rounded);
}

}  // namespace

void BasicPlugin::RecalculateScale() {
    UIHost& host = uiHost();
    auto model = host.GetModel();
    auto text = [&](const char* feature) { return model->GetOption(feature).text(); };

    std::string s = text("PrintPaperSize");
    if (s == "Original") s = text("OriginalPaperSize");

    customPapers = GetCustomPapers(printerKey);
    for (const Form& form : customPapers) {
        if (s != "Custom") continue;
        const std::string key =
            model->GetOption("PrintPaperSize").wtext() != L"Original" ? "CustomPrintPaperSize" : "CustomOriginalPaperSize";
        if (form.name != model->GetOption(key).wtext()) continue;
        Quil::State::Transition t;
        t.assign(key + "Width", form.width);
        t.assign(key + "Height", form.height);
        t.assign("CustomPaperSizeWidth", form.width);
        t.assign("CustomPaperSizeHeight", form.height);
        host.ApplyTransition(t, false, true);
    }

    std::string o = text("OriginalPaperSize"), p = text("PrintPaperSize");
    const bool customOriginal = o == "Custom", customPage = p == "Custom";
    if (customOriginal) o = text("CustomOriginalPaperSize");
    if (customPage) p = text("CustomPrintPaperSize");
    const std::string n = text("Nin1");
    const bool booklet = text("_2SidePrinting") == "Booklet";

    int cs = 100, ms = 100;
    if (!((p == "Original" || p == o) && n == "None" && !booklet)) {
        auto millimetres = [&](const char* feature) { return model->GetOption(feature).toDouble() / 1000; };
        const double cl = millimetres("CustomMarginLeft"), cr = millimetres("CustomMarginRight");
        const double ct = millimetres("CustomMarginTop"), cb = millimetres("CustomMarginBottom");
        float pl = 4.2f, pr = 4.2f, pt = 4.2f, pb = 4.2f;
        // ("or" is taken by the language.)
        float ol = 4.2f, orr = 4.2f, ot = 4.2f, ob = 4.2f;
        GetPaperSizeDriverMargins(pl, pr, pt, pb);
        GetOriginalPaperSizeDriverMargins(ol, orr, ot, ob);

        const Size original = sizeOf(o, customOriginal, customPapers);
        const Size page = p == "Original" ? original : sizeOf(p, customPage, customPapers);
        const double cw = original.first - cl - cr, ch = original.second - ct - cb;
        const double dw = original.first - ol - orr, dh = original.second - ot - ob;
        const double pw = page.first - pl - pr, ph = page.second - pt - pb;

        const Grid g = gridOf(n);
        double a = 0, b = 0, c = 0, d = 0;
        if (n == "None" || n == "_4in1" || n == "_9in1" || n == "_16in1") {
            a = pw / (g.columns * cw), b = ph / (g.rows * ch), c = pw / (g.columns * dw), d = ph / (g.rows * dh);
        } else if (n == "_2in1" || n == "_6in1" || n == "_8in1") {
            // The sheet is turned to hold the pages side by side.
            a = ph / (g.columns * cw), b = pw / (g.rows * ch), c = ph / (g.columns * dw), d = pw / (g.rows * dh);
        }
        if (booklet && n == "None") {
            a = ph / (2 * cw), b = pw / ch, c = ph / (2 * dw), d = pw / dh;
        } else if (booklet && n == "_2in1") {
            a = pw / (2 * cw), b = ph / (2 * ch), c = pw / (2 * dw), d = ph / (2 * dh);
        }
        const bool pageUsable = pw > 0 && ph > 0;
        cs = percentage(a, b, pageUsable && cw > 0 && ch > 0);
        ms = percentage(c, d, pageUsable && dw > 0 && dh > 0);
    }

    if (text("ManualScaling") != "None") return;
    Quil::State::Transition t;
    t.assign("CustomSquareScale", cs);
    t.assign("ManualScaleValue", ms);
    t.assign("ScaleType", p == "Original" ? "None" : "ContentSizeToPageImageableSize");
    host.ApplyTransition(t, false, true);
}

void BasicPlugin::OnManualScaleValueOptionChanged(ModelSelectionChange& e) {
    if (gui) {
        if (Quil::SmartPtr<Quil::XUL::TextBox> box{gui->findControl(L"ManualScalingValue")})
            box->setText(e.newOption.wtext());
    }
    // RecalculateScale itself assigns ManualScaleValue. Comparing old and new keeps an event
    // without a real change from starting another round.
    if (uiHost().GetModel()->GetOption("ManualScaling").text() == "None" && e.oldOption != e.newOption)
        RecalculateScale();
}

void BasicPlugin::OnScalePaperSizeChanged(ModelSelectionChange&) { RecalculateScale(); }
