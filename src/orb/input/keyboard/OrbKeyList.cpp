/*
 * Answers key queries by handing a code and this view's state to the keyboard in OrbG::keys, and
 * registers a getter for each name in the key table.
 */
#include "orb/input/keyboard/OrbKeyList.h"

#include "orb/OrbG.h"
#include "orb/input/keyboard/OrbKeyboard.h"

namespace orb::input::keyboard {

bool OrbKeyList::check(int32_t keyCode) const { return OrbG::keys && OrbG::keys->checkStatus(keyCode, checkStatus); }

bool OrbKeyList::get_ANY() const {
    if (!OrbG::keys) return false;
    for (int32_t code = OrbKeyboard::TOTAL - 1; code >= 0; --code)
        if (OrbG::keys->checkStatus(code, checkStatus)) return true;
    return false;
}

namespace {

void describeKeyList(core::ClassInfo& c) {
    c.field("checkStatus", &OrbKeyList::checkStatus);
// Expands once per table entry, so a key added to the table gains its property here without
// further edits.
#define ORB_KEY_PROPERTY(name, code) c.accessor(#name, &OrbKeyList::get_##name);
    ORB_KEY_TABLE(ORB_KEY_PROPERTY)
#undef ORB_KEY_PROPERTY
    c.accessor("ANY", &OrbKeyList::get_ANY);
    c.function("check", &OrbKeyList::check);
}

}  // namespace

CORE_DEFINE_CLASS(OrbKeyList, "orb.input.keyboard.OrbKeyList", core::Object, describeKeyList)

}  // namespace orb::input::keyboard
