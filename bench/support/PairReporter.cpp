#include "bench/support/PairReporter.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <unistd.h>

namespace benchsupport {

namespace {

// Splits "Md5_1KiB/ours" (or with arguments after it, "TableLayout/ours/1000") into the pair's plain
// name without the side ("TableLayout/1000"), and the side; the side is empty for a benchmark that
// belongs to no pair. Run settings ("iterations:4", "real_time") are no part of the name: they come
// from the registration, not from what is measured.
std::pair<std::string, std::string> nameAndSide(const benchmark::BenchmarkName& runName) {
    const std::string fullName = runName.args.empty() ? runName.function_name : runName.function_name + "/" + runName.args;
    std::string name;
    std::string side;
    std::size_t start = 0;
    while (start <= fullName.size()) {
        std::size_t end = fullName.find('/', start);
        if (end == std::string::npos) end = fullName.size();
        const std::string part = fullName.substr(start, end - start);
        if (side.empty() && (part == "ours" || part == "baseline")) {
            side = part;
        } else {
            name += (name.empty() ? "" : "/") + part;
        }
        start = end + 1;
    }
    return {name, side};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

PairReporter::PairReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

void PairReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration) continue;
        if (run.error_occurred) failures_.push_back(run.benchmark_name() + ": " + run.error_message);
        const auto [name, sideName] = nameAndSide(run.run_name);
        if (sideName.empty()) continue;
        auto pair = std::find_if(pairs_.begin(), pairs_.end(), [&name](const Pair& p) { return p.name == name; });
        if (pair == pairs_.end()) pair = pairs_.insert(pairs_.end(), Pair{name, {}, false});
        if (run.error_occurred || run.iterations <= 0) {
            pair->failed = true;
            continue;
        }
        pair->turns.push_back({sideName == "ours", run.real_accumulated_time / static_cast<double>(run.iterations)});
    }
}

// The neighbours of a turn of ours are the baseline's turns nearest to it in the order they ran, one
// before and one after, or the one there is at either end of the run. With the sides alternating as
// PairInTurns has them (ours, baseline, baseline, ours, ours, baseline, ...), each of them ran next to
// the turn or with one other turn of ours between, so their mean is what the baseline took over the
// same stretch of the machine's speed. `turns` holds at least one of the baseline's.
std::vector<double> PairReporter::ratiosToNeighbours(const std::vector<Turn>& turns) {
    std::vector<double> ratios;
    for (auto turn = turns.begin(); turn != turns.end(); ++turn) {
        if (!turn->ours) continue;
        const auto isBaseline = [](const Turn& t) { return !t.ours; };
        const auto after = std::find_if(turn, turns.end(), isBaseline);
        const auto before = std::find_if(std::make_reverse_iterator(turn), turns.rend(), isBaseline);
        double neighbours = 0;
        int count = 0;
        if (after != turns.end()) {
            neighbours += after->seconds;
            ++count;
        }
        if (before != turns.rend()) {
            neighbours += before->seconds;
            ++count;
        }
        ratios.push_back(turn->seconds / (neighbours / count));
    }
    return ratios;
}

void PairReporter::printRatios(std::ostream& out) const {
    // A line of its own first, so that the console's last colour reset doesn't begin a ratio line.
    out << '\n';
    if (!pairs_.empty()) {
        out << "ours/baseline: the median of each turn of ours over the baseline's turns just before and after it;"
               " in brackets, the ratio of the two sides' medians\n";
    }
    for (const Pair& pair : pairs_) {
        if (pair.failed) {
            out << pair.name << ": no ratio, a turn failed\n";
            continue;
        }
        std::vector<double> ours, baseline;
        for (const Turn& turn : pair.turns) (turn.ours ? ours : baseline).push_back(turn.seconds);
        // A baseline that took no time (a turn that timed nothing) has nothing to be compared with.
        if (ours.empty() || baseline.empty() || *std::min_element(baseline.begin(), baseline.end()) <= 0) continue;
        char text[64];
        std::snprintf(text, sizeof text, "%.2f (medians %.2f)", median(ratiosToNeighbours(pair.turns)),
                      median(ours) / median(baseline));
        out << pair.name << ": ours/baseline = " << text << '\n';
    }
    for (const std::string& failure : failures_) out << "failed: " << failure << '\n';
}

}  // namespace benchsupport
