// The bodies related to a body: through constraints (connectedBodies) or
// through arbiters of chosen types (interactingBodies), up to a depth.
//
// Both walk outwards with one stack (the most recently found body is
// explored next) and one set of the bodies found, ordered by id; the set's
// post-order gives the answer's order. Stack and set are statics made on
// first use, empty between queries: a query must not start another.
#include <exception>

#include "core/Error.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RI_Set.h"
#include "rigid_impl/util/RI_WorldSeam.h"

namespace rigid_impl::phys {

using util::RI_WorldSeam;

namespace {

bool queryRunning = false;

// Marks a query as running; a query that starts inside another would empty
// the shared set and stack under it.
class QueryGuard {
public:
    QueryGuard() {
        if (queryRunning)
            throw core::Error("Error: A body's graph query cannot start while another one runs (from its callbacks)");
        queryRunning = true;
    }
    ~QueryGuard() { queryRunning = false; }
    QueryGuard(const QueryGuard&) = delete;
    QueryGuard& operator=(const QueryGuard&) = delete;
};

}  // namespace

void RI_Body::init_bodysetlist() {
    if (bodyset) return;
    bodyset = util::RI_Set_RI_Body::take();
    bodyset->lt = util::RI_Set_RI_Body::Lt::of<&RI_Body::bodysetlt>();
    bodystack = core::make<util::RIList_RI_Body>().detach();
}

void RI_Body::connectedBodies_cont(RI_Body* b) {
    if (!bodyset->try_insert_bool(b)) return;
    bodystack->add(b);
    b->graph_depth = cur_graph_depth + 1;
}

void RI_Body::graphSearch(int32_t depth, int32_t typeMask, bool throughConstraints) {
    bodystack->add(this);
    bodyset->insert(this);
    graph_depth = 0;
    while (!bodystack->empty()) {
        core::Ref<RI_Body> cur = bodystack->pop_unsafe();
        // A body found at the limiting depth is answered but not explored.
        if (cur->graph_depth == depth) continue;
        if (throughConstraints) {
            cur_graph_depth = cur->graph_depth;
            for (auto* node = cur->constraints->head; node; node = node->next)
                RI_WorldSeam::visitBodies(node->elt.get(),
                                          util::RI_Fn<void(RI_Body*)>::bind<&RI_Body::connectedBodies_cont>(this));
            continue;
        }
        for (auto* node = cur->arbiters->head; node; node = node->next) {
            const dynamics::RI_Arbiter& a = *node->elt;
            if (!(a.type & typeMask)) continue;
            RI_Body* other = a.b1 == cur.get() ? a.b2 : a.b1;
            if (!bodyset->try_insert_bool(other)) continue;
            bodystack->add(other);
            other->graph_depth = cur->graph_depth + 1;
        }
    }
}

core::Ref<rigid::phys::BodyList> RI_Body::collectFound(const core::Ref<rigid::phys::BodyList>& output) {
    core::Ref<rigid::phys::BodyList> ret = output ? output : core::make<rigid::phys::BodyList>();
    // The set is emptied to the end even when the output list's hooks raise
    // an error; the first error is raised afterwards.
    struct Collect {
        RI_Body* start;
        rigid::phys::BodyList* into;
        std::exception_ptr failure;
        void operator()(RI_Body* b) {
            if (b == start || failure) return;
            try {
                into->add(b->wrapper());
            } catch (...) {
                failure = std::current_exception();
            }
        }
    } collect{this, ret.get(), nullptr};
    bodyset->clear_with(util::RI_Set_RI_Body::Visit::ref(collect));
    if (collect.failure) std::rethrow_exception(collect.failure);
    return ret;
}

void RI_Body::search(int32_t depth, int32_t typeMask, bool throughConstraints) {
    try {
        graphSearch(depth, typeMask, throughConstraints);
    } catch (...) {
        // A failing constraint walk leaves the stack and set empty for the next query.
        bodystack->clear();
        bodyset->clear();
        throw;
    }
}

core::Ref<rigid::phys::BodyList> RI_Body::connectedBodies(int32_t depth,
                                                          const core::Ref<rigid::phys::BodyList>& output) {
    QueryGuard guard;
    init_bodysetlist();
    search(depth, 0, true);
    return collectFound(output);
}

core::Ref<rigid::phys::BodyList> RI_Body::interactingBodies(int32_t typeMask, int32_t depth,
                                                            const core::Ref<rigid::phys::BodyList>& output) {
    QueryGuard guard;
    init_bodysetlist();
    search(depth, typeMask, false);
    return collectFound(output);
}

}  // namespace rigid_impl::phys
