#pragma once
// Runs an expression once at start-up, from the source file that uses it
// (class registrations of the generic families, free-list registrations).

#define RI_CONCAT_INNER_(a, b) a##b
#define RI_CONCAT_(a, b) RI_CONCAT_INNER_(a, b)

#define RI_AT_STARTUP(expr)                                                                   \
    namespace {                                                                               \
    [[maybe_unused]] const bool RI_CONCAT_(riAtStartup_, __COUNTER__) = ((void)(expr), true); \
    }
