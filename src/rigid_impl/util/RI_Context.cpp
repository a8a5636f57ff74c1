/*
 * Collects the drains of the free lists, runs them in registration order with the value pools last
 * by rank, and tracks the label of the operation under way.
 */
#include "rigid_impl/util/RI_Context.h"

#include <vector>

#include "rigid_impl/RI_ID.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::util {
namespace {

// A function-local static is built on first use, so pools can register during start-up from any
// source file.
std::vector<RI_Fn<void()>>& drains() {
    static std::vector<RI_Fn<void()>> list;
    return list;
}

// The public value pools' drains, by rank.
constexpr int32_t valuePoolRanks = 3;
RI_Fn<void()> valuePoolDrains[valuePoolRanks];

int32_t busyDepth = 0;
const char* busyWith = nullptr;

}  // namespace

void RI_Context::registerPool(RI_Fn<void()> drain) { drains().push_back(drain); }

std::size_t RI_Context::poolCount() noexcept { return drains().size(); }

// A rank outside 0 to 2 is ignored, and a second drain at one rank replaces the first.
void RI_Context::registerValuePool(RI_Fn<void()> drain, int32_t rank) {
    if (rank >= 0 && rank < valuePoolRanks) valuePoolDrains[rank] = drain;
}

void RI_Context::clearPools() {
    // Index loop: a drain may, in principle, make another pool register.
    auto& list = drains();
    for (std::size_t i = 0; i < list.size(); ++i) list[i]();
    for (const auto& drain : valuePoolDrains)
        if (drain) drain();
}

// Marks nest: each restores the label it found, so they must end in reverse order.
RI_Context::Busy::Busy(const char* what) noexcept : _previous(busyWith) {
    ++busyDepth;
    busyWith = what;
}

RI_Context::Busy::~Busy() {
    --busyDepth;
    busyWith = _previous;
}

const char* RI_Context::busy() noexcept { return busyDepth > 0 ? busyWith : nullptr; }

void RI_Context::reset() {
    clearPools();
    rigid_impl::RI_ID::ri_restart();
    RI_Flags::ri_forgetSharedValues();
}

}  // namespace rigid_impl::util
