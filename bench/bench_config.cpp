// Opening a configuration folder: Config.ini read and checked, every
// module's file resolved (and checked against the others and the folder),
// then the folder listed for the files no module names, as the app does
// when it starts. Configurations of 1 000, 10 000 and 50 000 modules are
// generated once, outside the timing, in a temporary folder.
//
// Prints at the end the time of 10 000 modules and how many times 10 000
// the 50 000 cost: opening grows with the number of modules, so five times
// the modules should cost about five times the time. That ratio is also
// measured pair by pair (BM_Ratio50kTo10k), the two sizes in turn, which a
// busy machine disturbs less than two separate runs.
#include <benchmark/benchmark.h>

#include <tp/configmodel.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path BenchRoot()
{
    static fs::path root = fs::temp_directory_path() / ("tp_bench_config_" + std::to_string(getpid()));
    return root;
}

// A configuration of n modules: Global, Description and Form in turn, 500
// files to a folder, metadata paths with Cyrillic letters (CP1251) so that
// the names are compared as the Configurator compares them, and a few
// files no module names.
std::string MakeConfiguration(int n)
{
    static std::map<int, std::string> made;
    auto it = made.find(n);
    if (it != made.end()) return it->second;
    fs::path dir = BenchRoot() / std::to_string(n);
    fs::create_directories(dir / "Scripts");
    static const char* kinds[] = {"Global", "Description", "Form"};
    std::string ini = "[Configuration]\r\nName=bench\r\n";
    for (int i = 1; i <= n; ++i) {
        std::string folder = "F" + std::to_string((i - 1) / 500);
        std::string file = folder + "/m" + std::to_string(i) + ".txt";
        if ((i - 1) % 500 == 0) fs::create_directories(dir / folder);
        // Справочник.N
        ini += "\r\n[Module" + std::to_string(i) + "]\r\nKind=" + kinds[i % 3] +
               "\r\nPath=\xD1\xEF\xF0\xE0\xE2\xEE\xF7\xED\xE8\xEA." + std::to_string(i) + "\r\nFile=" + folder + "\\m" +
               std::to_string(i) + ".txt\r\n";
        if (!(std::ofstream((dir / file).string(), std::ios::binary) << "Procedure P()\r\nEndProcedure\r\n")) {
            std::fprintf(stderr, "cannot write %s\n", (dir / file).c_str());
            std::exit(1);
        }
    }
    for (int i = 0; i < 10; ++i) std::ofstream((dir / "Scripts" / ("s" + std::to_string(i) + ".vbs")).string()) << "x";
    std::ofstream((dir / "Config.ini").string(), std::ios::binary) << ini;
    return made[n] = dir.string();
}

std::map<int, double> g_open, g_list;  // modules -> seconds per open

// Opens the configuration in dir (and lists its other files when `list`);
// the seconds it took, the model's closing included.
double TimeOpen(const std::string& dir, bool list)
{
    auto start = std::chrono::steady_clock::now();
    {
        tp::Configuration cfg;
        std::string err;
        if (!cfg.Open(dir, &err)) {
            std::fprintf(stderr, "%s\n", err.c_str());
            std::exit(1);
        }
        if (list) benchmark::DoNotOptimize(cfg.OtherFiles().data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Opens the configuration of range(0) modules; with range(1) set, lists
// its other files too, as the app does when it opens a folder.
void BM_Open(benchmark::State& state)
{
    const std::string dir = MakeConfiguration((int)state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(TimeOpen(dir, state.range(1) != 0));
}
BENCHMARK(BM_Open)
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1}})
    ->ArgNames({"modules", "list"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// 50 000 modules against 10 000, measured pair by pair, in turn first and
// second, so that both sides meet the same load of the machine: the median
// of the pairs' ratios.
std::map<int, double> g_ratio;  // 0: open, 1: open and list

void BM_Ratio50kTo10k(benchmark::State& state)
{
    const bool list = state.range(0) != 0;
    const std::string ten = MakeConfiguration(10000), fifty = MakeConfiguration(50000);
    std::vector<double> ratios;
    for (auto _ : state) {
        double t10, t50;
        if (ratios.size() % 2) {
            t10 = TimeOpen(ten, list);
            t50 = TimeOpen(fifty, list);
        } else {
            t50 = TimeOpen(fifty, list);
            t10 = TimeOpen(ten, list);
        }
        ratios.push_back(t50 / t10);
    }
    std::sort(ratios.begin(), ratios.end());
    g_ratio[list] = ratios[ratios.size() / 2];
    state.counters["ratio"] = g_ratio[list];
}
BENCHMARK(BM_Ratio50kTo10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(21);

// Keeps the mean time per iteration of each run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            const std::string name = r.benchmark_name();  // BM_Open/modules:N/list:L[/min_time:...]
            if (name.rfind("BM_Open/modules:", 0) != 0) continue;
            const int n = std::atoi(name.c_str() + strlen("BM_Open/modules:"));
            const bool list = name.find("/list:1") != std::string::npos;
            (list ? g_list : g_open)[n] = r.real_accumulated_time / (double)r.iterations;
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    for (auto* figures : {&g_open, &g_list}) {
        const bool list = figures == &g_list;
        const char* what = list ? "open and list" : "open";
        auto ten = figures->find(10000), fifty = figures->find(50000);
        if (ten != figures->end())
            std::printf("%-14s 10 000 modules: %.3f s (goal < 1 s)\n", what, ten->second);
        if (ten != figures->end() && fifty != figures->end())
            std::printf("%-14s 50 000 / 10 000 modules, of the means above: %.2f\n", what, fifty->second / ten->second);
        if (g_ratio.count(list))
            std::printf("%-14s 50 000 / 10 000 modules, median of pairs:  %.2f (goal <= 5.5)\n", what, g_ratio[list]);
    }
    std::error_code ec;
    fs::remove_all(BenchRoot(), ec);
    return 0;
}
