/*
 * Writes the mission's object records field by field, in the order their readers expect. Within a
 * record the Put calls are joined by && or tested in turn, so the first failure ends the record
 * and comes back as false. Soldiers and civilians share one head writer, and every record but the
 * bonus ends with a script reference. Nothing here takes back bytes already written, so a caller
 * must treat the output as incomplete after a false.
 */
#include "tools/levelmap/ObjectRecordWriter.h"

#include "tools/DataWriter.h"
#include "zozorev/core/Toolbox.h"

namespace levelrecords {

namespace {

bool PutString(DataWriter& out, const std::string& text);

// The script reference as Toolbox::InitializeScriptFromStream reads it: a flag byte, then the
// class name when there is one.
bool PutScriptReference(DataWriter& out, const std::string& script) {
    // An empty script writes the flag false and nothing more; any other text writes the flag true
    // and then the string.
    return out.Put(!script.empty()) && (script.empty() || PutString(out, script));
}

bool PutString(DataWriter& out, const std::string& text) {
    // The string goes straight to the file below instead of through Put, so an earlier failure has
    // to be caught here.
    if (!out.IsFine()) return false;
    // The toolbox call gets a copy it may modify, since the text itself is const.
    std::string copy = text;
    return Toolbox::SerializeString(out.File(), copy) || out.Fail("a string could not be written");
}

}  // namespace

bool PutBonusRecord(DataWriter& out, const BonusRecord& record) {
    return out.Put(record.kind) && out.Put(record.quantity) && out.Put(record.x) && out.Put(record.y) &&
           out.Put(record.direction) && out.Put(record.reserved) && out.Put(record.obstacle) &&
           out.Put(record.sector) && out.Put(record.layer);
}

bool PutRescueRecord(DataWriter& out, const RescueRecord& record) {
    return out.Put(record.x) && out.Put(record.y) && out.Put(record.facing) && out.Put(record.animation) &&
           out.Put(record.obstacle) && out.Put(record.sector) && out.Put(record.layer) && out.Put(record.material) &&
           out.Put(record.profile) && out.Put(record.reserved) && PutScriptReference(out, record.script);
}

bool PutScrollRecord(DataWriter& out, const ScrollRecord& record) {
    return out.Put(record.x) && out.Put(record.y) && out.Put(record.facing) && out.Put(record.reserved) &&
           out.Put(record.obstacle) && out.Put(record.sector) && out.Put(record.layer) && out.Put(record.present[0]) &&
           out.Put(record.present[1]) && out.Put(record.present[2]) && out.Put(record.alternativeLook) &&
           out.Put(record.shown) && PutScriptReference(out, record.script);
}

namespace {

// Soldier and civilian records derive from the head, so both pass themselves here. The head must
// come first in either record.
bool PutNPCRecordHead(DataWriter& out, const NPCRecordHead& head) {
    return out.Put(head.x) && out.Put(head.y) && out.Put(head.facing) && out.Put(head.initialAction) &&
           out.Put(head.obstacle) && out.Put(head.sector) && out.Put(head.layer) && out.Put(head.material) &&
           out.Put(head.profile);
}

}  // namespace

bool PutCivilianRecord(DataWriter& out, const CivilianRecord& record) {
    if (!PutNPCRecordHead(out, record) || !out.Put(record.route) || !out.Put(record.money)) return false;
    if (record.beggar) {
        // The number of groups is not written, so an eleventh could not be told from the data that
        // follows.
        if (record.scrollGroups.size() > CivilianRecord::kScrollGroups)
            return out.Fail("a beggar of more than ten scroll groups");
        for (size_t group = 0; group < CivilianRecord::kScrollGroups; ++group) {
            static const std::vector<uint16_t> kEmpty;
            // A missing group takes the empty list, which writes a count of 0 and keeps the ten
            // places. Groups {5} and {7, 8} give 1, 5, 2, 7, 8 and then eight zeros.
            const std::vector<uint16_t>& ids = group < record.scrollGroups.size() ? record.scrollGroups[group] : kEmpty;
            if (ids.size() > 0xFFFF) return out.Fail("a scroll group of more than 65535 scrolls");
            if (!out.Put(static_cast<uint16_t>(ids.size()))) return false;
            for (const uint16_t id : ids)
                if (!out.Put(id)) return false;
        }
    } else if (!record.scrollGroups.empty()) {
        // The record has no mark for a beggar, so groups given for anyone else are refused instead
        // of silently dropped.
        return out.Fail("scroll groups for a civilian who is no beggar");
    }
    return PutScriptReference(out, record.script);
}

bool PutSoldierRecord(DataWriter& out, const SoldierRecord& record) {
    // Tested before the first write, because the cast of the count below would turn 65536 into 0.
    if (record.subordinates.size() > 0xFFFF) return out.Fail("a soldier of more than 65535 subordinates");
    if (!PutNPCRecordHead(out, record) || !out.Put(record.missionFlag) || !out.Put(record.reserveRank) ||
        !out.Put(record.bloodAlcohol) || !out.Put(record.money) ||
        !out.Put(static_cast<uint16_t>(record.subordinates.size())))
        return false;
    for (const uint16_t id : record.subordinates)
        if (!out.Put(id)) return false;
    return out.Put(record.route) && out.Put(record.alertPath) && PutScriptReference(out, record.script);
}

bool PutTargetRecord(DataWriter& out, const TargetRecord& record) {
    if (record.mask.size() > 0xFFFF) return out.Fail("a target mask of more than 65535 points");
    // The casts on the constant zeros set how many bytes each reserved field takes; changing a
    // type would shift all that follows.
    if (!out.Put(record.x) || !out.Put(record.y) || !out.Put(record.z) || !out.Put(record.facing) ||
        !out.Put(record.animation) || !out.Put(record.obstacle) || !out.Put(record.sector) || !out.Put(record.layer) ||
        !PutString(out, record.scriptName) || !PutString(out, record.profileName) || !out.Put(record.filter) ||
        !out.Put(record.mapX) || !out.Put(record.mapY) || !out.Put(uint16_t(0)) || !out.Put(uint16_t(0)) ||
        !out.Put(uint8_t(0)) || !PutVertices(out, record.mask))
        return false;
    return out.Put(uint8_t(0)) && out.Put(record.shadowTint) && PutScriptReference(out, record.script);
}

}  // namespace levelrecords
