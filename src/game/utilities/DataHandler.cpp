#include "utilities/DataHandler.h"

#include <exception>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/Record.h"
#include "core/Trace.h"
#include "platform/net/SharedObject.h"

namespace utilities {

core::Ref<platform::net::SharedObject> DataHandler::so;

namespace {

// The file a slot is written to, for a trace line; the store may know none.
std::string slotFile(const std::string& name) {
    try {
        return platform::net::SharedObject::filePath(name);
    } catch (const std::exception& e) {
        return std::string("no file: ") + e.what();
    }
}

}  // namespace

bool DataHandler::save(const std::string& name, const core::Value& value) {
    so = platform::net::SharedObject::getLocal(name);
    so->get_data()->set("data", value);
    try {
        // The store has no quota to ask the player about: it answers flushed
        // or raises, never pending.
        so->flush(0);
    } catch (const std::exception& e) {
        core::trace("couldnt write... the saved slot \"" + name + "\" (" + slotFile(name) + "): " + e.what());
        return false;
    }
    return true;
}

void DataHandler::readyToSave(const std::string& name, const core::Value& value) {
    try {
        so = platform::net::SharedObject::getLocal(name);
        // Room for the value's field, which a slot never saved lacks.
        const core::Ref<core::Record>& data = so->get_data();
        if (!data->has("data")) data->reserve(data->size() + 1);
        so->readyToFlush(
            core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{{"data", value}}));
    } catch (const std::exception&) {
        // Left for the save, which meets the same and reports it.
    }
}

core::Value DataHandler::load(const std::string& name) {
    so = platform::net::SharedObject::getLocal(name);
    return so->get_data()->get("data");
}

std::string DataHandler::keepAside(const std::string& name) {
    return keepFileAside(name, platform::net::SharedObject::Aside::Unusable);
}

std::string DataHandler::keepWholeAside(const std::string& name) {
    return keepFileAside(name, platform::net::SharedObject::Aside::Whole);
}

std::string DataHandler::keepFileAside(const std::string& name, platform::net::SharedObject::Aside why) {
    try {
        so = platform::net::SharedObject::getLocal(name);
        return so->keepFileAside(why);
    } catch (const std::exception& e) {
        // No slot of this name can be opened, so none is written either.
        return std::string("the file could not be kept aside (") + e.what() + ")";
    }
}

}  // namespace utilities
