#include "utilities/DataHandler.h"

#include <exception>

#include "core/Record.h"
#include "core/Trace.h"
#include "platform/net/SharedObject.h"

namespace utilities {

core::Ref<platform::net::SharedObject> DataHandler::so;

bool DataHandler::save(const std::string& name, const core::Value& value) {
    so = platform::net::SharedObject::getLocal(name);
    so->get_data()->set("data", value);
    platform::net::SharedObjectFlushStatus status;
    try {
        status = so->flush(0);
    } catch (const std::exception& e) {
        core::trace("couldnt write...");
        core::trace(e.what());
        return false;
    }
    if (status == platform::net::SharedObjectFlushStatus::PENDING) core::trace("requesting permission to save");
    return true;
}

core::Value DataHandler::load(const std::string& name) {
    so = platform::net::SharedObject::getLocal(name);
    return so->get_data()->get("data");
}

std::string DataHandler::keepAside(const std::string& name) {
    try {
        so = platform::net::SharedObject::getLocal(name);
        return so->keepFileAside();
    } catch (const std::exception& e) {
        return std::string("the file could not be kept aside (") + e.what() + ") and may be overwritten";
    }
}

}  // namespace utilities
