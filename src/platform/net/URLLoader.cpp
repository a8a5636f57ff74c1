#include "platform/net/URLLoader.h"

#include "core/Error.h"
#include "platform/net/HttpTransfers.h"
#include "platform/system/Application.h"

namespace platform::net {

CORE_DEFINE_CLASS(URLLoader, "platform.net.URLLoader", events::EventDispatcher, [](core::ClassInfo& c) {
    c.accessor("data", &URLLoader::get_data);
    c.function("close", &URLLoader::close);
})

namespace {
void runNetworkFrameHook(void*, int32_t nowMs) { URLLoader::onFrame(nowMs); }
constexpr system::FrameHook kNetworkFrameHook{runNetworkFrameHook, nullptr};
}  // namespace

void URLLoader::load(const core::Ref<URLRequest>& request) {
    if (!request) throw core::Error("URLLoader.load: give a URLRequest, not null");
    close();
    _data.clear();
    // The application drops every frame hook when it shuts down; adding ours
    // (again: a hook is kept once) on each load keeps events coming in the
    // next session.
    system::Application::addFrameHook(kNetworkFrameHook);
    HttpTransfers::instance().start(*this, request->url);
}

void URLLoader::close() {
    ++_loadSerial;
    HttpTransfers::instance().cancel(*this);
}

void URLLoader::onFrame(int32_t) { HttpTransfers::instance().runFrame(); }

}  // namespace platform::net
