/*
 * Brings a sprite bank to the state of a mission with a given ambiance, keeping the colour and
 * ambiance that the bank can then ask of its engine.
 */
#include "tests/support/VLSpriteBankEngineDouble.h"

#include "orrinvale/mapview/VLFrameDictionary.h"
#include "orrinvale/mapview/VLFrameHolder.h"

uint16_t VLSpriteBankEngineDouble::ShadowColorOf(uint32_t ambiance) {
    if (ambiance == kAmbianceFog) return VLFrameDictionary::CreateScreenColor(85, 77, 90);
    if (ambiance == kAmbianceNight) return VLFrameDictionary::CreateScreenColor(0, 0, 0);
    return VLFrameDictionary::CreateScreenColor(45, 45, 35);
}

void VLSpriteBankEngineDouble::LoadMission(VLFrameHolder& holder, uint32_t ambiance) {
    mulAmbiance = ambiance;
    muwShadowColor = ShadowColorOf(ambiance);
    // Comes after both fields are set, so the holder meets an engine that already answers for the
    // new mission.
    holder.SetEngine(this);
    if (ambiance == kAmbianceFog) {
        holder.DropDictionary(VLSpriteVariantNight);
        holder.GenerateFogDictionarySet();
        holder.muwShadowAlpha = 10;
    } else if (ambiance == kAmbianceNight) {
        holder.DropDictionary(VLSpriteVariantFog);
        holder.GenerateNightDictionarySet();
        holder.muwShadowAlpha = 40;
    } else {
        // The ambiance is compared whole, not bit by bit: 6 would land here too.
        holder.DropDictionary(VLSpriteVariantNight);
        holder.DropDictionary(VLSpriteVariantFog);
        holder.muwShadowAlpha = 40;
    }
    holder.ApplyOstrelLaw();
}
