#pragma once
// A named save slot over one shared object of the platform's local store.
//
// After bind, `data` is the shared object's own record: fields written to it
// are what the next flush writes. A flush reports its outcome as a result
// code, to its caller (true only for SUCCESS) and to an optional completion
// function, before it returns: a write that is pending or failed is never
// reported as saved.

#include <cstdint>
#include <string>

#include "core/ClassInfo.h"
#include "core/Record.h"
#include "orb/util/FunctionValue.h"
#include "platform/net/SharedObject.h"

namespace orb::util {

class OrbSave : public core::Object {
    CORE_CLASS(OrbSave)
public:
    using Completion = FunctionValue<void(bool)>;

    static constexpr int32_t SUCCESS = 0;
    static constexpr int32_t PENDING = 1;
    static constexpr int32_t ERROR = 2;

    // Starts unbound.
    OrbSave();

    core::Ref<core::Record> data;
    std::string name;
    core::Ref<platform::net::SharedObject> _sharedObject;
    Completion _onComplete;
    bool _closeRequested = false;

    // Unbinds: the slot forgets its shared object, name, data and completion.
    virtual void destroy();
    // Drops any earlier binding, then binds to the named shared object; false
    // (and unbound) when the store refuses the name.
    virtual bool bind(const std::string& name);
    // flush, then unbind once the flush has completed (whatever its outcome).
    virtual bool close(int32_t minFileSize = 0, Completion onComplete = nullptr);
    // Writes the data: true only when it was written. An unbound slot returns
    // false and calls nothing.
    virtual bool flush(int32_t minFileSize = 0, Completion onComplete = nullptr);
    // Deletes the stored data; the slot stays bound. False when unbound.
    virtual bool erase();
    // Reports a flush outcome to the completion function; true for SUCCESS.
    virtual bool onDone(int32_t result);
    virtual bool checkBinding() const { return _sharedObject != nullptr; }
};

}  // namespace orb::util
