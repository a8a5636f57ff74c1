#include "peers/HeapCounter.h"

#include <cstddef>

#if defined(ZV_SANITIZED)

bool peers::heapCounting() noexcept { return false; }
int64_t peers::heapAllocations() noexcept { return 0; }

#else

namespace {
int64_t g_allocations = 0;  // the benchmark runs on one thread
}  // namespace

bool peers::heapCounting() noexcept { return true; }
int64_t peers::heapAllocations() noexcept { return g_allocations; }

// The C library's own allocator under our counting entry points. The shared
// peer libraries call malloc through the program's symbol table, so these
// definitions see their allocations too; operator new ends up here as well.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* p, std::size_t size) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
void __libc_free(void* p) noexcept;

void* malloc(std::size_t size) noexcept {
    ++g_allocations;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    ++g_allocations;
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    ++g_allocations;
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    ++g_allocations;
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    ++g_allocations;
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    ++g_allocations;
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
void free(void* p) noexcept { __libc_free(p); }
}

#endif
