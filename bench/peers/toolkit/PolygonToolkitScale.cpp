// The polygon toolkit on large rings, beside the peer library. The rings:
// those of bench/support/LargeRings.h (star, comb, hanging, turned) and the
// kinds of tests/support/physics/ToolkitRingKinds.h: the engine's own
// marching squares outlines of a rough field and of terrain (their lakes
// joined to the shore through zero-width slits), a maze straight and turned
// half a radian, a double spiral, a random star and a random polygon, a
// circle and one with a vertex a hair outside its neighbours' edge, a square
// of lakes reached through slits, a rectangle of holes joined at pinch
// points and one of holes reached through twin slits, points on a line with
// an apex above them, a ring back and forth along a line, and a row of
// strips each hanging 63 teeth whose tips come down to its bottom edge one
// nearer than the last, and a circle gone round twice, its two laps
// crossing about n / 20 times.
// Each ring at its own sizes: most at 10,000 and 100,000 vertices, the
// circle also at 1,000,000; the lakes at 400, 475 and 4,000 lakes; the ring
// on a line with an apex, slow to split today, at 250 to 1,000; and
// without the peer (whose triangulation takes seconds to a minute there)
// the random polygon's cut at 1,000,000 and the ring back and forth at
// 10,000. Each row times one call: the
// simplicity test, each decomposition, a cut along a line through the
// ring's middle. Built with ZV_TOOLKIT_CGAL (the bench_polygon_toolkit_cgal
// target, made when Debian's libcgal-dev is installed), it also times the
// peer library's sweep-line simplicity test and its constrained Delaunay
// triangulation of the ring, the yardsticks of our simplicity test and of
// our decompositions.
//
// The rows run in rounds, each round one call of every row in turn, so that
// a slow spell of a shared machine falls on every row alike. Per row it
// prints the median time of a call over the rounds, the fastest and slowest,
// the median of the per-round ratios to the peer's row of the same ring
// (simplicity to its simplicity test, the rest to its triangulation), and
// the growth of the median from the ring's size nearest a tenth of the
// row's.
//
// Then, unless --judge 0, the verdict of tests/support/physics/
// ToolkitPieceJudge.h on what each decomposition and cut gives: the share of
// the ring's area the pieces miss, the pieces thinner than the ring's merge
// distance (and the thinnest, in merge distances), pieces not simple, wound
// the wrong way or not of the kind asked, and cut pieces on both sides of
// the line. A ring that is not simple (its edges touch: the outlines' and
// the lakes' slits, the holes' pinches and twin slits, the rings on a line)
// is marked so: the swept decompositions promise nothing for it, the simple
// decomposition all it encloses. What a call says on the trace is printed
// below its verdict.
//
//   bench_polygon_toolkit_cgal [--rounds R] [--sizes 10000,100000] [--judge 0|1]
//                              [--rows isSimple,simple,monotone,triangular,convex,cut,
//                                      simple+triangular,simple+convex]
//                              [--rings star,comb,hanging,turned,rough,terrain,maze,
//                                       turned-maze,spiral,random-star,random,circle,
//                                       hair,lakes,pinched,twin-slit,collinear,
//                                       back-and-forth,cascade,two-laps]
// --sizes replaces every named ring's own sizes (the lakes': lake counts).
// Run it on one core: taskset -c 3 bench_polygon_toolkit_cgal --rounds 7
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Record.h"
#include "core/Trace.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/Vec2.h"
#include "support/LargeRings.h"
#include "support/physics/ToolkitPieceJudge.h"
#include "support/physics/ToolkitRingKinds.h"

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

// A kind of ring: how to make it at a size, the sizes it is timed at, and a
// further size for some rows only, timed without the peer (whose
// triangulation takes seconds to minutes there).
struct Kind {
    std::string name;
    std::function<Points(int)> make;
    std::vector<int> sizes;
    int further = 0;
    std::vector<std::string> furtherRows;
    // Whether its edges meet only at their shared ends.
    bool simple = true;
    // Whether the peer is timed beside it (its triangulation refuses
    // constraints that cross).
    bool peer = true;
};

std::vector<Kind> kinds() {
    std::vector<Kind> out;
    // A kind whose edges meet only at their shared ends, or one whose edges
    // touch.
    auto simple = [&out](std::string name, std::vector<int> sizes, std::function<Points(int)> make) {
        Kind kind;
        kind.name = std::move(name);
        kind.make = std::move(make);
        kind.sizes = std::move(sizes);
        out.push_back(std::move(kind));
    };
    auto touching = [&](std::string name, std::vector<int> sizes, std::function<Points(int)> make) {
        simple(std::move(name), std::move(sizes), std::move(make));
        out.back().simple = false;
    };
    for (LargeRing r : {LargeRing::star, LargeRing::comb, LargeRing::hangingComb, LargeRing::turnedComb})
        simple(benchsupport::largeRingName(r), {1000, 10000, 100000},
               [r](int n) { return benchsupport::largeRing(r, n); });
    const std::vector<int> usual{10000, 100000};
    touching("rough", usual, [](int n) { return ringkinds::roughOutline(n); });
    touching("terrain", usual, [](int n) { return ringkinds::terrainOutline(n); });
    simple("maze", usual, [](int n) { return ringkinds::maze(n); });
    simple("turned-maze", usual, [](int n) { return ringkinds::maze(n, 0.5); });
    simple("spiral", usual, [](int n) { return ringkinds::doubleSpiral(n); });
    simple("random-star", usual, [](int n) { return ringkinds::randomStar(n); });
    simple("random", usual, [](int n) { return ringkinds::randomPolygon(n); });
    out.back().further = 1000000;
    out.back().furtherRows = {"cut"};
    simple("circle", {10000, 100000, 1000000}, [](int n) { return ringkinds::circle(n); });
    simple("hair", usual, [](int n) { return ringkinds::circleWithHair(n); });
    touching("lakes", {400, 475, 4000}, [](int n) { return ringkinds::lakes(n); });
    touching("pinched", usual, [](int n) { return ringkinds::pinchedHoles(n); });
    touching("twin-slit", usual, [](int n) { return ringkinds::twinSlitHoles(n); });
    touching("collinear", {250, 500, 1000}, [](int n) { return ringkinds::collinearWithApex(n); });
    simple("cascade", usual, [](int n) { return ringkinds::cascade(std::max(1, (n - 4) / (1 + 3 * 63)), 63); });
    touching("back-and-forth", {1000}, [](int n) { return ringkinds::backAndForth(n); });
    out.back().further = 10000;
    out.back().furtherRows = {"isSimple", "simple", "monotone", "triangular", "convex", "cut"};
    // Twice round a circle whose radius waves half a period more than n / 40
    // times a lap: the second lap's wave is the first's turned over, so the
    // laps cross about n / 20 times, where the wave is naught. No peer.
    touching("two-laps", {1000, 10000, 100000}, [](int n) {
        Points ring;
        const double waves = n / 40 + 0.5;
        for (int i = 0; i < n; ++i) {
            const double a = 4 * std::numbers::pi * (i + 0.37) / n;
            const double r = 1000 * (1 + 0.2 * std::sin(waves * a));
            ring.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        return ring;
    });
    out.back().peer = false;
    return out;
}

core::Ref<GeomPoly> polygonOf(const Points& points) {
    auto array = core::make<core::Array>();
    for (const auto& [x, y] : points) array->push(Vec2::get(x, y));
    return core::make<GeomPoly>(core::Value(array));
}

void disposeAll(const core::Ref<GeomPolyList>& list) {
    while (!list->empty()) list->shift()->dispose();
}

// The pieces of a list as point lists; the list is emptied.
std::vector<Points> takePieces(const core::Ref<GeomPolyList>& list) {
    std::vector<Points> out;
    while (!list->empty()) {
        auto p = list->shift();
        Points points;
        for (auto it = p->iterator(); it->hasNext();) {
            auto v = it->next();
            points.emplace_back(v->get_x(), v->get_y());
        }
        out.push_back(std::move(points));
        p->dispose();
    }
    return out;
}

struct Row {
    std::string ring;
    int vertices;
    std::string name;
    // The peer's row this row is measured against, or empty.
    std::string against;
    std::function<int()> call;  // answers what it made (pieces, or the answer)
    // The verdict on what the call makes, for the rows that make pieces.
    std::function<piecejudge::Verdict()> judge;
    bool simpleRing = true;
    std::vector<double> seconds;
    int made = 0;
};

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

// The rows of one ring at one size.
void addRows(std::vector<Row>& table, const Kind& kind, const Points& points, const std::vector<std::string>& rows,
             bool peer) {
    const int n = static_cast<int>(points.size());
    auto p = polygonOf(points);
    auto out = core::make<GeomPolyList>();
    auto add = [&](const std::string& name, const std::string& against, std::function<int()> call,
                   std::function<piecejudge::Verdict()> judge = nullptr) {
        Row row;
        row.ring = kind.name;
        row.vertices = n;
        row.name = name;
        row.against = against;
        row.call = std::move(call);
        row.judge = std::move(judge);
        row.simpleRing = kind.simple;
        table.push_back(std::move(row));
    };
    auto pieces = [out](core::Ref<GeomPolyList> got) {
        const int count = got->get_length();
        disposeAll(out);
        return count;
    };
#ifdef ZV_TOOLKIT_CGAL
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    std::vector<K::Point_2> peerPoints;
    for (const auto& [x, y] : points) peerPoints.emplace_back(x, y);
    if (!peer) peerPoints.clear();
    const std::string simpleAgainst = peer ? "peer is_simple_2" : "";
    const std::string piecesAgainst = peer ? "peer constrained Delaunay" : "";
    if (peer && has(rows, "isSimple"))
        add(simpleAgainst, "",
            [peerPoints] { return static_cast<int>(CGAL::is_simple_2(peerPoints.begin(), peerPoints.end(), K())); });
    if (peer)
        add(piecesAgainst, "", [peerPoints] {
            CGAL::Constrained_Delaunay_triangulation_2<K> cdt;
            cdt.insert_constraint(peerPoints.begin(), peerPoints.end(), true);
            return static_cast<int>(cdt.number_of_faces());
        });
#else
    (void)peer;
    const std::string simpleAgainst;
    const std::string piecesAgainst;
#endif
    // A decomposition's row, and its verdict.
    auto decomposition = [&](const std::string& name, piecejudge::Kind shape,
                             std::function<core::Ref<GeomPolyList>(GeomPoly&, const core::Ref<GeomPolyList>&)> split) {
        add(
            name, piecesAgainst, [p, out, pieces, split] { return pieces(split(*p, out)); },
            [p, out, points, shape, split] {
                return piecejudge::judgeDecomposition(points, takePieces(split(*p, out)), shape);
            });
    };
    using piecejudge::Kind;
    if (has(rows, "isSimple")) add("isSimple", simpleAgainst, [p] { return static_cast<int>(p->isSimple()); });
    if (has(rows, "simple"))
        decomposition("simpleDecomposition", Kind::simple,
                      [](GeomPoly& q, const core::Ref<GeomPolyList>& o) { return q.simpleDecomposition(o); });
    if (has(rows, "monotone"))
        decomposition("monotoneDecomposition", Kind::monotone,
                      [](GeomPoly& q, const core::Ref<GeomPolyList>& o) { return q.monotoneDecomposition(o); });
    if (has(rows, "triangular"))
        decomposition("triangularDecomposition", Kind::triangle, [](GeomPoly& q, const core::Ref<GeomPolyList>& o) {
            return q.triangularDecomposition(false, o);
        });
    if (has(rows, "convex"))
        decomposition("convexDecomposition", Kind::convex,
                      [](GeomPoly& q, const core::Ref<GeomPolyList>& o) { return q.convexDecomposition(false, o); });
    // The simple decomposition, then a decomposition of each of its
    // pieces: what a ring that is not simple takes to become triangles or
    // convex pieces.
    using Each = std::function<void(GeomPoly&, const core::Ref<GeomPolyList>&)>;
    auto thenEach = [](Each each) {
        return [each](GeomPoly& q, const core::Ref<GeomPolyList>& o) {
            const core::Ref<GeomPolyList> simple = q.simpleDecomposition(core::make<GeomPolyList>());
            while (!simple->empty()) {
                auto piece = simple->shift();
                each(*piece, o);
                piece->dispose();
            }
            return o;
        };
    };
    if (has(rows, "simple+triangular"))
        decomposition(
            "simple, then triangular", Kind::triangle,
            thenEach([](GeomPoly& q, const core::Ref<GeomPolyList>& o) { q.triangularDecomposition(false, o); }));
    if (has(rows, "simple+convex"))
        decomposition("simple, then convex", Kind::convex,
                      thenEach([](GeomPoly& q, const core::Ref<GeomPolyList>& o) { q.convexDecomposition(false, o); }));
    if (has(rows, "cut")) {
        // A line through the ring's middle, a little off every vertex.
        double cx = 0, cy = 0;
        for (const auto& [x, y] : points) {
            cx += x;
            cy += y;
        }
        cx /= static_cast<double>(points.size());
        cy /= static_cast<double>(points.size());
        const std::pair<double, double> start{cx + 0.3125, cy - 1e6};
        const std::pair<double, double> end{cx - 0.3125, cy + 1e6};
        auto cut = [p, out, start, end] {
            return p->cut(Vec2::weak(start.first, start.second), Vec2::weak(end.first, end.second), false, false, out);
        };
        add(
            "cut", piecesAgainst, [pieces, cut] { return pieces(cut()); },
            [points, cut, start, end] { return piecejudge::judgeCut(points, takePieces(cut()), true, start, end); });
    }
}

void printTimes(const std::vector<Row>& table) {
    std::printf("%-14s %7s  %-26s %11s %11s %11s  %6s  %-22s  %s\n", "ring", "n", "row", "median s", "fastest",
                "slowest", "made", "vs peer", "growth from about n/10");
    for (const Row& row : table) {
        std::string ratio = "";
        for (const Row& peer : table) {
            if (row.against.empty() || peer.ring != row.ring || peer.vertices != row.vertices ||
                peer.name != row.against)
                continue;
            std::vector<double> per;
            for (std::size_t k = 0; k < row.seconds.size(); ++k) per.push_back(row.seconds[k] / peer.seconds[k]);
            std::vector<double> sorted = per;
            std::sort(sorted.begin(), sorted.end());
            char text[96];
            std::snprintf(text, sizeof text, "%.2fx (%.2f..%.2f)", median(per), sorted.front(), sorted.back());
            ratio = text;
        }
        // The same row of the same ring at the size nearest a tenth of
        // this one.
        const Row* before = nullptr;
        auto off = [&row](const Row* r) { return std::fabs(std::log(10.0 * r->vertices / row.vertices)); };
        for (const Row& smaller : table)
            if (smaller.ring == row.ring && smaller.name == row.name && smaller.vertices < row.vertices &&
                (!before || off(&smaller) < off(before)))
                before = &smaller;
        std::string growth = "";
        if (before) {
            char text[64];
            std::snprintf(text, sizeof text, "%.1fx for %.1fx n", median(row.seconds) / median(before->seconds),
                          static_cast<double>(row.vertices) / before->vertices);
            growth = text;
        }
        const auto [least, most] = std::minmax_element(row.seconds.begin(), row.seconds.end());
        std::printf("%-14s %7d  %-26s %11.6f %11.6f %11.6f  %6d  %-22s  %s\n", row.ring.c_str(), row.vertices,
                    row.name.c_str(), median(row.seconds), *least, *most, row.made, ratio.c_str(), growth.c_str());
    }
}

// What the calls say on the trace while the verdicts are taken; dropped
// while they are timed.
std::vector<std::string> said;
bool keepSaid = false;

void printVerdicts(const std::vector<Row>& table) {
    std::printf(
        "\nThe judge's verdict (lost: the share of the ring's area the pieces miss; thin: pieces narrower\n"
        "than the ring's merge distance, and the narrowest in merge distances; then pieces not simple,\n"
        "wound the wrong way, not of the kind asked, and cut pieces on both sides of the line)\n");
    std::printf("%-14s %7s  %-26s %7s %11s %7s %10s %6s %6s %6s %6s  %s\n", "ring", "n", "row", "pieces", "lost",
                "thin", "thinnest", "!simp", "!wind", "!kind", "sides", "verdict");
    for (const Row& row : table) {
        if (!row.judge) continue;
        said.clear();
        keepSaid = true;
        const piecejudge::Verdict v = row.judge();
        keepSaid = false;
        std::string verdict;
        auto say = [&verdict](const char* what) { verdict += verdict.empty() ? what : std::string(", ") + what; };
        if (!v.covers()) say(v.pieces == 0 ? "no pieces" : "loses area");
        if (v.thin) say("thin pieces");
        if (v.notSimple || v.wrongWinding || v.wrongKind || v.bothSides) say("broken pieces");
        if (verdict.empty()) verdict = "ok";
        if (!row.simpleRing) verdict += " (ring not simple)";
        std::printf("%-14s %7d  %-26s %7zu %10.3g%% %7zu %10.3g %6zu %6zu %6zu %6zu  %s\n", row.ring.c_str(),
                    row.vertices, row.name.c_str(), v.pieces, 100 * v.lost(), v.thin, v.thinnest, v.notSimple,
                    v.wrongWinding, v.wrongKind, v.bothSides, verdict.c_str());
        for (const std::string& line : said) std::printf("%24s said: %s\n", "", line.c_str());
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 7;
    bool judge = true;
    std::vector<int> sizes;
    std::vector<std::string> rows{"isSimple", "simple", "monotone",          "triangular",
                                  "convex",   "cut",    "simple+triangular", "simple+convex"};
    std::vector<std::string> rings{"star",      "comb",           "turned",  "rough",       "terrain",
                                   "maze",      "turned-maze",    "spiral",  "random-star", "random",
                                   "circle",    "hair",           "lakes",   "pinched",     "twin-slit",
                                   "collinear", "back-and-forth", "cascade", "two-laps"};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--rounds") {
            rounds = std::max(1, std::atoi(value.c_str()));
        } else if (flag == "--sizes") {
            for (const std::string& s : split(value)) sizes.push_back(std::atoi(s.c_str()));
        } else if (flag == "--rows") {
            rows = split(value);
        } else if (flag == "--rings") {
            rings = split(value);
        } else if (flag == "--judge") {
            judge = std::atoi(value.c_str()) != 0;
        } else {
            std::fprintf(stderr, "unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    core::setTraceOutput([](std::string_view line) {
        if (keepSaid) said.emplace_back(line);
    });
    const std::vector<Kind> known = kinds();
    std::vector<Row> table;
    for (const std::string& ring : rings) {
        const auto kind = std::find_if(known.begin(), known.end(), [&ring](const Kind& k) { return k.name == ring; });
        if (kind == known.end()) {
            std::fprintf(stderr, "unknown ring %s\n", ring.c_str());
            return 2;
        }
        for (const int n : sizes.empty() ? kind->sizes : sizes) addRows(table, *kind, kind->make(n), rows, kind->peer);
        if (sizes.empty() && kind->further > 0) {
            std::vector<std::string> some;
            for (const std::string& row : kind->furtherRows)
                if (has(rows, row)) some.push_back(row);
            if (!some.empty()) addRows(table, *kind, kind->make(kind->further), some, false);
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
    printTimes(table);
    std::fflush(stdout);
    if (judge) printVerdicts(table);
    return 0;
}
