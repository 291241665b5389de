#pragma once
// The one main() of the benchmark programs: the embedded interpreter with the host
// stand-in (for those that drive the extension), the application object their contexts
// and adapters belong to, the engine stand-in when asked for, the program's own start,
// every benchmark, and the program's report once they ran.

#include "EmbeddedRuby.h"

#include <functional>

namespace orvelle {
class OrvelleApp;
}

namespace orvelle::bench {

struct Start {
    // The interpreter is running: make the application object ($bench_owner).
    bool app = false;
    // Load and start the engine stand-in from the plug-in folder.
    bool engine = false;
    // The program's own start, once the above are up; false ends the program.
    std::function<bool()> prepare = {};
    // After the benchmarks, before anything stops.
    std::function<void()> report = {};
};

// The application object of the running program (with Start::app), else null.
OrvelleApp* App();

// Starts what `start` asks for, runs the benchmarks named on the command line and
// answers the program's exit code; with the interpreter running, it is cleaned up last.
int RunBenchmarks(int argc, char** argv, const Start& start, bool interpreter);

} // namespace orvelle::bench

// main() of a program whose benchmarks run inside the embedded interpreter, the
// arguments those of a Start. A macro, because the interpreter scans the machine stack
// from the frame that marks it.
#define ORVELLE_BENCHMARK_MAIN(...)                                                                 \
    int main(int argc, char** argv) {                                                               \
        ORVELLE_START_EMBEDDED_RUBY(argc, argv);                                                    \
        return orvelle::bench::RunBenchmarks(argc, argv, orvelle::bench::Start{__VA_ARGS__}, true); \
    }
