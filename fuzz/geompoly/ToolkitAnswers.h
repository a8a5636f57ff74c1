#pragma once
// How the polygon toolkit's fuzz target reads the toolkit's answers: the
// points of a ring, the pieces of a list (each checked to be a well-formed
// ring), a ring told on stderr, whether the toolkit said on the trace that
// it gave up part of a job, and how many lines it told.

#include <cstdio>
#include <utility>
#include <vector>

#include "../FuzzSupport.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid_impl/geom/RI_GeomVert.h"

namespace geompolyfuzz {

using Points = std::vector<std::pair<double, double>>;

// Set by the target's trace output when a line tells of work given up.
inline bool gaveUp = false;
// Counted by the target's trace output: every line the toolkit told.
inline int traceLines = 0;

inline Points pointsOf(const rigid_impl::geom::RI_GeomVert* start) {
    Points out;
    if (const rigid_impl::geom::RI_GeomVert* v = start) {
        do {
            out.emplace_back(v->x, v->y);
            v = v->next;
        } while (v != start);
    }
    return out;
}

// Each vertex's neighbours point back at it, and the walk comes back to
// its start.
inline void checkRing(const core::Ref<rigid::geom::GeomPoly>& p) {
    const auto* start = p->ri_inner->vertices;
    if (!start) return;
    const auto* v = start;
    for (int steps = 0;; ++steps) {
        if (!v->next || !v->prev || v->next->prev != v || v->prev->next != v) fuzzsupport::broken("a broken ring");
        v = v->next;
        if (v == start) return;
        if (steps > 1 << 20) fuzzsupport::broken("a ring that does not close");
    }
}

// Takes the pieces off the list, checking each ring, and answers them.
inline std::vector<core::Ref<rigid::geom::GeomPoly>> take(const core::Ref<rigid::geom::GeomPolyList>& list) {
    std::vector<core::Ref<rigid::geom::GeomPoly>> out;
    while (!list->empty()) {
        core::Ref<rigid::geom::GeomPoly> p = list->shift();
        checkRing(p);
        out.push_back(p);
    }
    return out;
}

inline void dispose(std::vector<core::Ref<rigid::geom::GeomPoly>>& pieces) {
    for (const auto& p : pieces) p->dispose();
    pieces.clear();
}

// A ring on stderr, to read a finding: every coordinate to the last digit.
inline void tellRing(const char* what, const Points& ring) {
    std::fprintf(stderr, "%s:", what);
    for (const auto& [x, y] : ring) std::fprintf(stderr, " (%.17g, %.17g)", x, y);
    std::fputc('\n', stderr);
}

}  // namespace geompolyfuzz
