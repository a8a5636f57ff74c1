#pragma once
// What every fuzz target shares: the trace is silenced (bad input is
// expected to be told on it, thousands of times a second), and a check that
// fails aborts so that libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/Trace.h"

namespace fuzzsupport {

inline void quietTrace() {
    static const bool once = [] {
        core::setTraceOutput([](std::string_view) {});
        return true;
    }();
    (void)once;
}

// An invariant of the code under test that the input broke.
[[noreturn]] inline void broken(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

}  // namespace fuzzsupport
