#include "platform/backend/sdl/WindowManagerCheck.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <string>

namespace platform::system {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The X library is the one SDL already has loaded for its window; it is
// looked up rather than linked, so that the program needs no X library of
// its own to start on other window systems.
template <class F>
F* xFunction(void* library, const char* name) {
    return reinterpret_cast<F*>(::dlsym(library, name));
}

}  // namespace

bool windowManagerPresent(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return true;
    void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return true;
    auto* internAtom = xFunction<decltype(XInternAtom)>(library, "XInternAtom");
    auto* selectionOwner = xFunction<decltype(XGetSelectionOwner)>(library, "XGetSelectionOwner");
    auto* getProperty = xFunction<decltype(XGetWindowProperty)>(library, "XGetWindowProperty");
    auto* freeData = xFunction<decltype(XFree)>(library, "XFree");
    auto* defaultScreen = xFunction<decltype(XDefaultScreen)>(library, "XDefaultScreen");
    auto* rootWindow = xFunction<decltype(XRootWindow)>(library, "XRootWindow");
    bool present = true;
    if (internAtom && selectionOwner && getProperty && freeData && defaultScreen && rootWindow) {
        Display* display = info.info.x11.display;
        const int screen = defaultScreen(display);
        // A window manager that follows the older convention owns this
        // selection; one that follows the newer one names its window on the
        // root window. Asking never raises an X error.
        const std::string selection = "WM_S" + std::to_string(screen);
        const Atom selectionAtom = internAtom(display, selection.c_str(), False);
        const bool ownsSelection = selectionAtom != None && selectionOwner(display, selectionAtom) != None;
        bool namesItsWindow = false;
        const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        if (check != None) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (getProperty(display, rootWindow(display, screen), check, 0, 1, False, AnyPropertyType, &type, &format,
                            &items, &after, &data) == Success)
                namesItsWindow = type != None && items > 0;
            if (data) freeData(data);
        }
        present = ownsSelection || namesItsWindow;
    }
    ::dlclose(library);
    return present;
}

#else

bool windowManagerPresent(SDL_Window*) { return true; }

#endif

}  // namespace platform::system
