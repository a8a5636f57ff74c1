#include "platform/backend/sdl/WindowManagerCheck.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <string>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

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

// The X library's functions the check calls; usable when all were found.
struct XCalls {
    decltype(XInternAtom)* internAtom;
    decltype(XGetSelectionOwner)* selectionOwner;
    decltype(XGetWindowProperty)* getProperty;
    decltype(XFree)* freeData;
    decltype(XDefaultScreen)* defaultScreen;
    decltype(XRootWindow)* rootWindow;
    decltype(XSetErrorHandler)* setErrorHandler;
    decltype(XSync)* sync;

    explicit XCalls(void* library)
        : internAtom(xFunction<decltype(XInternAtom)>(library, "XInternAtom")),
          selectionOwner(xFunction<decltype(XGetSelectionOwner)>(library, "XGetSelectionOwner")),
          getProperty(xFunction<decltype(XGetWindowProperty)>(library, "XGetWindowProperty")),
          freeData(xFunction<decltype(XFree)>(library, "XFree")),
          defaultScreen(xFunction<decltype(XDefaultScreen)>(library, "XDefaultScreen")),
          rootWindow(xFunction<decltype(XRootWindow)>(library, "XRootWindow")),
          setErrorHandler(xFunction<decltype(XSetErrorHandler)>(library, "XSetErrorHandler")),
          sync(xFunction<decltype(XSync)>(library, "XSync")) {}

    bool usable() const {
        return internAtom && selectionOwner && getProperty && freeData && defaultScreen && rootWindow &&
               setErrorHandler && sync;
    }
};

// The X library reports an error through one handler for the whole
// process, with no room for a context of the caller's: the handler the
// check installs for the length of its own requests can only leave its
// finding here.
bool xErrorSeen = false;

int noteXError(Display*, XErrorEvent*) {
    xErrorSeen = true;
    return 0;
}

// The window that the window WINDOW names in its _NET_SUPPORTING_WM_CHECK
// property, or None when it names none. WINDOW may be gone: the caller
// catches the error that asking raises.
Window supportingWindow(const XCalls& x, Display* display, Window window, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (x.getProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && items > 0 && data)
        // A property of 32-bit items comes back as an array of longs.
        named = Window(reinterpret_cast<const unsigned long*>(data)[0]);
    if (data) x.freeData(data);
    return named;
}

// Whether the root window names a manager that still runs. A manager that
// ended without tidying up (stopped by a signal, crashed) leaves the
// property on the root window, which outlives it when the server keeps its
// state between clients; the window it names went with it. A running
// manager's window names itself in the same property. Asking a window that
// no longer exists raises an X error, whose default handler ends the
// program: the question is asked under a handler of our own.
bool managerNamesItsWindow(const XCalls& x, Display* display, Window root) {
    const Atom check = x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    const Window named = supportingWindow(x, display, root, check);
    if (named == None) return false;
    // Errors of requests made before ours go to the handler that was there.
    x.sync(display, False);
    xErrorSeen = false;
    auto* previous = x.setErrorHandler(noteXError);
    const Window namedByIt = supportingWindow(x, display, named, check);
    // An error comes in while the program waits for the answer; the sync
    // makes sure none is left to come to the handler restored below.
    x.sync(display, False);
    x.setErrorHandler(previous);
    return !xErrorSeen && namedByIt == named;
}

}  // namespace

bool windowManagerPresent(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return true;
    void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return true;
    const XCalls x(library);
    bool present = true;
    if (x.usable()) {
        Display* display = info.info.x11.display;
        const int screen = x.defaultScreen(display);
        // A window manager that follows the older convention owns this
        // selection; the server gives up a selection when its owner's
        // window or connection goes, so an owner is a running client.
        const std::string selection = "WM_S" + std::to_string(screen);
        const Atom selectionAtom = x.internAtom(display, selection.c_str(), False);
        const bool ownsSelection = selectionAtom != None && x.selectionOwner(display, selectionAtom) != None;
        present = ownsSelection || managerNamesItsWindow(x, display, x.rootWindow(display, screen));
    }
    ::dlclose(library);
    return present;
}

#else

bool windowManagerPresent(SDL_Window*) { return true; }

#endif

}  // namespace platform::system
