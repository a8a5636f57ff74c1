#pragma once
// The trace facility: diagnostic lines of every layer go through one
// replaceable output function (the default writes the line to stderr).

#include <functional>
#include <string>
#include <string_view>

namespace core {

using TraceOutput = std::function<void(std::string_view line)>;

void trace(std::string_view line);
// Replaces the output; an empty function restores the default. Returns the
// output that was in force so a test can put it back.
TraceOutput setTraceOutput(TraceOutput output);

// Runs a handler at a boundary where nothing may escape (platform event
// dispatch, timers): an exception becomes one trace line naming `where`.
template <class F>
bool guarded(std::string_view where, F&& f) noexcept;

}  // namespace core

#include "core/TraceGuard.inl"
