#pragma once
// Checks for calls that must raise core::Error with a telling message.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/Error.h"

namespace testsupport {

// Runs `call` and expects a core::Error whose message holds every fragment.
template <class Call>
void expectErrorWith(Call&& call, std::initializer_list<std::string_view> fragments) {
    try {
        call();
        ADD_FAILURE() << "no error raised";
    } catch (const core::Error& e) {
        std::string message = e.what();
        for (std::string_view fragment : fragments)
            EXPECT_NE(message.find(fragment), std::string::npos) << "\"" << fragment << "\" not in: " << message;
    }
}

}  // namespace testsupport
