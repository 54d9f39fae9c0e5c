// The benchmark program: Google Benchmark's own table, then a short summary of the figures the
// budget is written in (ratios where they mean more than times): the fixed step per live collider
// and how it grows with them, and the game seconds a bot run simulates per wall second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Prints the usual console table and keeps a copy of each result on the side, so PrintSummary can
// compare benchmarks with one another once they have finished.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Aggregates such as a mean over repetitions would land beside the plain runs, and a failed
      // run has no usable figures, so neither is stored.
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      // Repetitions share a name, so the last one reported replaces those before it.
      Figures& f = runs_[r.benchmark_name()];
      // The accumulated time covers the whole timed loop in seconds, whatever unit the table
      // shows: 0.5 s over 1000 iterations is stored as 0.0005.
      f.seconds = r.real_accumulated_time / static_cast<double>(r.iterations);
      for (const auto& [name, counter] : r.counters) f.counters[name] = counter.value;
    }
  }

  void PrintSummary() const {
    std::printf("\nsummary (%ld cores)\n", sysconf(_SC_NPROCESSORS_ONLN));
    const Figures* previous = nullptr;
    int previousSize = 0;
    // These sizes must match the Arg values of BM_FixedStep; a size that was filtered out is
    // skipped, and the next one is compared with the last size found.
    for (int size : {10, 100, 1000}) {
      const Figures* f = Find("BM_FixedStep/" + std::to_string(size));
      if (!f) continue;
      double colliders = f->Counter("colliders");
      double work = colliders + f->Counter("contacts");
      std::printf("  fixed step, %4d enemies: %9.1f us, %6.0f colliders, %6.0f contacts, %6.1f ns per collider, "
                  "%.3g allocations per step\n",
                  size, f->seconds * 1e6, colliders, f->Counter("contacts"),
                  colliders > 0 ? f->seconds * 1e9 / colliders : 0.0, f->Counter("allocsPerStep"));
      if (previous && previous->Counter("colliders") > 0) {
        // Say a step goes from 20 to 300 us while colliders go from 150 to 1200 and contacts from
        // 50 to 1200: cost x15 for x8 colliders is a ratio of 1.88, but work grows x12, a ratio of
        // 1.25.
        double cost = f->seconds / previous->seconds;
        double more = colliders / previous->Counter("colliders");
        double moreWork = work / (previous->Counter("colliders") + previous->Counter("contacts"));
        // The crowd packs around the tower, so its contacts grow faster than its colliders.
        std::printf("    %d -> %d enemies: cost x%.2f for x%.2f colliders (ratio %.2f; 1 is linear), "
                    "x%.2f colliders and contacts together (ratio %.2f)\n",
                    previousSize, size, cost, more, cost / more, moreWork, cost / moreWork);
      }
      previous = f;
      previousSize = size;
    }
    const Figures* last = nullptr;
    for (int size : {100, 1000, 10000}) {
      const Figures* f = Find("BM_PhysicsStep/" + std::to_string(size));
      if (!f) continue;
      double colliders = f->Counter("colliders");
      std::printf("  physics alone, %5.0f colliders at one crowding: %8.1f us, %5.1f ns per collider (%g contacts)\n",
                  colliders, f->seconds * 1e6, colliders > 0 ? f->seconds * 1e9 / colliders : 0.0,
                  f->Counter("contacts"));
      if (last && last->Counter("colliders") > 0 && colliders > 0) {
        // 100 colliders in 10 us cost 100 ns each and 1000 in 120 us cost 120 ns each, which gives
        // x1.20.
        double ratio = (f->seconds / colliders) / (last->seconds / last->Counter("colliders"));
        std::printf("    cost per collider x%.2f for x%.0f colliders (1 is linear)\n", ratio,
                    colliders / last->Counter("colliders"));
      }
      last = f;
    }
    for (const auto& [name, f] : runs_) {
      // A prefix test, because the library appends settings such as the iteration count to the
      // name.
      if (name.rfind("BM_BotRun", 0) != 0) continue;
      double game = f.Counter("gameSeconds");
      std::printf("  bot run: %.1f game seconds (%g waves) in %.1f ms: %.0f game seconds per wall second\n", game,
                  f.Counter("waves"), f.seconds * 1e3, f.seconds > 0 ? game / f.seconds : 0.0);
    }
  }

 private:
  struct Figures {
    double seconds = 0;  // real time per iteration
    std::map<std::string, double> counters;
    // A counter that was not reported reads as 0, which is why callers test a value before
    // dividing by it.
    double Counter(const std::string& name) const {
      auto it = counters.find(name);
      return it == counters.end() ? 0 : it->second;
    }
  };
  const Figures* Find(const std::string& name) const {
    for (const auto& [n, f] : runs_) {
      // The name must end here or go on with a slash: BM_FixedStep/10 may match a longer name with
      // settings after it, but not BM_FixedStep/100.
      if (n.rfind(name, 0) == 0 && (n.size() == name.size() || n[name.size()] == '/')) return &f;
    }
    return nullptr;
  }
  std::map<std::string, Figures> runs_;
};

}  // namespace

int main(int argc, char** argv) {
  // Initialize takes the library's own flags out of argv, so whatever is left afterwards is a
  // mistake and ends the program before anything runs.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
