#pragma once
// A stand-in world for tests of the body and shape model: it fills the hooks
// of rigid_impl::util::RI_WorldSeam with recorders while it lives and puts the
// previous hooks back when it goes. Its space is an opaque pointer that the
// model only passes back through the hooks.
//
// It records what the model asks of a world (wakes per interactor, shapes
// entered into the broadphase or removed, type changes) and keeps one
// interned callback-type set per sequence of type ids, as a world would.

#include <cstdint>
#include <map>
#include <vector>

#include "core/Object.h"
#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RIList.h"
#include "rigid_impl/util/RI_WorldSeam.h"

namespace testsupport {

class FakeWorld {
public:
    using Seam = rigid_impl::util::RI_WorldSeam;
    using Space = rigid_impl::space::RI_Space;

    FakeWorld() : _saved(Hooks::current()) {
        active() = this;
        Seam::non_inlined_wake = [](Space*, rigid_impl::phys::RI_Body* b, bool) {
            // As the world's own: the world body is never woken.
            if (b->world) return;
            ++active()->wakes[reinterpret_cast<const void*>(b)];
            ++active()->wakeCount;
        };
        Seam::wakeCompound = [](Space*, rigid_impl::phys::RI_Compound* c) {
            ++active()->wakes[reinterpret_cast<const void*>(c)];
            ++active()->wakeCount;
        };
        Seam::stamp = [](Space*) { return active()->stampValue; };
        Seam::bphase_insert = [](Space*, rigid_impl::shape::RI_Shape* s) {
            active()->inserted.push_back(reinterpret_cast<const void*>(s));
        };
        Seam::removed_shape = [](Space*, rigid_impl::shape::RI_Shape* s, bool) {
            active()->removed.push_back(reinterpret_cast<const void*>(s));
        };
        Seam::transmitType = [](Space*, rigid_impl::phys::RI_Body*, int32_t id) {
            active()->transmitted.push_back(id);
        };
        Seam::f_arbiters_modified = [](Space*) { ++active()->fArbitersModified; };
        Seam::cbsets_get = [](Space*, rigid_impl::util::RIList_RI_CbType* types) -> rigid_impl::callbacks::RI_CbSet* {
            if (!types->head) return nullptr;
            std::vector<int32_t> ids;
            for (auto* n = types->head; n; n = n->next) ids.push_back(n->elt->id);
            auto& set = active()->sets[ids];
            if (!set) set = core::make<rigid_impl::callbacks::RI_CbSet>();
            return set.get();
        };
        Seam::cbset_validate = [](rigid_impl::callbacks::RI_CbSet*) { ++active()->validates; };
        Seam::cbset_release = [](Space*, rigid_impl::callbacks::RI_CbSet*) { ++active()->releases; };
        Seam::cbset_invalidate_pairs = [](rigid_impl::callbacks::RI_CbSet*) { ++active()->pairInvalidations; };
        Seam::freshInteractorType = [](Space*, rigid_impl::phys::RI_Interactor*, rigid_impl::phys::RI_Interactor*) {
            ++active()->fresh;
        };
        Seam::nullInteractorType = [](Space*, rigid_impl::phys::RI_Interactor*, rigid_impl::phys::RI_Interactor*) {
            ++active()->nulled;
        };
    }
    ~FakeWorld() {
        _saved.install();
        active() = nullptr;
    }
    FakeWorld(const FakeWorld&) = delete;
    FakeWorld& operator=(const FakeWorld&) = delete;

    Space* space() { return reinterpret_cast<Space*>(&_token); }
    int wakesOf(const void* interactor) const {
        auto it = wakes.find(interactor);
        return it == wakes.end() ? 0 : it->second;
    }

    std::map<const void*, int> wakes;
    int wakeCount = 0;
    int32_t stampValue = 10;
    std::vector<const void*> inserted;
    std::vector<const void*> removed;
    std::vector<int32_t> transmitted;
    int fArbitersModified = 0;
    std::map<std::vector<int32_t>, core::Ref<rigid_impl::callbacks::RI_CbSet>> sets;
    int validates = 0;
    int releases = 0;
    int pairInvalidations = 0;
    int fresh = 0;
    int nulled = 0;

private:
    // Every hook of the seam, saved and restored as one.
    struct Hooks {
        decltype(Seam::non_inlined_wake) wake;
        decltype(Seam::wakeCompound) wakeCompound;
        decltype(Seam::stamp) stamp;
        decltype(Seam::bphase_insert) insert;
        decltype(Seam::removed_shape) removed;
        decltype(Seam::transmitType) transmit;
        decltype(Seam::f_arbiters_modified) fArbiters;
        decltype(Seam::cbsets_get) get;
        decltype(Seam::cbset_validate) validate;
        decltype(Seam::cbset_release) release;
        decltype(Seam::cbset_invalidate_pairs) pairs;
        decltype(Seam::freshInteractorType) fresh;
        decltype(Seam::nullInteractorType) nulled;

        static Hooks current() {
            return {Seam::non_inlined_wake,
                    Seam::wakeCompound,
                    Seam::stamp,
                    Seam::bphase_insert,
                    Seam::removed_shape,
                    Seam::transmitType,
                    Seam::f_arbiters_modified,
                    Seam::cbsets_get,
                    Seam::cbset_validate,
                    Seam::cbset_release,
                    Seam::cbset_invalidate_pairs,
                    Seam::freshInteractorType,
                    Seam::nullInteractorType};
        }
        void install() const {
            Seam::non_inlined_wake = wake;
            Seam::wakeCompound = wakeCompound;
            Seam::stamp = stamp;
            Seam::bphase_insert = insert;
            Seam::removed_shape = removed;
            Seam::transmitType = transmit;
            Seam::f_arbiters_modified = fArbiters;
            Seam::cbsets_get = get;
            Seam::cbset_validate = validate;
            Seam::cbset_release = release;
            Seam::cbset_invalidate_pairs = pairs;
            Seam::freshInteractorType = fresh;
            Seam::nullInteractorType = nulled;
        }
    };

    static FakeWorld*& active() {
        static FakeWorld* world = nullptr;
        return world;
    }

    Hooks _saved;
    int _token = 0;
};

}  // namespace testsupport
