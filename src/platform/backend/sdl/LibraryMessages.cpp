#include "platform/backend/sdl/LibraryMessages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

namespace platform::system {

namespace {

// The libraries' own types for their message functions, spelled out here
// so that no header of theirs is needed to build.
using WaylandLogFunction = void (*)(const char* format, va_list arguments);
using WaylandSetLogHandler = void (*)(WaylandLogFunction handler);
using AlsaErrorFunction = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                   ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorFunction handler);

std::string& collectedText() {
    static std::string text;
    return text;
}

// A library that keeps talking is not allowed to fill the memory.
constexpr size_t kMaxCollectedBytes = 64 * 1024;

void append(const char* format, va_list arguments) {
    char line[1024];
    std::vsnprintf(line, sizeof line, format, arguments);
    if (collectedText().size() < kMaxCollectedBytes) collectedText() += line;
}

void collectWayland(const char* format, va_list arguments) { append(format, arguments); }

// What the Wayland library does without a handler of ours.
void printWayland(const char* format, va_list arguments) { std::vfprintf(stderr, format, arguments); }

// In the form the ALSA library prints its own messages in.
void collectAlsa(const char* file, int line, const char* function, int, const char* format, ...) {
    char where[512];
    std::snprintf(where, sizeof where, "ALSA lib %s:%d:(%s) ", file ? file : "?", line, function ? function : "?");
    if (collectedText().size() < kMaxCollectedBytes) collectedText() += where;
    va_list arguments;
    va_start(arguments, format);
    append(format, arguments);
    va_end(arguments);
    if (collectedText().size() < kMaxCollectedBytes) collectedText() += "\n";
}

// The library SDL loads for the device, loaded here first so that the
// handler is in place before SDL's first call; the handle is kept for the
// whole run, since the library keeps a pointer to our function.
void* symbol(const char* library, const char* name) {
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    return handle ? ::dlsym(handle, name) : nullptr;
}

WaylandSetLogHandler waylandSetter() {
    static const auto setter =
        reinterpret_cast<WaylandSetLogHandler>(symbol("libwayland-client.so.0", "wl_log_set_handler_client"));
    return setter;
}

AlsaSetErrorHandler alsaSetter() {
    static const auto setter =
        reinterpret_cast<AlsaSetErrorHandler>(symbol("libasound.so.2", "snd_lib_error_set_handler"));
    return setter;
}

}  // namespace

LibraryMessages::LibraryMessages(Library library) : _library(library) {
    collectedText().clear();
    if (_library == Library::Wayland) {
        if (WaylandSetLogHandler set = waylandSetter()) set(&collectWayland);
    } else if (AlsaSetErrorHandler set = alsaSetter()) {
        set(&collectAlsa);
    }
}

LibraryMessages::~LibraryMessages() {
    if (!_finished) finish(true);
}

void LibraryMessages::finish(bool opened) {
    if (_finished) return;
    _finished = true;
    // Back to the libraries' usual printing before anything else is said.
    if (_library == Library::Wayland) {
        if (WaylandSetLogHandler set = waylandSetter()) set(&printWayland);
    } else if (AlsaSetErrorHandler set = alsaSetter()) {
        set(nullptr);
    }
    if (opened && !collectedText().empty()) std::fputs(collectedText().c_str(), stderr);
}

const std::string& LibraryMessages::collected() { return collectedText(); }

}  // namespace platform::system
