#pragma once
// Holds back what the system libraries SDL loads print on their own while a
// device is being opened, so that a machine without a display or a sound
// card hears about it once, from us, in words that say what to do.
//
// Without a display, SDL's probe of the Wayland client library prints
// "XDG_RUNTIME_DIR is invalid or not set"; without a sound card, the ALSA
// library prints eight lines of configuration errors. Both libraries let a
// program replace the function that prints their messages. While a
// LibraryMessages object lives, their messages are collected instead of
// printed; `finish` then prints them as the library would have when the
// device opened after all (nothing is hidden from a run that works), and
// drops them when it did not (the caller reports the failure itself). After
// that, the libraries print as they always do.
//
// A library that is not installed has nothing to say and is left alone. One
// object at a time, on the thread that opens the device.

#include <string>

namespace platform::system {

class LibraryMessages {
public:
    enum class Library { Wayland, Alsa };

    explicit LibraryMessages(Library library);
    // Forwards what was collected when `finish` was not called.
    ~LibraryMessages();
    LibraryMessages(const LibraryMessages&) = delete;
    LibraryMessages& operator=(const LibraryMessages&) = delete;

    // Prints the collected messages to stderr when the device opened, drops
    // them when it did not.
    void finish(bool opened);

    // What was collected so far (tests).
    static const std::string& collected();

private:
    Library _library;
    bool _finished = false;
};

}  // namespace platform::system
