#pragma once
// The root display object the platform starts with. It answers the root
// container's stage even before it is added, so it starts (and builds the
// game object) while it is being constructed.

#include "app/Main.h"

class DocumentClass : public Main {
    CORE_CLASS(DocumentClass)
public:
    DocumentClass();

    platform::display::Stage* get_stage() const noexcept override { return rootStage(); }
};
