/*
 * Switches the trace facility between the output found at construction and this log. With
 * redirection on, a traced line goes through processTraceData, which packs it into an array for
 * advanced.
 */
#include "orb/system/frontEnds/LogFrontEnd.h"

#include "orb/system/debug/LogStyle.h"
#include "orb/util/ReflectedProperty.h"

namespace orb::system::frontEnds {

LogFrontEnd::LogFrontEnd() {
    // Reading the output in force means replacing it for a moment.
    _standardTraceFunction = core::setTraceOutput(nullptr);
    // Without this second call the null output would stay in force after construction.
    core::setTraceOutput(_standardTraceFunction);
}

bool LogFrontEnd::set_redirectTraces(bool redirect) {
    if (redirect) {
        // The trace output may outlive this log, so it holds a weak reference and drops the line
        // once the log is gone.
        core::WeakRef<LogFrontEnd> self(this);
        core::setTraceOutput([self](std::string_view line) {
            if (LogFrontEnd* log = self.get()) log->processTraceData(core::Value(line));
        });
    } else {
        core::setTraceOutput(_standardTraceFunction);
    }
    return redirectTraces = redirect;
}

// Data "x" with customParams [1, 2] reaches advanced as the single array ["x", 1, 2]; without info
// it is just ["x"].
void LogFrontEnd::processTraceData(const core::Value& data, core::Record* info) {
    auto parts = core::make<core::Array>();
    parts->push(data);
    if (info && info->has("customParams")) {
        if (auto params = info->get("customParams").as<core::Array>()) {
            // The length is read again before each element.
            for (int32_t i = 0; i < params->length(); ++i) parts->push(params->get(i));
        }
    }
    advanced(core::Value(parts), debug::LogStyle::NORMAL.get());
}

CORE_DEFINE_CLASS(LogFrontEnd, "orb.system.frontEnds.LogFrontEnd", core::Object, [](core::ClassInfo& c) {
    util::fieldWithSetter(c, "redirectTraces", &LogFrontEnd::redirectTraces, &LogFrontEnd::set_redirectTraces);
})

}  // namespace orb::system::frontEnds
