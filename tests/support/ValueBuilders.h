#pragma once
// Short forms for building lists and records in tests.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/Record.h"

namespace testsupport {

inline core::Ref<core::Array> makeList(std::initializer_list<core::Value> items) {
    return core::make<core::Array>(std::vector<core::Value>(items));
}

inline core::Ref<core::Record> makeRecord(std::initializer_list<std::pair<std::string, core::Value>> fields) {
    auto r = core::make<core::Record>();
    for (const auto& f : fields) r->set(f.first, f.second);
    return r;
}

}  // namespace testsupport
