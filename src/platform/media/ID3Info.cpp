/*
 * Registers the class and its two value fields by name with the object system.
 */
#include "platform/media/ID3Info.h"

namespace platform::media {

CORE_DEFINE_CLASS(ID3Info, "platform.media.ID3Info", core::Object, [](core::ClassInfo& c) {
    c.field("songName", &ID3Info::songName);
    c.field("artist", &ID3Info::artist);
})

}  // namespace platform::media
