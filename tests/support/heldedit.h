// The Entity Editor's unapplied edits as the tests' editor services stand them in: held or not, applied
// on request (counted), or refused and kept, as the editor refuses an entity without its class.
#pragma once
#include <windows.h>
#include <functional>

struct HeldEntityEdit
{
    int applied = 0;
    BOOL unapplied = FALSE;   // the Entity Editor holds changes not applied
    BOOL refuseApply = FALSE; // and refuses to apply them, keeping them
    std::function<void()> writes; // what an Apply writes into the entity, if anything

    BOOL ApplyHeldEdit()
    {
        ++applied;
        if (refuseApply)
            return FALSE;
        if (writes)
            writes();
        unapplied = FALSE;
        return TRUE;
    }
};
