// Attaching the three tabs against the floor of plain XML work: a document
// built and the "basic", "finishing" and "others" plugins attached to it as
// the host does (each plugin's AttachGUI, then loaded once all pages are
// in), beside pugixml loading the same page files from disk, in the same
// run. Showing the document afterwards is the tabs' own work (the Basic tab
// reads its driver margin table then) and is measured apart. Attaching must cost at most five times the
// floor; the program says so and fails otherwise.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "bench_main.h"
#include "package_host.h"
#include "entry/plugin_factory.h"
#include "quil/xul/gui.h"
#include "sdk/ui_host.h"

namespace {

constexpr double kLimit = 5.0;

// The pages the three tabs merge into the one document.
const char* const kPages[] = {"main.xul", "tab_basic.xul", "tab_finishing.xul", "tab_others.xul"};

struct World : PackageHost {
    World() { host->getConfig()["UIMode"] = "DocProp"; }
};

World& world() {
    static World w;
    return w;
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The host's "attach" up to showing: the document made, the plugins made
// and attached, loaded fired. With `show`, showing the document as well.
// Dropping them afterwards is not attaching and not timed.
double attach(bool show = false) {
    World& w = world();
    const Clock::time_point start = Clock::now();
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
    const double took = seconds(start, Clock::now());
    w.host->setGUI(nullptr);
    return took;
}

double pugixmlLoadPages() {
    const Clock::time_point start = Clock::now();
    for (const char* page : kPages) {
        pugi::xml_document doc;
        const std::string path = std::string(QUIL_PACKAGE_DIR "/base/content/") + page;
        pugi::xml_parse_result r = doc.load_file(path.c_str());
        benchmark::DoNotOptimize(r);
    }
    return seconds(start, Clock::now());
}

struct Verdict {
    double attach = 0, floor = 0;
    double ratio() const { return attach / floor; }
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

// Both in turn within each iteration, each one's fastest time kept: other
// work on the machine only ever slows a run down.
void AttachBesidePugixml(benchmark::State& state) {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    double best[2] = {kNone, kNone};
    for (auto _ : state) {
        const double t[2] = {attach(), pugixmlLoadPages()};
        for (int i = 0; i < 2; ++i) best[i] = std::min(best[i], t[i]);
        state.SetIterationTime(t[0]);
    }
    verdict = {best[0], best[1]};
    state.counters["attach_us"] = best[0] * 1e6;
    state.counters["pugixml_us"] = best[1] * 1e6;
    state.counters["attach_x_pugixml"] = verdict.ratio();
}

BENCHMARK(Attach)->UseManualTime();
BENCHMARK(AttachAndShow)->UseManualTime();
BENCHMARK(PugixmlLoadPages)->UseManualTime();
BENCHMARK(AttachBesidePugixml)->UseManualTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    if (!runBenchmarks(argc, argv)) return 1;
    if (verdict.floor <= 0) return 0;  // not run
    const double ratio = verdict.ratio();
    std::printf("attach %.1f us, pugixml loading the pages %.1f us: %.2fx %s\n", verdict.attach * 1e6,
                verdict.floor * 1e6, ratio, ratio <= kLimit ? "(within the limit)" : "(OVER the limit)");
    return ratio <= kLimit ? 0 : 1;
}
