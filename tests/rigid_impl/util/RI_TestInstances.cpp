// The generic containers made over the test element types.
#include "rigid_impl/util/RIArray2Impl.h"
#include "rigid_impl/util/RIListImpl.h"
#include "rigid_impl/util/RI_SetImpl.h"
#include "rigid_impl/util/RI_TestElements.h"

// Tests include RIList.h and RI_Set.h, not the Impl headers, so a container over a further test
// element type needs its own line here.
RI_INSTANTIATE_POOLED_LIST(rigid_impl::util::ri_test::TestElt)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::util::ri_test::TestBase)
RI_INSTANTIATE_POOLED_LIST(rigid_impl::util::ri_test::TestDerived)
RI_INSTANTIATE_SET(rigid_impl::util::ri_test::TestElt)
RI_INSTANTIATE_ARRAY2(rigid_impl::util::ri_test::TestElt)
