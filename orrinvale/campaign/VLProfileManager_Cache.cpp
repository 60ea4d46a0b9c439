// The design-table cache "profile.cpf": the six tables as six sections, each a 32-bit record
// count and its records field by field, written and read by one serializer per section. It holds
// no header and no version; it is private to the game and rebuilt from the tables whenever it
// fails to read.
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLProfileManager.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/Toolbox.h"

namespace {

// The fields of one record in the file's direction. Every transfer is checked: the first that
// fails reports "Serialize failed reason is %s" and answers false, so a record's fields chain with &&.
class Stream {
public:
    explicit Stream(KXFile& file) : mFile(file) {}

    bool IsLoading() const { return mFile.IsLoading(); }
    uint32_t BytesLeft() const {
        return mFile.GetSize() > mFile.GetPosition() ? mFile.GetSize() - mFile.GetPosition() : 0;
    }

    // 16- and 32-bit values, little-endian.
    template <typename T>
    bool Value(T& value) {
        return Check(mFile.Serialize(&value, static_cast<int32_t>(sizeof(T))));
    }
    template <typename T, size_t N>
    bool Values(T (&values)[N]) {
        for (T& value : values) {
            if (!Value(value)) return false;
        }
        return true;
    }
    // An enumeration as its 32-bit value.
    template <typename E>
    bool Word(E& value) {
        uint32_t word = static_cast<uint32_t>(value);
        if (!Value(word)) return false;
        value = E(word);
        return true;
    }
    template <typename E, size_t N>
    bool Words(E (&values)[N]) {
        for (E& value : values) {
            if (!Word(value)) return false;
        }
        return true;
    }
    // One byte.
    template <typename T>
    bool Byte(T& value) {
        static_assert(sizeof(T) == 1, "one byte");
        return Check(mFile.Serialize(static_cast<const void*>(&value), 1));
    }
    // One byte, 0 or 1; any other byte reads as true.
    bool Flag(bool& value) { return Check(mFile.Serialize(&value, 4)); }
    template <size_t N>
    bool Flags(bool (&values)[N]) {
        for (bool& value : values) {
            if (!Flag(value)) return false;
        }
        return true;
    }
    // A 16-bit length and the bytes; an identifier list, a 32-bit count and the values; a box's
    // four floats and its set flag; a point's two floats. Each reports its own failure.
    bool Text(std::string& text) { return Toolbox::SerializeString(mFile, text); }
    bool Ids(std::vector<uint32_t>& ids) { return Toolbox::SerializeArray(mFile, ids, VLProfileManager::kSource); }
    bool Box(KXGeoBoundingBox2D& box) { return box.Serialize(mFile); }
    bool Point(KXGeoPoint2D& point) { return point.Serialize(mFile); }

    // A structural fault of the data itself.
    bool Fail(const char* reason) {
        KXError(false, VLProfileManager::kSource, __LINE__, "Serialize failed reason is %s", reason);
        return false;
    }

private:
    bool Check(int32_t result) {
        if (result == KXFile::NoError) return true;
        KXError(false, VLProfileManager::kSource, __LINE__, "Serialize failed reason is %s", mFile.TranslateLastError());
        return false;
    }

    KXFile& mFile;
};

// One section: the record count, then each record through `each(stream, record, place)`. Reading
// empties the table first and makes the records before reading them, so those read before a
// failure stay; a count the rest of the file cannot hold (at `smallest` bytes a record) fails.
template <typename Record, typename Each>
bool SerializeSection(KXFile& file, KXArrayAutoDelete<Record*>& table, const char* word, uint32_t smallest,
                      Each each) {
    Stream stream(file);
    if (stream.IsLoading()) table.Destroy();
    uint32_t count = static_cast<uint32_t>(table.GetSize());
    if (!stream.Value(count)) return false;
    if (stream.IsLoading()) {
        if (count > stream.BytesLeft() / smallest) return stream.Fail("a record count larger than the file");
        for (uint32_t i = 0; i < count; ++i) table.InsertLast(new Record());
    }
    std::fprintf(stderr, "Serializing %u%s", count, word);
    for (int32_t place = 0; place < table.GetSize(); ++place) {
        if (!each(stream, *table[place], place)) return false;
    }
    std::fprintf(stderr, "Ok.\n");
    return true;
}

// The smallest record of each section, to bound the counts read.
constexpr uint32_t kWeaponBytes = 348;
constexpr uint32_t kBowBytes = 81;
constexpr uint32_t kSmallestCharacter = 3 * 2 + 2 + 3 * 2 + 3 * 4 + 18 + 4 * 4 + 1 + 17 + 8 + 2 + 2 * 4 + 2 * 2;
constexpr uint32_t kSmallestSoldier = 3 * 2 + 5 * 2 + 1 + 3 * 2 + 4 + 4 + 2 + 1 + 4 * 2 + 2 * 4 + 1 + 17 + 8 + 2 + 2 * 4;
constexpr uint32_t kSmallestMission = 4 + 3 * 2 + 4 + 4 + 1 + 2 + 1 + 2 + 2 * 4 + 4 + 4 + 4 * 2 + 4 + 1 +
                                      VLMissionProfile::PhaseCount + 3 + VLMissionProfile::CampaignValueCount * 2 + 3 * 2;
constexpr uint32_t kSmallestCivilian = 3 * 2 + 3 * 4;

// The soldier's six flags as bits 0 to 5 of one byte.
constexpr uint32_t kSoldierFlagBits[] = {VLSoldierProfile::FlagCamp,  VLSoldierProfile::FlagRider,
                                         VLSoldierProfile::FlagHeavy, VLSoldierProfile::FlagVIP,
                                         VLSoldierProfile::FlagFifth, VLSoldierProfile::FlagSixth};

bool SerializeStrike(Stream& s, VLHtHWeaponProfile::Strike& strike) {
    return s.Value(strike.mTarget) && s.Value(strike.muwStunning) && s.Value(strike.muwCutting) &&
           s.Value(strike.muwMinDistance) && s.Value(strike.muwMaxDistance) && s.Value(strike.mKind) &&
           s.Value(strike.mDirection) && s.Value(strike.muwInitialAngle) && s.Value(strike.muwFinalAngle) &&
           s.Value(strike.muwRotationAngle) && s.Value(strike.muwRepulsion) && s.Value(strike.muwStumbleProbability) &&
           s.Value(strike.muwEnergy);
}

bool SerializeWeapon(Stream& s, VLHtHWeaponProfile& weapon) {
    if (!(s.Values(weapon.muwRange) && s.Value(weapon.muwProtectionAbove) && s.Value(weapon.mwProtectionFront) &&
          s.Value(weapon.muwProtectionSide11to14) && s.Value(weapon.muwProtectionBack) &&
          s.Value(weapon.muwProtectionSide2to5) && s.Value(weapon.muwStunProtection) &&
          s.Value(weapon.muwCutProtection) && s.Flag(weapon.mbChargeWeapon) && s.Flag(weapon.mbShieldBearer) &&
          s.Value(weapon.muwShieldHeight) && s.Value(weapon.muwShieldWidth))) {
        return false;
    }
    for (VLHtHWeaponProfile::Strike& strike : weapon.mStrikes) {
        if (!SerializeStrike(s, strike)) return false;
    }
    return true;
}

// A shoot type's hit chances column by column: for each share of the range, the low, middle and
// high skill rows.
bool SerializeHitChances(Stream& s, uint16_t (&chances)[3][6]) {
    for (size_t column = 0; column < 6; ++column) {
        for (size_t row = 0; row < 3; ++row) {
            if (!s.Value(chances[row][column])) return false;
        }
    }
    return true;
}

bool SerializeBow(Stream& s, VLBowProfile& bow) {
    VLBowProfile::ShootType& normal = bow.mShootTypes[0];
    VLBowProfile::ShootType& longShot = bow.mShootTypes[1];
    return s.Value(normal.muwRange) && SerializeHitChances(s, normal.muwHitChance) && s.Value(normal.muwDamage) &&
           s.Flag(bow.mbLongShotAllowed) && s.Value(longShot.muwRange) &&
           SerializeHitChances(s, longShot.muwHitChance) && s.Value(longShot.muwDamage);
}

// The number and the priority are not stored: every pass gives the record at place p the number
// p - 1 and the priority 10 minus it.
bool SerializeCharacter(Stream& s, VLCharacterProfile& character, int32_t place) {
    character.mlNumber = place - 1;
    character.muwPortraitPriority = static_cast<uint16_t>(10 - character.mlNumber);
    bool ok = s.Text(character.mstrKey) && s.Text(character.mstrName) && s.Text(character.mstrAlternateSpriteName) &&
              s.Flag(character.mbHasAlternateSprite) && s.Flag(character.mbVIP) &&
              s.Value(character.muwShootingLevel) && s.Value(character.muwFightingLevel) &&
              s.Value(character.muwEndurance) && s.Value(character.mulExclamationId) &&
              s.Value(character.mulHtHWeaponNumber) && s.Value(character.mulBowNumber);
    for (size_t slot = 0; ok && slot < 3; ++slot) {
        ok = s.Word(character.maeActions[slot]) && s.Value(character.mauwAmmunition[slot]);
    }
    return ok && s.Words(character.maeContextualActions) && s.Byte(character.mucSizeClass) && s.Box(character.mbox) &&
           s.Point(character.mPlacementVector) && s.Value(character.muwConcussionHealingSpeed) &&
           s.Word(character.meWeaponMaterial) && s.Word(character.meArmorMaterial) &&
           s.Value(character.muwForestVisibility) && s.Value(character.muwTownVisibility);
}

bool SerializeSoldierFlags(Stream& s, uint32_t& flags) {
    uint8_t byte = 0;
    for (size_t bit = 0; bit < std::size(kSoldierFlagBits); ++bit) {
        if ((flags & kSoldierFlagBits[bit]) != 0) byte = static_cast<uint8_t>(byte | (1u << bit));
    }
    if (!s.Byte(byte)) return false;
    if (s.IsLoading()) {
        for (size_t bit = 0; bit < std::size(kSoldierFlagBits); ++bit) {
            flags = (byte & (1u << bit)) != 0 ? flags | kSoldierFlagBits[bit] : flags & ~kSoldierFlagBits[bit];
        }
    }
    return true;
}

bool SerializeSoldier(Stream& s, VLSoldierProfile& soldier) {
    // The question values in the order of their columns 20 to 23: the third, second, first, fourth.
    uint16_t* const questions[] = {&soldier.mauwQuestionValues[2], &soldier.mauwQuestionValues[1],
                                   &soldier.mauwQuestionValues[0], &soldier.mauwQuestionValues[3]};
    bool ok = s.Text(soldier.mstrKey) && s.Text(soldier.mstrName) && s.Text(soldier.mstrThirdName) &&
              s.Value(soldier.muwLifePoints) && s.Value(soldier.muwIQ) && s.Value(soldier.muwBattleValue) &&
              s.Value(soldier.muwAnswerValue) && s.Value(soldier.muwPride) && s.Flag(soldier.mbLineFighting) &&
              s.Value(soldier.muwShootingLevel) && s.Value(soldier.muwFightingLevel) &&
              s.Value(soldier.muwEndurance) && s.Word(soldier.meRank) && s.Value(soldier.mulExclamationId) &&
              s.Value(soldier.muwOrderValue) && SerializeSoldierFlags(s, soldier.mulFlags);
    for (uint16_t* question : questions) ok = ok && s.Value(*question);
    return ok && s.Value(soldier.mulHtHWeaponNumber) && s.Value(soldier.mulBowNumber) &&
           s.Byte(soldier.mucSizeClass) && s.Box(soldier.mbox) && s.Point(soldier.mVector) &&
           s.Value(soldier.muwConcussionHealingSpeed) && s.Word(soldier.meWeaponMaterial) &&
           s.Word(soldier.meArmorMaterial);
}

// The required characters as their places in the character table (-1 for an entry that is not
// in it); a place outside the table fails.
bool SerializeRequiredCharacters(Stream& s, std::vector<const VLCharacterProfile*>& characters,
                                 const VLProfileManager& manager) {
    uint32_t count = static_cast<uint32_t>(characters.size());
    if (!s.Value(count)) return false;
    if (s.IsLoading()) {
        if (count > s.BytesLeft() / 4) return s.Fail("a character count larger than the file");
        characters.assign(count, nullptr);
    }
    const KXArray<VLCharacterProfile*>& table = manager.marrayCharacters;
    for (const VLCharacterProfile*& character : characters) {
        int32_t place = manager.GetProfileIndex(character);
        if (!s.Value(place)) return false;
        if (!s.IsLoading()) continue;
        if (place < -1 || place >= table.GetSize()) return s.Fail("a character place outside the character table");
        character = place == -1 ? nullptr : table[place];
    }
    return true;
}

// Every field but the beam-me data, which the mission files give, and the further missions,
// always empty. All ten phase flags are kept.
bool SerializeMission(Stream& s, VLMissionProfile& mission, const VLProfileManager& manager) {
    return s.Value(mission.mulMissionId) && s.Text(mission.mstrLevelName) && s.Text(mission.mstrMissionName) &&
           s.Text(mission.mstrThirdName) && s.Word(mission.meType) && s.Word(mission.meLocation) &&
           s.Flag(mission.mbCampaignMapChoice) && s.Value(mission.muwAgeLimit) && s.Flag(mission.mbObligatory) &&
           s.Value(mission.muwProductionTime) && s.Value(mission.mulMinMoney) && s.Value(mission.mulMaxMoney) &&
           s.Ids(mission.mvecRequiredPlayed) && s.Ids(mission.mvecRequiredNotPlayed) && s.Value(mission.muwMinGang) &&
           s.Value(mission.muwMaxGang) && s.Value(mission.muwAccessChance) && s.Value(mission.muwPriority) &&
           SerializeRequiredCharacters(s, mission.mvecRequiredCharacters, manager) &&
           s.Flag(mission.mbPhaseRestriction) && s.Flags(mission.mabAllowedInPhase) && s.Byte(mission.mcAresOnWin) &&
           s.Byte(mission.mcAresOnLoss) && s.Byte(mission.mcAresWhenAged) && s.Values(mission.mauwCampaignValues) &&
           s.Text(mission.mstrGreenMusicLoop) && s.Text(mission.mstrYellowMusicLoop) && s.Text(mission.mstrRedMusicLoop);
}

bool SerializeCivilian(Stream& s, VLCivilianProfile& civilian) {
    return s.Text(civilian.mstrKey) && s.Text(civilian.mstrName) && s.Text(civilian.mstrThirdName) &&
           s.Word(civilian.meType) && s.Word(civilian.meAttitude) && s.Value(civilian.mulExclamationId);
}

}  // namespace

bool VLProfileManager::SerializeHandToHandWeapon(KXFile& file) {
    return SerializeSection(file, marrayHtHWeapons, " hand2hand weapons...", kWeaponBytes,
                            [](Stream& s, VLHtHWeaponProfile& weapon, int32_t) { return SerializeWeapon(s, weapon); });
}

bool VLProfileManager::SerializeShootWeapon(KXFile& file) {
    return SerializeSection(file, marrayBows, " shoot weapons profiles...", kBowBytes,
                            [](Stream& s, VLBowProfile& bow, int32_t) { return SerializeBow(s, bow); });
}

bool VLProfileManager::SerializeCharacters(KXFile& file) {
    return SerializeSection(file, marrayCharacters, " characters...", kSmallestCharacter, SerializeCharacter);
}

bool VLProfileManager::SerializeSoldiers(KXFile& file) {
    return SerializeSection(file, marraySoldiers, " soldiers...", kSmallestSoldier,
                            [](Stream& s, VLSoldierProfile& soldier, int32_t) { return SerializeSoldier(s, soldier); });
}

bool VLProfileManager::SerializeMissions(KXFile& file) {
    const bool ok = SerializeSection(file, marrayMissions, " missions...", kSmallestMission,
                                     [this](Stream& s, VLMissionProfile& mission, int32_t) {
                                         return SerializeMission(s, mission, *this);
                                     });
    // The beam-me data are never cached: they come from the mission files, those of pseudo
    // missions and of the mission without a file excepted.
    if (ok && file.IsLoading()) {
        for (int32_t i = 0; i < marrayMissions.GetSize(); ++i) {
            VLMissionProfile* mission = marrayMissions[i];
            if (mission->meType != VLMissionProfile::TypePseudo && mission->mstrMissionName != "Impossible_mission") {
                ImportBeamMes(mission);
            }
        }
    }
    return ok;
}

bool VLProfileManager::SerializeCivilians(KXFile& file) {
    return SerializeSection(file, marrayCivilians, " civilians...", kSmallestCivilian,
                            [](Stream& s, VLCivilianProfile& civilian, int32_t) { return SerializeCivilian(s, civilian); });
}

bool VLProfileManager::Serialize(KXFile& file) {
    // Every section runs, whatever the ones before it answered.
    bool ok = SerializeHandToHandWeapon(file);
    ok = SerializeShootWeapon(file) && ok;
    ok = SerializeCharacters(file) && ok;
    ok = SerializeSoldiers(file) && ok;
    ok = SerializeMissions(file) && ok;
    ok = SerializeCivilians(file) && ok;
    return ok;
}

void VLProfileManager::LoadOrBuildCache(const std::string& folder) {
    const std::string path = folder + "/" + CacheFile;
    if (KXFile::Exists(path)) {
        KXFile file(path, KXFile::ModeRead);
        if (Serialize(file)) return;
        KXError(false, kSource, __LINE__, "The design-table cache %s cannot be read: it is made again from the tables",
                path.c_str());
        Clear();
    }
    ImportFromDirectory(folder);
    // The cache is written once, when it is missing, and whole; a cache that cannot be written is
    // reported by its sections or by the file's replacement, and the imported tables serve this run.
    KXFileReplacement::Replace(path, [&](KXFile& file) { return Serialize(file); });
}
