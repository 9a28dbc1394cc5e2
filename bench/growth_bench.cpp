// Work that must grow no faster than what it is given: handing a list of
// custom paper forms to the printer (per form), applying a transition to a
// model of many permission rules (per apply, the transition changing one
// feature that one rule names) and reading a PrintTicket back into settings
// (per kilobyte of ticket text, the default model's ticket with extra
// features the model does not know). Each at sizes 1, 100 and 10,000, all
// three within each iteration; the median of the iterations' ratios of the
// cost per unit at 10,000 to that at 1 must be at most 2. The program says
// so and fails otherwise.
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "package_host.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "basic/basic_plugin.h"
#include "forms/apply_forms.h"
#include "forms/forms_list_data.h"
#include "quil/dom/parser.h"
#include "quil/services/printer.h"
#include "quil/services/stand_in.h"
#include "sdk/model.h"

namespace {

constexpr double kLimit = 2.0;
constexpr std::size_t kSizes[] = {1, 100, 10000};

// --- Forms: ApplyForms of `n` new rows, per form.

double applyFormsPerForm(std::size_t n) {
    static const Quil::SmartPtr<Quil::XUL::Toolkit> toolkit = Quil::XUL::Toolkit::create(QUIL_PACKAGE_DIR);
    Quil::StandIn::reset();
    Quil::SmartPtr<FormsListData> list(new FormsListData(toolkit, {}));
    list->rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i) list->rows.emplace_back(Form(L"Form " + std::to_wstring(100000 + i), 100000, 148000));
    const Quil::PrinterKey printer(L"P1");
    const BenchClock::time_point start = BenchClock::now();
    ApplyForms(*list, printer);
    return secondsBetween(start, BenchClock::now()) / static_cast<double>(n);
}

// --- Transitions: a model of `n` rules, option "Off" of "F<i>" forbidden
// while "S<i>" is "On"; each apply turns "S0" on or off, which changes one
// permission, announced to one slot. Per apply.

struct Listener : Quil::SignalTarget {
    void onEnable(ModelEnableChange&) { ++changes; }
    long changes = 0;
};

struct RuledModel {
    Quil::SmartPtr<Model> model;
    Listener listener;
    bool on = false;
    explicit RuledModel(std::size_t n) {
        Model::Description d;
        d.source = "growth";
        d.name = "growth";
        for (std::size_t i = 0; i < n; ++i) {
            const std::string k = std::to_string(i);
            d.features.push_back({"F" + k, true, {"Off", "On"}, "On"});
            d.features.push_back({"S" + k, true, {"Off", "On"}, "Off"});
            d.rules.push_back({"F" + k, "Off", {{"S" + k, {"On"}}}});
        }
        model = Quil::SmartPtr<Model>(new Model(std::move(d)));
        model->EnableChanged("F0").connect(&listener, &Listener::onEnable);
    }
};

double applyPerTransition(std::size_t n) {
    static std::map<std::size_t, std::unique_ptr<RuledModel>> models;
    std::unique_ptr<RuledModel>& m = models[n];
    if (!m) m = std::make_unique<RuledModel>(n);
    constexpr int kApplies = 200;
    std::vector<Quil::State::Transition> transitions;
    for (int i = 0; i < kApplies; ++i) {
        m->on = !m->on;
        transitions.emplace_back("S0", Quil::Property(m->on ? "On" : "Off"));
    }
    const long before = m->listener.changes;
    const BenchClock::time_point start = BenchClock::now();
    for (const auto& t : transitions) m->model->apply(t, false);
    const double took = secondsBetween(start, BenchClock::now());
    if (m->listener.changes - before != kApplies) std::printf("a transition did not change the permission\n");
    return took / kApplies;
}

// --- Tickets: the default model's ticket with `n` features more, each a
// feature the model does not know; per kilobyte.

struct TicketWorld : PackageHost {
    Quil::SmartPtr<BasicPlugin> plugin;
    std::string ticket;
    TicketWorld() {
        host->getConfig()["quillnest.driver.name"] = "Driver";
        host->getConfig()["quillnest.driver.version"] = "1.0";
        plugin = Quil::SmartPtr<BasicPlugin>(new BasicPlugin(host.get(), "basic", Quil::Properties(), nullptr));
        Quil::Properties settings = host->GetModel()->GetSettings();
        ticket = Quil::Dom::serialize(*plugin->ConvertToPrintTicket(settings, 0));
    }
    std::string withExtraFeatures(std::size_t n) const {
        std::string extra;
        for (std::size_t i = 0; i < n; ++i) {
            const std::string k = std::to_string(i);
            extra += "  <psf:Feature name=\"psk:Extra" + k + "\">\n    <psf:Option name=\"psk:Option" + k +
                     "\">\n      <psf:ScoredProperty name=\"psk:Level\">\n        <psf:Value xsi:type=\"xsd:integer\">" +
                     k + "</psf:Value>\n      </psf:ScoredProperty>\n    </psf:Option>\n  </psf:Feature>\n";
        }
        std::string text = ticket;
        text.insert(text.rfind("</"), extra);
        return text;
    }
};

double readTicketPerKilobyte(std::size_t n) {
    static TicketWorld world;
    static std::map<std::size_t, std::string> texts;
    std::string& text = texts[n];
    if (text.empty()) text = world.withExtraFeatures(n);
    Quil::Properties settings = world.host->GetModel()->GetSettings();
    const BenchClock::time_point start = BenchClock::now();
    world.plugin->ConvertFromPrintTicket(Quil::Dom::parseDocument(text), settings);
    const double took = secondsBetween(start, BenchClock::now());
    benchmark::DoNotOptimize(settings);
    return took / (static_cast<double>(text.size()) / 1024.0);
}

struct Case {
    const char* name;
    const char* unit;
    double (*perUnit)(std::size_t);
};
const Case kCases[] = {
    {"ApplyForms", "form", applyFormsPerForm},
    {"ApplyTransition", "apply", applyPerTransition},
    {"ReadTicket", "KB", readTicketPerKilobyte},
};

struct Verdict {
    std::map<std::size_t, double> perUnit;  // medians, seconds
    double ratio = 0;                       // median of the iterations' ratios
};
std::map<std::string, Verdict> verdicts;

void Growth(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    std::map<std::size_t, std::vector<double>> samples;
    std::vector<double> ratios;
    for (auto _ : state) {
        double total = 0;
        for (std::size_t size : kSizes) {
            const double t = c.perUnit(size);
            samples[size].push_back(t);
            total += t * static_cast<double>(size);
        }
        ratios.push_back(samples[kSizes[2]].back() / samples[kSizes[0]].back());
        state.SetIterationTime(total);
    }
    Verdict& v = verdicts[c.name];
    for (const auto& [size, s] : samples) v.perUnit[size] = median(s);
    v.ratio = median(ratios);
    state.SetLabel(c.name);
    state.counters["largest_x_smallest"] = v.ratio;
}

BENCHMARK(Growth)->DenseRange(0, 2)->UseManualTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    if (!runBenchmarks(argc, argv)) return 1;
    bool ok = true;
    for (const Case& c : kCases) {
        const auto found = verdicts.find(c.name);
        if (found == verdicts.end()) continue;
        const Verdict& v = found->second;
        std::printf("%-16s", c.name);
        for (const auto& [size, t] : v.perUnit) std::printf("  %zu: %.2f us/%s", size, t * 1e6, c.unit);
        std::printf("  largest %.2fx smallest %s\n", v.ratio, v.ratio <= kLimit ? "(within the limit)" : "(OVER the limit)");
        ok = ok && v.ratio <= kLimit;
    }
    return ok ? 0 : 1;
}
