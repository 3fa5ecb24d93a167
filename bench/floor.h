// The floor that every stack operation stands on: one allocation for each push and
// one release for each pop, of a node of the same size, in last-in first-out order.
// Benchmarks report their time per counted push or pop as a ratio to it.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <streambuf>
#include <string>
#include <vector>

namespace bench {

// Keeps a function that only the command line reaches in the benchmark, so that
// link-time optimisation cannot fold away what it switches on.
template <typename Function_T>
void Keep(Function_T *Function) {
    benchmark::DoNotOptimize(Function);
}

// Records that one iteration of State's benchmark makes Count pushes and pops.
inline void Count_Operations(benchmark::State &State, double Count) { State.counters["ops"] = Count; }

template <std::size_t NodeSize>
struct Node {
    Node *Next;
    unsigned char Payload[NodeSize - sizeof(Node *)];
};

// new and delete of Depth nodes, in last-in first-out order: 2 * Depth operations.
template <std::size_t NodeSize>
void Floor(benchmark::State &State) {
    constexpr int Depth = 100;
    for (auto _ : State) {
        Node<NodeSize> *Top = nullptr;
        for (int I = 0; I < Depth; ++I) {
            Top = new Node<NodeSize>{Top, {}};
            benchmark::DoNotOptimize(Top);
        }
        while (Top != nullptr) {
            Node<NodeSize> *Next = Top->Next;
            delete Top;
            Top = Next;
        }
    }
    Count_Operations(State, 2 * Depth);
}

// Collects the runs and prints, after them, each benchmark's time per counted push or
// pop and its ratio to the floor measured in the same run.
class Ratio_Reporter : public benchmark::ConsoleReporter {
public:
    Ratio_Reporter(std::string FloorName, bool Colour)
        : ConsoleReporter(Colour ? OO_ColorTabular : OO_Tabular), Floor_Name(std::move(FloorName)) {}

    void ReportRuns(const std::vector<Run> &Runs) override {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run &R : Runs)
            if (R.run_type == Run::RT_Iteration && R.iterations > 0)
                Per_Operation.emplace_back(R.benchmark_name(),
                                           R.GetAdjustedRealTime() / R.counters.at("ops"));
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        double Floor = 0;
        for (const auto &[Name, Time] : Per_Operation)
            if (Name == Floor_Name) Floor = Time;
        std::printf("\n%-44s %12s %10s\n", "benchmark", "ns/push-pop", "x floor");
        for (const auto &[Name, Time] : Per_Operation)
            std::printf("%-44s %12.2f %10.2f\n", Name.c_str(), Time, Floor > 0 ? Time / Floor : 0.0);
    }

private:
    std::string Floor_Name;
    std::vector<std::pair<std::string, double>> Per_Operation;
};

// Output that goes nowhere, for the benchmarks that write listings.
class Null_Buffer : public std::streambuf {
protected:
    int_type overflow(int_type C) override {
        setp(Block, Block + sizeof Block);
        return traits_type::not_eof(C);
    }

private:
    char Block[4096]{};
};

// Colour as Google Benchmark's own reporter chooses it: --benchmark_color=true, false
// or auto (the default), which colours only a terminal that knows colour.
inline bool Wants_Colour(int argc, char **argv) {
    std::string Choice = "auto";
    const std::string Flag = "--benchmark_color=";
    for (int I = 1; I < argc; ++I)
        if (std::string(argv[I]).starts_with(Flag)) Choice = std::string(argv[I]).substr(Flag.size());
    if (Choice == "true" || Choice == "yes" || Choice == "1") return true;
    if (Choice != "auto") return false;
    const char *const Term = std::getenv("TERM");
    return ::isatty(STDOUT_FILENO) != 0 && Term != nullptr && std::string(Term) != "dumb";
}

inline int Run_All(int argc, char **argv, const char *FloorName) {
    const bool Colour = Wants_Colour(argc, argv);
    benchmark::Initialize(&argc, argv);
    Ratio_Reporter Reporter(FloorName, Colour);
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
