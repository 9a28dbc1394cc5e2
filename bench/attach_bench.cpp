// Attaching the three tabs against the floor of plain XML work: a document
// built and the "basic", "finishing" and "others" plugins attached to it as
// the host does (each plugin's AttachGUI, then loaded once all pages are
// in), beside pugixml loading the same page files from disk, in the same
// iterations. Showing the document afterwards is the tabs' own work (the
// Basic tab reads its driver margin table then) and is measured apart.
//
// Dropping an attached document is not timed, and neither side pays for
// it: the allocator tidies what it freed at its next large request, so
// before each side is timed one such request, untimed, leaves the heap in
// the same state for both. The median of the iterations' ratios must be at
// most 3; the program says so and fails otherwise.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "bench_main.h"
#include "package_host.h"
#include "entry/plugin_factory.h"
#include "quil/xul/gui.h"
#include "sdk/ui_host.h"

namespace {

constexpr double kLimit = 3.0;

// The pages the three tabs merge into the one document.
const char* const kPages[] = {"main.xul", "tab_basic.xul", "tab_finishing.xul", "tab_others.xul"};

struct World : PackageHost {
    World() { host->getConfig()["UIMode"] = "DocProp"; }
};

World& world() {
    static World w;
    return w;
}

// One large request, untimed, so that what earlier work freed is tidied
// before the clock starts rather than by whichever side asks first.
void settleHeap() {
    void* block = std::malloc(256 * 1024 - 64);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// The host's "attach" up to showing: the document made, the plugins made
// and attached, loaded fired. With `show`, showing the document as well.
// Dropping them afterwards is not attaching and not timed.
double attach(bool show = false) {
    World& w = world();
    settleHeap();
    const BenchClock::time_point start = BenchClock::now();
    Quil::SmartPtr<Quil::XUL::GUI> gui = Quil::XUL::GUI::create(w.toolkit);
    w.host->setGUI(gui);
    std::vector<Quil::SmartPtr<UIPlugin>> plugins;
    for (const char* name : {"basic", "finishing", "others"}) {
        plugins.emplace_back(
            createPlugin(w.host.get(), Quil::Properties(), name, nullptr, Quil::SmartPtr<Quil::RefCount>()));
    }
    for (auto& p : plugins) p->AttachGUI(gui);
    gui->notifyLoaded();
    if (show) gui->show();
    const double took = secondsBetween(start, BenchClock::now());
    w.host->setGUI(nullptr);
    return took;
}

double pugixmlLoadPages() {
    settleHeap();
    const BenchClock::time_point start = BenchClock::now();
    for (const char* page : kPages) {
        pugi::xml_document doc;
        const std::string path = std::string(QUIL_PACKAGE_DIR "/base/content/") + page;
        pugi::xml_parse_result r = doc.load_file(path.c_str());
        benchmark::DoNotOptimize(r);
    }
    return secondsBetween(start, BenchClock::now());
}

struct Verdict {
    double attach = 0, floor = 0;  // medians, seconds
    double ratio = 0;              // median of the iterations' ratios
} verdict;

void Attach(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(attach());
}

void AttachAndShow(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(attach(true));
}

void PugixmlLoadPages(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(pugixmlLoadPages());
}

void AttachBesidePugixml(benchmark::State& state) {
    std::vector<double> attaches, floors, ratios;
    for (auto _ : state) {
        const double floor = pugixmlLoadPages(), a = attach();
        attaches.push_back(a);
        floors.push_back(floor);
        ratios.push_back(a / floor);
        state.SetIterationTime(a);
    }
    verdict = {median(attaches), median(floors), median(ratios)};
    state.counters["attach_us"] = verdict.attach * 1e6;
    state.counters["pugixml_us"] = verdict.floor * 1e6;
    state.counters["attach_x_pugixml"] = verdict.ratio;
}

BENCHMARK(Attach)->UseManualTime();
BENCHMARK(AttachAndShow)->UseManualTime();
BENCHMARK(PugixmlLoadPages)->UseManualTime();
BENCHMARK(AttachBesidePugixml)->UseManualTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    if (!runBenchmarks(argc, argv)) return 1;
    if (verdict.floor <= 0) return 0;  // not run
    std::printf("attach %.1f us, pugixml loading the pages %.1f us: %.2fx %s\n", verdict.attach * 1e6,
                verdict.floor * 1e6, verdict.ratio, verdict.ratio <= kLimit ? "(within the limit)" : "(OVER the limit)");
    return verdict.ratio <= kLimit ? 0 : 1;
}
