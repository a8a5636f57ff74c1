/*
 * Replaces the trace output on construction and gives the former one back on destruction, so
 * nested captures must end in reverse order.
 */
#pragma once
// Captures the trace lines written while it lives.

#include <string>
#include <vector>

#include "core/Trace.h"

namespace testsupport {

class TraceCapture {
public:
    TraceCapture() {
        // The lambda holds this, so the object must stay where it was built.
        _previous = core::setTraceOutput([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~TraceCapture() { core::setTraceOutput(std::move(_previous)); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    bool contains(std::string_view text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;

private:
    core::TraceOutput _previous;
};

}  // namespace testsupport
