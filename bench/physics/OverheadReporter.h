#pragma once
// Prints the usual table, then how much slower a layer's benchmark is than the bare one it wraps
// (medians of the repetitions when there are some, else the single run), and the worst
// allocations per step any run counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_physics {

class OverheadReporter : public benchmark::ConsoleReporter {
public:
    // `line` is a printf format taking the layer's median, the bare median and the overhead in %.
    OverheadReporter(std::string layer, std::string bare, std::string line)
        : layer_(std::move(layer)), bare_(std::move(bare)), line_(std::move(line)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (!median && r.run_type != Run::RT_Iteration) continue;
            std::string name = r.run_name.function_name;
            if (median || !medians_.count(name)) times_[name] = r.GetAdjustedRealTime();
            if (median) medians_[name] = true;
            if (r.run_type == Run::RT_Iteration && r.counters.count("allocs/step"))
                worstAllocs_ = std::fmax(worstAllocs_, r.counters.at("allocs/step").value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto layer = times_.find(layer_);
        auto bare = times_.find(bare_);
        if (layer == times_.end() || bare == times_.end()) return;
        std::printf(line_.c_str(), layer->second, bare->second, (layer->second / bare->second - 1.0) * 100.0);
        if (countsAllocations) std::printf("; allocations per step %.3f (goal 0)", worstAllocs_);
        std::printf("\n");
    }

    bool countsAllocations = false;

private:
    std::string layer_, bare_, line_;
    std::map<std::string, double> times_;
    std::map<std::string, bool> medians_;
    double worstAllocs_ = 0.0;
};

// Both benchmarks first check that their two scenes simulate the same thing, then run.
inline int RunAgainstBare(int argc, char** argv, void (*checkScenesAgree)(), OverheadReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    checkScenesAgree();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_physics
