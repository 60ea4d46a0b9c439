/*
 * Sets up a patch element for tests and carries its small save part. The constructor prepares the
 * scripted sprite before a patch can play it, and Serialize reports a stream failure instead of
 * throwing.
 */
#include "tests/support/PatchElementDouble.h"

#include "tests/support/ScriptedSprite.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

namespace zrtest {

PatchElementDouble::PatchElementDouble() : TestElement(1) {
    ScriptedSprite& sprite = ScriptedSprite::Of(*this);
    ScriptedSprite::Animation row;
    row.muwFrames = 4;
    for (uint32_t animation : {148u, 149u, 150u}) sprite.SetAnimation(VLanimation(animation), row);
}

bool PatchElementDouble::Serialize(KXFile& file) {
    // The tag goes first; if it does not match, the flag is left untouched.
    if (Toolbox::ValidateStream(file, "PatchElementDouble") < 0 || file.Serialize(&mbActive, 4) < 0) {
        KXError(false, "PatchElementDouble", __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
        return false;
    }
    return true;
}

}  // namespace zrtest
