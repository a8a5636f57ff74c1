#pragma once
#include <exception>

namespace core {

template <class F>
bool guarded(std::string_view where, F&& f) noexcept {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        try {
            trace(std::string("error in ") + std::string(where) + ": " + e.what());
        } catch (...) {
        }
    } catch (...) {
        try {
            trace(std::string("error in ") + std::string(where) + ": unknown error");
        } catch (...) {
        }
    }
    return false;
}

}  // namespace core
