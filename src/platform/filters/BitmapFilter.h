#pragma once
// The base of display filters: an effect with named numeric settings that a
// display object carries in its "filters" list. A display object hands out
// copies of its filters and takes a whole new list, so every kind of filter
// says how it is copied. No kind of filter is drawn by the renderer yet: a
// display object keeps its list for the code that reads and writes it.

#include "core/ClassInfo.h"

namespace platform::filters {

class BitmapFilter : public core::Object {
    CORE_CLASS(BitmapFilter)
public:
    // A filter of the same kind with the same settings.
    virtual core::Ref<BitmapFilter> clone() const = 0;
};

}  // namespace platform::filters
