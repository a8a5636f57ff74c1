#include "core/Trace.h"

#include <cstdio>

namespace core {
namespace {

void defaultOutput(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

TraceOutput& currentOutput() {
    static TraceOutput output;
    return output;
}

}  // namespace

void trace(std::string_view line) {
    if (!currentOutput()) {
        defaultOutput(line);
        return;
    }
    // A copy runs: the output may replace itself (a capture that restores
    // the previous output) while it writes.
    TraceOutput out = currentOutput();
    out(line);
}

TraceOutput setTraceOutput(TraceOutput output) {
    TraceOutput previous = std::move(currentOutput());
    currentOutput() = std::move(output);
    return previous;
}

}  // namespace core
