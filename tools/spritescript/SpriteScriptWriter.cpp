/*
 * Checks sprite script profiles, keeps them in memory and writes them out as one file. AddProfile
 * tests a whole profile against the limits of the file's fields and, under Rules::Game, tests with
 * ReachesEffect whether its rows play to their effect. Write then puts the stamp, the profile
 * count and the profiles in the order they were added, relying on those checks for its 16-bit
 * counts.
 */
#include "tools/spritescript/SpriteScriptWriter.h"

#include <cstdio>

#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/mapview/VLSpriteScriptor.h"
#include "tools/DataWriter.h"
#include "zozorev/core/KXFile.h"

bool SpriteScriptWriter::ReadStamp(const std::string& indexPath, uint32_t& stamp, std::string& error) {
    KXFile file;
    if (file.Open(indexPath, KXFile::ModeRead) != KXFile::NoError || file.Serialize(&stamp, 4) != KXFile::NoError) {
        error = "cannot read the stamp of the sprite index '" + indexPath + "'";
        return false;
    }
    return true;
}

bool SpriteScriptWriter::AddProfile(const SpriteScriptProfile& profile, std::string& error) {
    // The name goes into a fixed field filled up with NULs, so a NUL inside it could not be told
    // from the filling.
    if (profile.mstrName.empty() || profile.mstrName.size() > VLSpriteScriptor::kNameSize ||
        profile.mstrName.find('\0') != std::string::npos) {
        error = "a profile name is 1 to 32 bytes: '" + profile.mstrName + "'";
        return false;
    }
    for (const SpriteScriptProfile& other : mvectorProfiles) {
        if (other.mstrName == profile.mstrName) {
            error = "the profile '" + profile.mstrName + "' is given twice";
            return false;
        }
    }
    // Tested before the profile is added, so 65535 is the highest number of profiles, the most its
    // 16-bit count can hold.
    if (mvectorProfiles.size() >= UINT16_MAX || profile.mvectorRows.size() > UINT16_MAX) {
        error = "too many profiles or rows at the profile '" + profile.mstrName + "'";
        return false;
    }
    for (const SpriteScriptRow& row : profile.mvectorRows) {
        if (row.mvectorFrames.size() > UINT16_MAX) {
            error = "a row of the profile '" + profile.mstrName + "' has more than 65535 frames";
            return false;
        }
    }
    // The rule is part of the loop condition: with FileLimitsOnly the body does not run at all.
    for (size_t index = 0; meRules == Rules::Game && index < profile.mvectorRows.size(); ++index) {
        if (!ReachesEffect(profile, index, error)) return false;
    }
    // Reached once each check has passed, so a refused profile leaves the writer as it was.
    mvectorProfiles.push_back(profile);
    return true;
}

// Works out the action-done point from the waits of the animation's first row, then asks whether
// the waits of the row at `index` get there. `index` must lie within the rows.
bool SpriteScriptWriter::ReachesEffect(const SpriteScriptProfile& profile, size_t index, std::string& error) {
    const std::vector<SpriteScriptRow>& rows = profile.mvectorRows;
    const SpriteScriptRow& row = rows[index];
    // Only the animations of the game's table are played; each takes its action-done point from
    // its first row, whichever facing's row it plays.
    if (row.muwAnimation >= VLSpriteScriptor::kAnimationCount) return true;
    // Needs no bound, since the row at `index` itself matches and ends the search at the latest.
    size_t entry = 0;
    while (rows[entry].muwAnimation != row.muwAnimation) ++entry;
    // For an animation's first row both lists are the same; for the other facings they can differ
    // in length and waits, which is how a later row can miss a point the first one reaches.
    const std::vector<uint16_t> base = WaitsOf(rows[entry]), played = WaitsOf(row);
    const VLSprite::ActionDonePoint point = VLSprite::ActionDonePointOf(
        base.data(), static_cast<uint16_t>(base.size()), rows[entry].muwActionDone);
    if (point.IsNever() ||
        VLSprite::ReachesActionDone(played.data(), static_cast<uint16_t>(played.size()), point))
        return true;
    const std::string at = "frame " + std::to_string(point.muwFrame) + ", tick " + std::to_string(point.muwWait);
    std::string why = "its effect (" + at + ") never comes";
    // From here on the result is settled and only the wording is chosen. With four frames whose
    // last wait is 2, a point at frame 3, tick 2 gives the "ends on the tick" reason.
    if (played.empty()) {
        why = "it has no frame";
    } else if (point.muwFrame + size_t{1} == played.size() && point.muwWait == played.back()) {
        why = "it ends on the tick of its effect (" + at + ")";
    } else if (point.muwFrame == 65535) {
        why = "the game gives no effect to a row done on its last frame when that is frame 0 or 1";
    }
    error = "the profile '" + profile.mstrName + "': the animation " + std::to_string(row.muwAnimation) + " (row " +
            std::to_string(index) + ", " + std::to_string(played.size()) + " frames, done at frame " +
            std::to_string(rows[entry].muwActionDone) + ") never reaches its effect when played once: " + why;
    return false;
}

std::vector<uint16_t> SpriteScriptWriter::WaitsOf(const SpriteScriptRow& row) {
    std::vector<uint16_t> waits;
    for (const SpriteScriptFrame& frame : row.mvectorFrames) waits.push_back(frame.muwWait);
    return waits;
}

bool SpriteScriptWriter::Write(KXFile& file, std::string& error) const {
    // The order of the Put calls and the width of the values are the file format, so reordering
    // them or changing a field's type changes the file.
    DataWriter out(file);
    out.Put(mulStamp);
    out.Put(static_cast<uint16_t>(mvectorProfiles.size()));
    for (const SpriteScriptProfile& profile : mvectorProfiles) {
        // Zero-filled first because std::string::copy adds no terminator: a name of 3 bytes is
        // followed by 29 NULs, and one of 32 fills the field.
        char name[VLSpriteScriptor::kNameSize] = {};
        profile.mstrName.copy(name, sizeof name);
        out.PutBytes(name, sizeof name);
        out.Put(static_cast<uint16_t>(profile.mvectorRows.size()));
        out.Put(profile.muwMaxWidth);
        out.Put(profile.muwMaxHeight);
        out.Put(profile.mlOffsetX);
        out.Put(profile.mlOffsetY);
        for (const SpriteScriptRow& row : profile.mvectorRows) {
            out.Put(static_cast<uint16_t>(row.mvectorFrames.size()));
            out.Put(row.muwActionDone);
            out.Put(row.mlPointX);
            out.Put(row.mlPointY);
            out.Put(row.muwAnimation);
            for (const SpriteScriptFrame& frame : row.mvectorFrames) {
                out.Put(frame.mulBankId);
                out.Put(frame.muwWait);
                out.Put(frame.mwDistance);
                out.Put(frame.mwOffsetX);
                out.Put(frame.mwOffsetY);
                out.Put(frame.muwSound);
            }
        }
    }
    if (!out.Finish()) error = out.GetError();
    return out.IsFine();
}

bool SpriteScriptWriter::Write(const std::string& path, std::string& error) const {
    bool written = false;
    {
        KXFile file;
        if (file.Open(path, KXFile::ModeWrite) != KXFile::NoError) {
            error = "cannot write '" + path + "'";
            // Returns before the removal below, so a path that could not be opened is left alone.
            return false;
        }
        // The enclosing block ends the file object's life before the path is removed.
        written = Write(file, error);
    }
    if (!written) std::remove(path.c_str());
    return written;
}
