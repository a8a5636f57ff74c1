// The Float grid; the record grids are instantiated once their record
// classes exist (RI_Instances.cpp).
#include "rigid_impl/util/RIArray2Impl.h"

RI_INSTANTIATE_ARRAY2(double)
