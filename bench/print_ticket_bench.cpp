// PrintTicket conversion against the floor of plain XML work: settings to
// ticket text and ticket text to settings, for the default model's settings
// and for a custom-size private job, each beside pugixml parsing and
// serialising the same ticket text in the same run.
//
// RoundTrip measures all four in turn within each iteration, so that what
// else runs on the machine weighs on them alike, and keeps the median of
// each one's times and of the iterations' ratios. Its counters are the
// ratios; the round trip (both directions) must stay within 1.5 times the
// floor (parse and serialise), and the program says so and fails otherwise.
// The other benchmarks give each part alone, and what one visit of pugixml's
// tree costs beside its parse (the least any reader of that tree pays).
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "package_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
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

constexpr double kLimit = 1.5;

struct Job {
    const char* name;
    int scope;
    Quil::Properties settings;
    std::string ticket;  // the ticket text the settings give
};

struct World : PackageHost {
    Quil::SmartPtr<BasicPlugin> plugin;
    std::vector<Job> jobs;

    World() {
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

// The four operations. The host hands a tree of its own each time (the
// conversion rewrites it): making and dropping that tree is the host's work
// and not timed, so the caller makes it and drops it. The ticket, documents
// and texts made are dropped within the timed part.
double toTicket(const Job& job, Quil::Properties& tree) {
    World& w = world();
    const Clock::time_point start = Clock::now();
    {
        Quil::SmartPtr<Quil::Dom::Node> ticket = w.plugin->ConvertToPrintTicket(tree, job.scope);
        std::string text = Quil::Dom::serialize(*ticket);
        benchmark::DoNotOptimize(text);
    }
    return seconds(start, Clock::now());
}

double toSettings(const Job& job, Quil::Properties& tree) {
    World& w = world();
    const Clock::time_point start = Clock::now();
    w.plugin->ConvertFromPrintTicket(Quil::Dom::parseDocument(job.ticket), tree);
    const double t = seconds(start, Clock::now());
    benchmark::DoNotOptimize(tree);
    return t;
}

double pugixmlParse(const Job& job) {
    const Clock::time_point start = Clock::now();
    {
        pugi::xml_document doc;
        pugi::xml_parse_result r = doc.load_buffer(job.ticket.data(), job.ticket.size());
        benchmark::DoNotOptimize(r);
    }
    return seconds(start, Clock::now());
}

// What any reader of pugixml's tree pays past the parse: one visit of every
// element and attribute through pugixml's interface, touching each name and
// nothing else. A reader of the ticket checks every name and attribute of
// the text, so this is the least it can cost however little it converts.
void visit(const pugi::xml_node& element, std::size_t& seen) {
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        seen += static_cast<unsigned char>(a.name()[0]);
    seen += static_cast<unsigned char>(element.name()[0]);
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) visit(c, seen);
}

// The same text as the ticket's: the same indentation.
double pugixmlSerialise(const pugi::xml_document& doc) {
    const Clock::time_point start = Clock::now();
    {
        StringWriter out;
        doc.save(out, "  ");
        benchmark::DoNotOptimize(out.out);
    }
    return seconds(start, Clock::now());
}

const Job& jobOf(const benchmark::State& state) { return world().jobs[static_cast<std::size_t>(state.range(0))]; }

void finish(benchmark::State& state, const Job& job) {
    state.SetLabel(job.name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * job.ticket.size()));
}

void SettingsToTicketText(benchmark::State& state) {
    const Job& job = jobOf(state);
    for (auto _ : state) {
        Quil::Properties tree = job.settings;
        state.SetIterationTime(toTicket(job, tree));
    }
    finish(state, job);
}

void TicketTextToSettings(benchmark::State& state) {
    const Job& job = jobOf(state);
    for (auto _ : state) {
        Quil::Properties tree = job.settings;
        state.SetIterationTime(toSettings(job, tree));
    }
    finish(state, job);
}

void PugixmlParse(benchmark::State& state) {
    const Job& job = jobOf(state);
    for (auto _ : state) state.SetIterationTime(pugixmlParse(job));
    finish(state, job);
}

void PugixmlSerialise(benchmark::State& state) {
    const Job& job = jobOf(state);
    pugi::xml_document doc;
    doc.load_buffer(job.ticket.data(), job.ticket.size());
    for (auto _ : state) state.SetIterationTime(pugixmlSerialise(doc));
    finish(state, job);
}

// Parse and visit, each timed: the visit's cost beside the parse's.
void PugixmlParseAndVisit(benchmark::State& state) {
    const Job& job = jobOf(state);
    std::vector<double> parse, walk;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            pugi::xml_document doc;
            doc.load_buffer(job.ticket.data(), job.ticket.size());
            const Clock::time_point parsed = Clock::now();
            std::size_t seen = 0;
            visit(doc.document_element(), seen);
            benchmark::DoNotOptimize(seen);
            const Clock::time_point visited = Clock::now();
            parse.push_back(seconds(start, parsed));
            walk.push_back(seconds(parsed, visited));
        }
        state.SetIterationTime(seconds(start, Clock::now()));
    }
    state.counters["parse_us"] = median(parse) * 1e6;
    state.counters["visit_us"] = median(walk) * 1e6;
    state.counters["visit_x_parse"] = median(walk) / median(parse);
    finish(state, job);
}

struct Verdict {
    double toTicket = 0, toSettings = 0, parse = 0, serialise = 0;  // medians, seconds
    double ratio = 0;  // median of the iterations' round trip over their floor
    double roundTrip() const { return ratio; }
};
std::map<std::string, Verdict> verdicts;

void RoundTrip(benchmark::State& state) {
    const Job& job = jobOf(state);
    pugi::xml_document doc;
    doc.load_buffer(job.ticket.data(), job.ticket.size());
    std::vector<double> times[4], ratios;
    for (auto _ : state) {
        // The host's trees are made before anything is timed and dropped
        // after the floor: the floor follows no teardown of ours (glibc would
        // make its first large allocation gather what that teardown freed).
        Quil::Properties forTicket = job.settings, forSettings = job.settings;
        const double t[4] = {toTicket(job, forTicket), toSettings(job, forSettings), pugixmlParse(job),
                             pugixmlSerialise(doc)};
        for (int i = 0; i < 4; ++i) times[i].push_back(t[i]);
        ratios.push_back((t[0] + t[1]) / (t[2] + t[3]));
        state.SetIterationTime(t[0] + t[1]);
    }
    Verdict v{median(times[0]), median(times[1]), median(times[2]), median(times[3]), median(ratios)};
    verdicts[job.name] = v;
    state.counters["to_ticket_x_serialise"] = v.toTicket / v.serialise;
    state.counters["to_settings_x_parse"] = v.toSettings / v.parse;
    state.counters["round_trip_x_floor"] = v.roundTrip();
    finish(state, job);
}

BENCHMARK(SettingsToTicketText)->Arg(0)->Arg(1)->UseManualTime();
BENCHMARK(TicketTextToSettings)->Arg(0)->Arg(1)->UseManualTime();
BENCHMARK(PugixmlParse)->Arg(0)->Arg(1)->UseManualTime();
BENCHMARK(PugixmlSerialise)->Arg(0)->Arg(1)->UseManualTime();
BENCHMARK(PugixmlParseAndVisit)->Arg(0)->Arg(1)->UseManualTime();
BENCHMARK(RoundTrip)->Arg(0)->Arg(1)->UseManualTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    if (!runBenchmarks(argc, argv)) return 1;

    bool ok = true;
    for (const auto& [name, v] : verdicts) {
        const double ratio = v.roundTrip();
        std::printf("%-20s to ticket %.1f us (%.2fx serialise %.1f us)  to settings %.1f us (%.2fx parse %.1f us)"
                    "  round trip %.2fx the floor %s\n",
                    name.c_str(), v.toTicket * 1e6, v.toTicket / v.serialise, v.serialise * 1e6, v.toSettings * 1e6,
                    v.toSettings / v.parse, v.parse * 1e6, ratio, ratio <= kLimit ? "(within the limit)" : "(OVER the limit)");
        ok = ok && ratio <= kLimit;
    }
    return ok ? 0 : 1;
}
