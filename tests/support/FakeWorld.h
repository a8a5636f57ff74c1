#pragma once
// A stand-in world for tests of the body and shape model and of the callback
// machinery: it fills the hooks of rigid_impl::util::RI_WorldSeam and
// RI_CallbackSeam with recorders while it lives and puts the previous hooks
// back when it goes. Its space is an opaque pointer that the model only
// passes back through the hooks.
//
// It records what the model asks of a world (wakes per interactor, shapes
// entered into the broadphase or removed, type changes, the callback
// bookkeeping calls) and what listeners announce (the pairs of sets they
// alone cover, as they join and leave). It keeps a real set manager, so
// interactors in it take interned sets whose caches and pairs work, and a
// public space with a public listener list whose hooks join and leave
// listeners as a world's list does. Several fake worlds may live at once;
// the hooks find a world by its space.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Object.h"
#include "rigid/callbacks/Listener.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/space/Space.h"
#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/callbacks/RI_Listener.h"
#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/space/RI_CbSetManager.h"
#include "rigid_impl/util/RIList.h"
#include "rigid_impl/util/RI_CallbackSeam.h"
#include "rigid_impl/util/RI_ListView.h"
#include "rigid_impl/util/RI_WorldSeam.h"

namespace testsupport {

// The public face of a fake world.
class FakeSpace : public rigid::space::Space {
public:
    FakeSpace() = default;
};

// Stand-ins for the public arbiter list and arbiter that callbacks show,
// installed by FakeWorld over RI_CallbackSeam's arbiter hooks: the list
// prints how many arbiters its view holds, an arbiter prints its type.
class FakeArbiterList : public core::Object {
public:
    core::Ref<rigid_impl::util::RI_ArbiterList> view = core::make<rigid_impl::util::RI_ArbiterList>();
    std::string toString() const override { return "arbiters(" + std::to_string(view->inner->length) + ")"; }
};
class FakeArbiter : public core::Object {
public:
    explicit FakeArbiter(rigid_impl::dynamics::RI_Arbiter* a) : arbiter(a) {}
    rigid_impl::dynamics::RI_Arbiter* arbiter;
    std::string toString() const override { return "arbiter(" + std::to_string(arbiter->type) + ")"; }
};

class FakeWorld {
public:
    using Seam = rigid_impl::util::RI_WorldSeam;
    using CbSeam = rigid_impl::util::RI_CallbackSeam;
    using Space = rigid_impl::space::RI_Space;
    using CbSet = rigid_impl::callbacks::RI_CbSet;
    using Listener = rigid_impl::callbacks::RI_Listener;

    FakeWorld()
        : manager(core::make<rigid_impl::space::RI_CbSetManager>(space())),
          publicSpace(core::make<FakeSpace>()),
          _saved(Hooks::current()) {
        worlds().push_back(this);
        listeners = rigid_impl::util::RI_ListenerList::get(_listeners);
        auto& view = *listeners->ri_inner;
        view.adder = rigid_impl::util::RI_Fn<bool(rigid::callbacks::Listener*)>::bind<&FakeWorld::listenersAdder>(this);
        view.subber =
            rigid_impl::util::RI_Fn<void(rigid::callbacks::Listener*)>::bind<&FakeWorld::listenersSubber>(this);

        Seam::non_inlined_wake = [](Space* s, rigid_impl::phys::RI_Body* b, bool) {
            // As the world's own: the world body is never woken.
            if (b->world) return;
            ++of(s)->wakes[reinterpret_cast<const void*>(b)];
            ++of(s)->wakeCount;
        };
        Seam::wakeCompound = [](Space* s, rigid_impl::phys::RI_Compound* c) {
            ++of(s)->wakes[reinterpret_cast<const void*>(c)];
            ++of(s)->wakeCount;
        };
        Seam::stamp = [](Space* s) { return of(s)->stampValue; };
        Seam::bphase_insert = [](Space* s, rigid_impl::shape::RI_Shape* shape) {
            of(s)->inserted.push_back(reinterpret_cast<const void*>(shape));
        };
        Seam::removed_shape = [](Space* s, rigid_impl::shape::RI_Shape* shape, bool) {
            of(s)->removed.push_back(reinterpret_cast<const void*>(shape));
        };
        Seam::transmitType = [](Space* s, rigid_impl::phys::RI_Body*, int32_t id) { of(s)->transmitted.push_back(id); };
        Seam::revalidateStatic = [](Space* s, rigid_impl::phys::RI_Body*) { ++of(s)->staticRevalidations; };
        Seam::searchAgain = [](Space* s, rigid_impl::shape::RI_Shape*) { ++of(s)->searchesAgain; };
        Seam::f_arbiters_modified = [](Space* s) { ++of(s)->fArbitersModified; };
        // The set hooks count and then do the manager's real work.
        Seam::cbsets_get = [](Space* s, rigid_impl::util::RIList_RI_CbType* types) -> CbSet* {
            return of(s)->manager->get(types);
        };
        Seam::cbset_validate = [](CbSet* set) {
            ++ofSet(set)->validates;
            set->validate();
        };
        Seam::cbset_release = [](Space* s, CbSet* set) {
            ++of(s)->releases;
            rigid_impl::space::RI_CbSetManager::ri_release(set);
        };
        Seam::cbset_invalidate_pairs = [](CbSet* set) {
            ++ofSet(set)->pairInvalidations;
            set->invalidate_pairs();
        };
        Seam::freshInteractorType = [](Space* s, rigid_impl::phys::RI_Interactor*, rigid_impl::phys::RI_Interactor*) {
            ++of(s)->fresh;
        };
        Seam::nullInteractorType = [](Space* s, rigid_impl::phys::RI_Interactor*, rigid_impl::phys::RI_Interactor*) {
            ++of(s)->nulled;
        };
        // A fake world is never in the middle of a step.
        Seam::refuseMidstep = [](Space*, const char*) {};
        Seam::outer = [](Space* s) -> rigid::space::Space* { return of(s)->publicSpace.get(); };
        Seam::inner = [](rigid::space::Space* p) -> Space* {
            for (FakeWorld* w : worlds())
                if (w->publicSpace.get() == p) return w->space();
            return nullptr;
        };
        CbSeam::cbsetManager = [](Space* s) { return of(s)->manager.get(); };
        CbSeam::freshListenerType = [](Space* s, CbSet* a, CbSet* b) { of(s)->freshPairs.emplace_back(a, b); };
        CbSeam::nullListenerType = [](Space* s, CbSet* a, CbSet* b) { of(s)->nullPairs.emplace_back(a, b); };
        CbSeam::wrap_listeners = [](Space* s) { return of(s)->listeners.get(); };
        CbSeam::arbiterList = [](rigid_impl::util::RI_ArbiterList*& view) -> core::Ref<core::Object> {
            auto list = core::make<FakeArbiterList>();
            view = list->view.get();
            return list;
        };
        CbSeam::arbiterWrapper = [](rigid_impl::dynamics::RI_Arbiter* a) -> core::Ref<core::Object> {
            return core::make<FakeArbiter>(a);
        };
    }
    ~FakeWorld() {
        // Listeners leave as a world's clear makes them: the caches and the
        // type registries forget this world.
        while (_listeners->head) leave(_listeners->head->elt.get());
        worlds().erase(std::find(worlds().begin(), worlds().end(), this));
        _saved.install();
        listeners->ri_inner->ri_detachHooks();
    }
    FakeWorld(const FakeWorld&) = delete;
    FakeWorld& operator=(const FakeWorld&) = delete;

    Space* space() { return reinterpret_cast<Space*>(&_token); }
    int wakesOf(const void* interactor) const {
        auto it = wakes.find(interactor);
        return it == wakes.end() ? 0 : it->second;
    }

    // A world's addListener and remListener: the listener list, `space` and
    // the listener's own hooks, in the world's order.
    void join(Listener* l) {
        _listeners->add(l);
        l->space = space();
        l->addedToSpace();
    }
    void leave(Listener* l) {
        core::Ref<Listener> keep(l);
        _listeners->remove(l);
        l->removedFromSpace();
        l->space = nullptr;
    }

    core::Ref<rigid_impl::space::RI_CbSetManager> manager;
    core::Ref<FakeSpace> publicSpace;
    core::Ref<rigid::callbacks::ListenerList> listeners;

    std::map<const void*, int> wakes;
    int wakeCount = 0;
    int32_t stampValue = 10;
    std::vector<const void*> inserted;
    std::vector<const void*> removed;
    std::vector<int32_t> transmitted;
    int fArbitersModified = 0;
    int validates = 0;
    int releases = 0;
    int pairInvalidations = 0;
    int fresh = 0;
    int nulled = 0;
    int staticRevalidations = 0;
    int searchesAgain = 0;
    std::vector<std::pair<CbSet*, CbSet*>> freshPairs;
    std::vector<std::pair<CbSet*, CbSet*>> nullPairs;

private:
    // Every hook of both seams, saved and restored as one.
    struct Hooks {
        decltype(Seam::non_inlined_wake) wake;
        decltype(Seam::wakeCompound) wakeCompound;
        decltype(Seam::stamp) stamp;
        decltype(Seam::bphase_insert) insert;
        decltype(Seam::removed_shape) removed;
        decltype(Seam::transmitType) transmit;
        decltype(Seam::revalidateStatic) revalidate;
        decltype(Seam::searchAgain) searchAgain;
        decltype(Seam::f_arbiters_modified) fArbiters;
        decltype(Seam::cbsets_get) get;
        decltype(Seam::cbset_validate) validate;
        decltype(Seam::cbset_release) release;
        decltype(Seam::cbset_invalidate_pairs) pairs;
        decltype(Seam::freshInteractorType) fresh;
        decltype(Seam::nullInteractorType) nulled;
        decltype(Seam::refuseMidstep) refuse;
        decltype(Seam::outer) outer;
        decltype(Seam::inner) inner;
        decltype(CbSeam::cbsetManager) manager;
        decltype(CbSeam::freshListenerType) freshListener;
        decltype(CbSeam::nullListenerType) nullListener;
        decltype(CbSeam::wrap_listeners) wrapListeners;
        decltype(CbSeam::arbiterList) arbiterList;
        decltype(CbSeam::arbiterWrapper) arbiterWrapper;

        static Hooks current() {
            return {Seam::non_inlined_wake,
                    Seam::wakeCompound,
                    Seam::stamp,
                    Seam::bphase_insert,
                    Seam::removed_shape,
                    Seam::transmitType,
                    Seam::revalidateStatic,
                    Seam::searchAgain,
                    Seam::f_arbiters_modified,
                    Seam::cbsets_get,
                    Seam::cbset_validate,
                    Seam::cbset_release,
                    Seam::cbset_invalidate_pairs,
                    Seam::freshInteractorType,
                    Seam::nullInteractorType,
                    Seam::refuseMidstep,
                    Seam::outer,
                    Seam::inner,
                    CbSeam::cbsetManager,
                    CbSeam::freshListenerType,
                    CbSeam::nullListenerType,
                    CbSeam::wrap_listeners,
                    CbSeam::arbiterList,
                    CbSeam::arbiterWrapper};
        }
        void install() const {
            Seam::non_inlined_wake = wake;
            Seam::wakeCompound = wakeCompound;
            Seam::stamp = stamp;
            Seam::bphase_insert = insert;
            Seam::removed_shape = removed;
            Seam::transmitType = transmit;
            Seam::revalidateStatic = revalidate;
            Seam::searchAgain = searchAgain;
            Seam::f_arbiters_modified = fArbiters;
            Seam::cbsets_get = get;
            Seam::cbset_validate = validate;
            Seam::cbset_release = release;
            Seam::cbset_invalidate_pairs = pairs;
            Seam::freshInteractorType = fresh;
            Seam::nullInteractorType = nulled;
            Seam::refuseMidstep = refuse;
            Seam::outer = outer;
            Seam::inner = inner;
            CbSeam::cbsetManager = manager;
            CbSeam::freshListenerType = freshListener;
            CbSeam::nullListenerType = nullListener;
            CbSeam::wrap_listeners = wrapListeners;
            CbSeam::arbiterList = arbiterList;
            CbSeam::arbiterWrapper = arbiterWrapper;
        }
    };

    static std::vector<FakeWorld*>& worlds() {
        static std::vector<FakeWorld*> live;
        return live;
    }
    // The world of a space; the latest world when the space is none of
    // theirs (a test that set a record's space by hand).
    static FakeWorld* of(Space* s) {
        for (FakeWorld* w : worlds())
            if (w->space() == s) return w;
        return worlds().back();
    }
    static FakeWorld* ofSet(CbSet* set) { return set->manager ? of(set->manager->space) : worlds().back(); }

    // The world's public list hooks: refuse a listener of this world, take
    // one of another world out of that world's list, then join.
    bool listenersAdder(rigid::callbacks::Listener* l) {
        Listener* twin = l->ri_inner.get();
        if (twin->space == space()) return false;
        if (twin->space) CbSeam::wrap_listeners(twin->space)->remove(core::Ref<rigid::callbacks::Listener>(l));
        twin->space = space();
        twin->addedToSpace();
        return true;
    }
    void listenersSubber(rigid::callbacks::Listener* l) {
        Listener* twin = l->ri_inner.get();
        twin->removedFromSpace();
        twin->space = nullptr;
    }

    int _token = 0;
    core::Ref<rigid_impl::util::RIList_RI_Listener> _listeners = core::make<rigid_impl::util::RIList_RI_Listener>();
    Hooks _saved;
};

}  // namespace testsupport
