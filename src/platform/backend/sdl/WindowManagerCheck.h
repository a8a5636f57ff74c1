#pragma once
// Whether a window manager looks after the window: on an X server without
// one (a bare X server, a kiosk), nobody carries out a request for full
// screen. SDL then records the display's size as the window's while the
// window keeps its old size, and a frame laid out for the recorded size
// shows only a corner of itself. The backend asks here before it relies on
// the window manager, and sizes the window itself when there is none.

struct SDL_Window;

namespace platform::system {

// False only when the window is on an X server that shows no sign of a
// running window manager: no owner of the screen's WM_Sn selection, and no
// _NET_SUPPORTING_WM_CHECK on the root window naming a window that names
// itself there (a manager that has ended may leave the root's property
// behind, naming a window that is gone). True on other window systems and
// whenever the question cannot be asked.
bool windowManagerPresent(SDL_Window* window);

}  // namespace platform::system
