// The polygon toolkit on the large rings of bench/support/LargeRings.h (star,
// comb, hanging comb, turned comb), at 1,000, 10,000 and 100,000 vertices by
// default. Each row
// times one call: the simplicity test, each decomposition, a cut across the
// middle. Built with ZV_TOOLKIT_CGAL (the bench_polygon_toolkit_cgal target,
// made when Debian's libcgal-dev is installed), it also times the peer
// library's sweep-line simplicity test and its constrained Delaunay
// triangulation of the ring, the yardsticks of our simplicity test and of
// our decompositions.
//
// The rows run in rounds, each round one call of every row in turn, so that
// a slow spell of a shared machine falls on every row alike. Per row it
// prints the median time of a call over the rounds, the fastest and slowest,
// the median of the per-round ratios to the peer's row of the same ring
// (simplicity to its simplicity test, the rest to its triangulation), and
// the growth of the median from the size before.
//
//   bench_polygon_toolkit_cgal [--rounds R] [--sizes 1000,10000,100000]
//                              [--rows isSimple,simple,monotone,triangular,convex,cut]
//                              [--rings star,comb,hanging,turned]
// Run it on one core: taskset -c 3 bench_polygon_toolkit_cgal --rounds 7
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Record.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/Vec2.h"
#include "support/LargeRings.h"

#ifdef ZV_TOOLKIT_CGAL
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2_algorithms.h>
#endif

namespace {

using rigid::geom::GeomPoly;
using rigid::geom::GeomPolyList;
using rigid::geom::Vec2;
using Points = benchsupport::RingPoints;
using benchsupport::LargeRing;

constexpr LargeRing kRings[] = {LargeRing::star, LargeRing::comb, LargeRing::hangingComb, LargeRing::turnedComb};

core::Ref<GeomPoly> polygonOf(const Points& points) {
    auto array = core::make<core::Array>();
    for (const auto& [x, y] : points) array->push(Vec2::get(x, y));
    return core::make<GeomPoly>(core::Value(array));
}

void disposeAll(const core::Ref<GeomPolyList>& list) {
    while (!list->empty()) list->shift()->dispose();
}

struct Row {
    std::string ring;
    int size;
    std::string name;
    // The peer's row this row is measured against, or empty.
    std::string against;
    std::function<int()> call;  // answers what it made (pieces, or the answer)
    std::vector<double> seconds;
    int made = 0;
};

void addRow(std::vector<Row>& table, const std::string& ring, int size, const std::string& name,
            const std::string& against, std::function<int()> call) {
    Row row;
    row.ring = ring;
    row.size = size;
    row.name = name;
    row.against = against;
    row.call = std::move(call);
    table.push_back(std::move(row));
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) out.push_back(part);
    return out;
}

bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 7;
    std::vector<int> sizes{1000, 10000, 100000};
    std::vector<std::string> rows{"isSimple", "simple", "monotone", "triangular", "convex", "cut"};
    std::vector<std::string> rings{"star", "comb", "turned"};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--rounds") {
            rounds = std::max(1, std::atoi(value.c_str()));
        } else if (flag == "--sizes") {
            sizes.clear();
            for (const std::string& s : split(value)) sizes.push_back(std::atoi(s.c_str()));
        } else if (flag == "--rows") {
            rows = split(value);
        } else if (flag == "--rings") {
            rings = split(value);
        } else {
            std::fprintf(stderr, "unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    std::vector<Row> table;
    std::vector<core::Ref<GeomPoly>> keep;
    auto out = core::make<GeomPolyList>();
    for (const std::string& ring : rings) {
        const LargeRing* shape = nullptr;
        for (const LargeRing& r : kRings)
            if (ring == benchsupport::largeRingName(r)) shape = &r;
        if (!shape) {
            std::fprintf(stderr, "unknown ring %s\n", ring.c_str());
            return 2;
        }
        for (const int n : sizes) {
            const Points points = benchsupport::largeRing(*shape, n);
            auto p = polygonOf(points);
            keep.push_back(p);
            auto pieces = [out](core::Ref<GeomPolyList> got) {
                const int count = got->get_length();
                disposeAll(out);
                return count;
            };
#ifdef ZV_TOOLKIT_CGAL
            using K = CGAL::Exact_predicates_inexact_constructions_kernel;
            std::vector<K::Point_2> peerPoints;
            for (const auto& [x, y] : points) peerPoints.emplace_back(x, y);
            addRow(table, ring, n, "peer is_simple_2", "", [peerPoints] {
                return static_cast<int>(CGAL::is_simple_2(peerPoints.begin(), peerPoints.end(), K()));
            });
            addRow(table, ring, n, "peer constrained Delaunay", "", [peerPoints] {
                CGAL::Constrained_Delaunay_triangulation_2<K> cdt;
                cdt.insert_constraint(peerPoints.begin(), peerPoints.end(), true);
                return static_cast<int>(cdt.number_of_faces());
            });
            const std::string simpleAgainst = "peer is_simple_2";
            const std::string piecesAgainst = "peer constrained Delaunay";
#else
            const std::string simpleAgainst;
            const std::string piecesAgainst;
#endif
            if (has(rows, "isSimple"))
                addRow(table, ring, n, "isSimple", simpleAgainst, [p] { return static_cast<int>(p->isSimple()); });
            if (has(rows, "simple"))
                addRow(table, ring, n, "simpleDecomposition", piecesAgainst,
                       [p, out, pieces] { return pieces(p->simpleDecomposition(out)); });
            if (has(rows, "monotone"))
                addRow(table, ring, n, "monotoneDecomposition", piecesAgainst,
                       [p, out, pieces] { return pieces(p->monotoneDecomposition(out)); });
            if (has(rows, "triangular"))
                addRow(table, ring, n, "triangularDecomposition", piecesAgainst,
                       [p, out, pieces] { return pieces(p->triangularDecomposition(false, out)); });
            if (has(rows, "convex"))
                addRow(table, ring, n, "convexDecomposition", piecesAgainst,
                       [p, out, pieces] { return pieces(p->convexDecomposition(false, out)); });
            if (has(rows, "cut")) {
                // A line through the ring's middle, a little off every vertex.
                double cx = 0, cy = 0;
                for (const auto& [x, y] : points) {
                    cx += x;
                    cy += y;
                }
                cx /= static_cast<double>(points.size());
                cy /= static_cast<double>(points.size());
                addRow(table, ring, n, "cut", piecesAgainst, [p, out, pieces, cx, cy] {
                    return pieces(p->cut(Vec2::weak(cx + 0.3125, cy - 1e6), Vec2::weak(cx - 0.3125, cy + 1e6), false,
                                         false, out));
                });
            }
        }
    }
    // A call of each row before the timed rounds: pools and scratch warm.
    for (Row& row : table) row.made = row.call();
    for (int r = 0; r < rounds; ++r) {
        for (Row& row : table) {
            const auto start = std::chrono::steady_clock::now();
            row.made = row.call();
            const auto stop = std::chrono::steady_clock::now();
            row.seconds.push_back(std::chrono::duration<double>(stop - start).count());
        }
    }
    std::printf("%-7s %7s  %-26s %11s %11s %11s  %6s  %9s  %s\n", "ring", "n", "row", "median s", "fastest", "slowest",
                "made", "vs peer", "growth from n/10");
    for (const Row& row : table) {
        std::string ratio = "";
        for (const Row& peer : table) {
            if (row.against.empty() || peer.ring != row.ring || peer.size != row.size || peer.name != row.against)
                continue;
            std::vector<double> per;
            for (std::size_t k = 0; k < row.seconds.size(); ++k) per.push_back(row.seconds[k] / peer.seconds[k]);
            std::vector<double> sorted = per;
            std::sort(sorted.begin(), sorted.end());
            char text[96];
            std::snprintf(text, sizeof text, "%.2fx (%.2f..%.2f)", median(per), sorted.front(), sorted.back());
            ratio = text;
        }
        std::string growth = "";
        for (const Row& smaller : table)
            if (smaller.ring == row.ring && smaller.name == row.name && smaller.size * 10 == row.size) {
                char text[32];
                std::snprintf(text, sizeof text, "%.1fx", median(row.seconds) / median(smaller.seconds));
                growth = text;
            }
        const auto [least, most] = std::minmax_element(row.seconds.begin(), row.seconds.end());
        std::printf("%-7s %7d  %-26s %11.6f %11.6f %11.6f  %6d  %-22s  %s\n", row.ring.c_str(), row.size,
                    row.name.c_str(), median(row.seconds), *least, *most, row.made, ratio.c_str(), growth.c_str());
    }
    return 0;
}
