#pragma once
// The song name and artist a sound's file names, as Sound::get_id3 answers
// them: null where the file names none.

#include "core/ClassInfo.h"
#include "core/Value.h"

namespace platform::media {

class ID3Info : public core::Object {
    CORE_CLASS(ID3Info)
public:
    ID3Info() = default;

    core::Value songName;
    core::Value artist;
};

}  // namespace platform::media
