#pragma once
// The one error type that the system raises for API misuse and the errors the
// engines report with a message of their own.

#include <exception>
#include <string>
#include <utility>

namespace core {

class Error : public std::exception {
public:
    explicit Error(std::string message) : _message(std::move(message)) {}
    const char* what() const noexcept override { return _message.c_str(); }
    const std::string& message() const noexcept { return _message; }

private:
    std::string _message;
};

}  // namespace core
