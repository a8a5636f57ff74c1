/*
 * Binds one named shared object at a time and writes it out, reporting through an optional
 * completion function. A successful bind comes before flush, close or erase; flush hands its
 * outcome to onDone, which calls the completion and then drops the binding if close asked for it.
 */
#include "orb/util/OrbSave.h"

#include "core/Error.h"

namespace orb::util {

OrbSave::OrbSave() { destroy(); }

void OrbSave::destroy() {
    _sharedObject = nullptr;
    name.clear();
    data = nullptr;
    _onComplete = nullptr;
    _closeRequested = false;
}

bool OrbSave::bind(const std::string& newName) {
    // Drops an earlier binding, its completion and a close request, so none of them carries over.
    destroy();
    name = newName;
    try {
        _sharedObject = platform::net::SharedObject::getLocal(newName);
    } catch (const core::Error&) {
        destroy();
        return false;
    }
    if (!_sharedObject) {
        destroy();
        return false;
    }
    data = _sharedObject->get_data();
    return true;
}

bool OrbSave::close(int32_t minFileSize, Completion onComplete) {
    // Set first, because flush reaches onDone before it returns.
    _closeRequested = true;
    return flush(minFileSize, std::move(onComplete));
}

bool OrbSave::flush(int32_t minFileSize, Completion onComplete) {
    if (!checkBinding()) return false;
    _onComplete = std::move(onComplete);
    platform::net::SharedObjectFlushStatus status;
    try {
        status = _sharedObject->flush(minFileSize);
    } catch (const core::Error&) {
        return onDone(ERROR);
    }
    // A pending write gives false to the completion and the caller, just as an error does.
    return onDone(status == platform::net::SharedObjectFlushStatus::FLUSHED ? SUCCESS : PENDING);
}

bool OrbSave::erase() {
    if (!checkBinding()) return false;
    _sharedObject->clear();
    return true;
}

bool OrbSave::onDone(int32_t result) {
    bool saved = result == SUCCESS;
    // The completion function may bind, close or flush this slot again.
    Completion onComplete = _onComplete;
    if (onComplete) onComplete(saved);
    // Read after the completion has run: a bind made there clears the request, so the new binding
    // is kept.
    if (_closeRequested) destroy();
    return saved;
}

CORE_DEFINE_CLASS(OrbSave, "orb.util.OrbSave", core::Object, [](core::ClassInfo& c) {
    c.field("data", &OrbSave::data);
    c.field("name", &OrbSave::name);
    c.field("_closeRequested", &OrbSave::_closeRequested);
    c.function("destroy", &OrbSave::destroy);
    c.function("bind", &OrbSave::bind);
    c.function("erase", &OrbSave::erase);
    c.function("onDone", &OrbSave::onDone);
    c.function("checkBinding", &OrbSave::checkBinding);
    // Called by name, flush and close take just the size, 0 when missing, and pass no completion.
    c.method("flush", [](core::Object& o, std::span<const core::Value> a) {
        return core::Value(static_cast<OrbSave&>(o).flush(a.empty() ? 0 : a[0].asInt()));
    });
    c.method("close", [](core::Object& o, std::span<const core::Value> a) {
        return core::Value(static_cast<OrbSave&>(o).close(a.empty() ? 0 : a[0].asInt()));
    });
})

}  // namespace orb::util
