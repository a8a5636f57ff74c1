#pragma once
// Counts one level of nesting for as long as it lives, so a reader's depth
// count stays right whichever way a nested read leaves (a return or an error).
// The readers compare the count with their cap right after making a guard.

namespace platform::format {

class NestingGuard {
public:
    explicit NestingGuard(int& depth) noexcept : _depth(depth) { ++_depth; }
    ~NestingGuard() { --_depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& _depth;
};

}  // namespace platform::format
