// PrintTicket conversion against the floor of plain XML work: settings to
// ticket text and ticket text to settings, for the default model's settings
// and for a custom-size private job, each beside pugixml parsing and
// serialising the same ticket text in the same run. The round trip (both
// directions) must stay within twice that floor; the program says so and
// fails otherwise.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "basic/basic_plugin.h"
#include "quil/dom/parser.h"
#include "quil/services/coders.h"
#include "quil/services/stand_in.h"
#include "quil/xul/toolkit.h"
#include "sdk/model.h"
#include "sdk/ui_host.h"

namespace {

constexpr double kLimit = 2.0;

struct Job {
    const char* name;
    int scope;
    Quil::Properties settings;
    std::string ticket;  // the ticket text the settings give
};

struct World {
    Quil::SmartPtr<Quil::XUL::Toolkit> toolkit;
    Quil::SmartPtr<UIHost> host;
    Quil::SmartPtr<BasicPlugin> plugin;
    std::vector<Job> jobs;

    World() {
        Quil::StandIn::reset();
        toolkit = Quil::XUL::Toolkit::create(QUIL_PACKAGE_DIR);
        host = Quil::makeObject<UIHost>(Model::load(QUIL_PACKAGE_DIR "/models/default.xml"));
        host->setToolkit(toolkit);
        host->getConfig()["quillnest.driver.name"] = "Driver";
        host->getConfig()["quillnest.driver.version"] = "1.0";
        plugin = Quil::SmartPtr<BasicPlugin>(new BasicPlugin(host.get(), "basic", Quil::Properties(), nullptr));

        Quil::Properties full = host->GetModel()->GetSettings();
        jobs.push_back({"default_model", 0, full, {}});

        Quil::Properties custom = full;
        custom["PaperSize"] = "Custom";
        custom["PrintPaperSize"] = "Custom";
        custom["CustomPrintPaperSize"] = "Label A";
        custom["CustomPaperSizeWidth"] = "100000";
        custom["CustomPaperSizeHeight"] = "148000";
        custom["UserFormName"] = "UserForm Label A";
        custom["UserFormWidth"] = "100000";
        custom["UserFormHeight"] = "148000";
        custom["PrintJob"] = "Private";
        custom["PrivatePrintPassword"] = Quil::EncodePassword("1234");
        custom["JobName"] = "Quarterly report";
        jobs.push_back({"custom_private_job", 0, custom, {}});

        for (Job& j : jobs) {
            Quil::Properties tree = j.settings;
            j.ticket = Quil::Dom::serialize(*plugin->ConvertToPrintTicket(tree, j.scope));
        }
    }
};

World& world() {
    static World w;
    return w;
}

class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
    std::string out;
};

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The host hands a tree of its own each time (the conversion rewrites it):
// making that copy, and dropping it, is the host's work and not timed.
void SettingsToTicketText(benchmark::State& state) {
    World& w = world();
    const Job& job = w.jobs[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        Quil::Properties tree = job.settings;
        const Clock::time_point start = Clock::now();
        {
            Quil::SmartPtr<Quil::Dom::Node> ticket = w.plugin->ConvertToPrintTicket(tree, job.scope);
            std::string text = Quil::Dom::serialize(*ticket);
            benchmark::DoNotOptimize(text);
        }
        state.SetIterationTime(seconds(start, Clock::now()));
    }
    state.SetLabel(job.name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * job.ticket.size()));
}

void TicketTextToSettings(benchmark::State& state) {
    World& w = world();
    const Job& job = w.jobs[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        Quil::Properties tree = job.settings;
        const Clock::time_point start = Clock::now();
        w.plugin->ConvertFromPrintTicket(Quil::Dom::parseDocument(job.ticket), tree);
        state.SetIterationTime(seconds(start, Clock::now()));
        benchmark::DoNotOptimize(tree);
    }
    state.SetLabel(job.name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * job.ticket.size()));
}

void PugixmlParse(benchmark::State& state) {
    const Job& job = world().jobs[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            pugi::xml_document doc;
            pugi::xml_parse_result r = doc.load_buffer(job.ticket.data(), job.ticket.size());
            benchmark::DoNotOptimize(r);
        }
        state.SetIterationTime(seconds(start, Clock::now()));
    }
    state.SetLabel(job.name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * job.ticket.size()));
}

void PugixmlSerialise(benchmark::State& state) {
    const Job& job = world().jobs[static_cast<std::size_t>(state.range(0))];
    pugi::xml_document doc;
    doc.load_buffer(job.ticket.data(), job.ticket.size());
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            StringWriter out;
            doc.save(out);
            benchmark::DoNotOptimize(out.out);
        }
        state.SetIterationTime(seconds(start, Clock::now()));
    }
    state.SetLabel(job.name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * job.ticket.size()));
}

// Each is run several times and judged by its fastest run: other work on
// the machine only ever slows a run down.
double fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

#define QUIL_BENCH(f)                                                                               \
    BENCHMARK(f)->Arg(0)->Arg(1)->UseManualTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true) \
        ->ComputeStatistics("min", fastest)

constexpr int kRepetitions = 7;
QUIL_BENCH(SettingsToTicketText);
QUIL_BENCH(TicketTextToSettings);
QUIL_BENCH(PugixmlParse);
QUIL_BENCH(PugixmlSerialise);

// Keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "min") continue;
            times[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool ok = true;
    for (std::size_t i = 0; i < world().jobs.size(); ++i) {
        const std::string arg = "/" + std::to_string(i);
        auto t = [&](const char* name) {
            auto it = reporter.times.find(std::string(name) + arg);
            return it == reporter.times.end() ? 0.0 : it->second;
        };
        const double write = t("SettingsToTicketText"), read = t("TicketTextToSettings");
        const double parse = t("PugixmlParse"), serialise = t("PugixmlSerialise");
        if (write == 0 || read == 0 || parse == 0 || serialise == 0) continue;  // filtered out
        const double ratio = (write + read) / (parse + serialise);
        std::printf("%-20s %6zu bytes  to ticket %.2fx serialise  to settings %.2fx parse  round trip %.2fx floor %s\n",
                    world().jobs[i].name, world().jobs[i].ticket.size(), write / serialise, read / parse, ratio,
                    ratio <= kLimit ? "(within 2x)" : "(OVER 2x)");
        ok = ok && ratio <= kLimit;
    }
    return ok ? 0 : 1;
}
