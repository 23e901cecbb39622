#include "bench/support/PairReporter.h"

#include <algorithm>
#include <cstdio>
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
        if (pair == pairs_.end()) pair = pairs_.insert(pairs_.end(), Pair{name, {}, {}});
        if (run.error_occurred || run.iterations <= 0) {
            pair->failed = true;
            continue;
        }
        Side& side = sideName == "ours" ? pair->ours : pair->baseline;
        side.seconds.push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
    }
}

void PairReporter::printRatios(std::ostream& out) const {
    // A line of its own first, so that the console's last colour reset doesn't begin a ratio line.
    out << '\n';
    for (const Pair& pair : pairs_) {
        if (pair.failed) {
            out << pair.name << ": no ratio, a turn failed\n";
            continue;
        }
        if (pair.ours.seconds.empty() || pair.baseline.seconds.empty()) continue;
        const double baseline = median(pair.baseline.seconds);
        if (baseline <= 0) continue;
        const double ratio = median(pair.ours.seconds) / baseline;
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", ratio);
        out << pair.name << ": ours/baseline = " << text << '\n';
    }
    for (const std::string& failure : failures_) out << "failed: " << failure << '\n';
}

}  // namespace benchsupport
