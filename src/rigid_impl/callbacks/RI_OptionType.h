#pragma once
// The internal twin of a listener's option (rigid::callbacks::OptionType):
// the callback types an object must carry (`includes`, at least one) and must
// not carry (`excludes`, none) for the listener to hear about it.
//
// Both lists stand in ascending type id, a type after every type of a
// smaller or equal id, and a type is in at most one of them, once: every
// addition goes through `append_type`, which includes a type, cancels its
// exclusion, excludes it or cancels its inclusion. Including an excluded
// type only cancels the exclusion (and the reverse).
//
// While the owning listener is in a world it installs its change function
// as `handler`: `append_type` then only reports the change (type, included,
// added), and the listener leaves its callback types, applies the change
// with `effect_change` and joins them again, so that its registration
// follows at once. Out of a world `append_type` edits the lists itself. An
// option shared by two listeners has one handler: the one installed by the
// listener that joined a world last, cleared when that listener leaves.
//
// Ownership: the public option owns its twin; `outer` is a back pointer
// cleared by the public option's destructor. The option owns its lists and
// their public views. `handler` is a hook bound to the owning listener,
// which clears it when it leaves its world.

#include "../util/RIList.h"
#include "../util/RI_Fn.h"
#include "../util/RI_PublicSeams.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Value.h"

namespace rigid_impl::callbacks {

class RI_OptionType : public core::Object {
    CORE_CLASS(RI_OptionType)
public:
    using Handler = util::RI_Fn<void(RI_CbType* type, bool included, bool added)>;

    RI_OptionType();
    ~RI_OptionType() override;

    rigid::callbacks::OptionType* outer = nullptr;
    Handler handler;
    core::Ref<util::RIList_RI_CbType> includes;
    core::Ref<util::RIList_RI_CbType> excludes;
    core::Ref<rigid::callbacks::CbTypeList> wrap_includes;
    core::Ref<rigid::callbacks::CbTypeList> wrap_excludes;

    // The immutable public views of the two lists, made once.
    void setup_includes();
    void setup_excludes();
    // The list argument is a sorted type list (a set's `cbTypes`).
    bool excluded(const util::RIList_RI_CbType* list) const noexcept;
    bool included(const util::RIList_RI_CbType* list) const noexcept;
    bool compatible(const util::RIList_RI_CbType* list) const noexcept;
    // Whether two id-sorted type lists share a type (by identity): one merge
    // walk, exact while distinct types have distinct ids.
    static bool nonemptyintersection(const util::RIList_RI_CbType* xs, const util::RIList_RI_CbType* ys) noexcept;
    // Applies one reported change: sorted insertion into, or removal from,
    // `includes` (included) or `excludes`.
    void effect_change(RI_CbType* t, bool included, bool added);
    // Includes (target `includes`) or excludes (any other target) one type.
    void append_type(const util::RIList_RI_CbType* target, RI_CbType* t);
    // Makes this option's lists equal to the other's, entry by entry through
    // `append_type`; answers this option.
    RI_OptionType* set(RI_OptionType* o);
    // Includes or excludes each type a value carries: a public callback
    // type, a public type list, or an array of public callback types (other
    // elements are skipped). Any other value changes nothing.
    void append(const util::RIList_RI_CbType* target, const core::Value& v);

    // A listener constructor's option argument as a public option: a new
    // empty one for null, the very object for a public option, else a new
    // one including the value.
    static core::Ref<rigid::callbacks::OptionType> argument(const core::Value& v);

    // The public option: its facade, or a new one bound to this record.
    core::Ref<rigid::callbacks::OptionType> wrapper();

private:
    static void insertSorted(util::RIList_RI_CbType& list, RI_CbType* t);
};

}  // namespace rigid_impl::callbacks
