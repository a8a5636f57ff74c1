#pragma once
// The error a call raises when its arguments do not fit the callee, with a
// numeric code beside the message so a caller can tell the kinds apart
// without parsing the text; and functions that take a fixed number of
// arguments and raise it when given another.

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "core/Error.h"
#include "core/Record.h"

namespace core {

class ArgumentError : public Error {
public:
    // A callee was given a number of arguments it does not take. The message
    // carries the code, then the expected count, then the given count, so the
    // expected count is the first number after the code.
    static constexpr int32_t WRONG_ARGUMENT_COUNT = 1063;

    ArgumentError(int32_t errorID, std::string message) : Error(std::move(message)), _errorID(errorID) {}
    int32_t errorID() const noexcept { return _errorID; }

private:
    int32_t _errorID;
};

// A function value that takes exactly `parameterCount` arguments: a call with
// another number raises ArgumentError (WRONG_ARGUMENT_COUNT) without running
// the body.
inline Ref<Function> functionTaking(int32_t parameterCount, Function::Body body) {
    return make<Function>([parameterCount, body = std::move(body)](std::span<const Value> args) {
        if (args.size() != static_cast<size_t>(parameterCount))
            throw ArgumentError(ArgumentError::WRONG_ARGUMENT_COUNT,
                                "Error " + std::to_string(ArgumentError::WRONG_ARGUMENT_COUNT) +
                                    ": wrong number of arguments: expected " + std::to_string(parameterCount) +
                                    ", given " + std::to_string(args.size()));
        return body(args);
    });
}

}  // namespace core
