#pragma once
// The engine's log. There is no log window in this system: its entry points
// do nothing. It can take over the trace facility (redirectTraces), and then
// traces go to the log, which drops them.

#include "core/ClassInfo.h"
#include "core/Record.h"
#include "core/Trace.h"

namespace orb::system::debug {
class LogStyle;
}

namespace orb::system::frontEnds {

class LogFrontEnd : public core::Object {
    CORE_CLASS(LogFrontEnd)
public:
    // Remembers the trace output in force.
    LogFrontEnd();

    // Written through set_redirectTraces.
    bool redirectTraces = false;
    core::TraceOutput _standardTraceFunction;

    virtual void add(const core::Value& data) { (void)data; }
    virtual void warn(const core::Value& data) { (void)data; }
    virtual void error(const core::Value& data) { (void)data; }
    virtual void notice(const core::Value& data) { (void)data; }
    virtual void advanced(const core::Value& data, debug::LogStyle* style, bool fireOnce = false) {
        (void)data, (void)style, (void)fireOnce;
    }
    virtual void clear() {}
    // True makes processTraceData the trace output; false puts back the
    // output remembered at construction.
    virtual bool set_redirectTraces(bool redirect);
    // The data and the info record's "customParams" (when it has them) go to
    // advanced with the normal style.
    virtual void processTraceData(const core::Value& data, core::Record* info = nullptr);
};

}  // namespace orb::system::frontEnds
