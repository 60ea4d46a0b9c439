// The natives of the campaign and the mission team, called as a script calls them on a world over
// the campaign double: custom values and money, blazons, the mission team and the camp, the
// playable characters' types and actions, and the selection.
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/campaign/VLMissionProfile.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "tests/orrinvale/elements/ObjectFixture.h"
#include "tests/orrinvale/script/NativesFixture.h"

namespace scripttest {
namespace {

using zrtest::Bits;

// Fixture for natives that need playable characters with a campaign identity. MakePC ties three
// things together by raw pointer: the character, its description and its profile, and it enters
// the pair in the campaign double's map, so a native can go from a character or a description to
// the profile key. The two vectors below own the profiles and descriptions; nothing else here
// frees them.
class CampaignNativesTest : public NativesTest {
protected:
    // A playable character of a profile key and a description, with the actions (bits).
    zrtest::TestPC* MakePC(const std::string& key, uint32_t actions = 0) {
        auto* pc = Make<zrtest::TestPC>();
        auto profile = std::make_unique<VLCharacterProfile>();
        profile->mstrKey = key;
        auto description = std::make_unique<VLPCDescription>();
        // The description, the character and the campaign's map must all name the same profile
        // object, since the tests reach the profile by each of these ways, for example through
        // friar->mpProfile for the required characters.
        description->mpProfile = profile.get();
        pc->mpProfile = profile.get();
        pc->mpDescription = description.get();
        // A bit mask in which bit n stands for action n, so 1u << 22 gives the character action 22
        // alone.
        pc->mulActions = actions;
        // This has to come before the moves below: once moved from, both unique_ptrs are null and
        // the entry would map null to null.
        mCampaign.mmapProfiles[description.get()] = profile.get();
        // Moving the unique_ptr hands over ownership but leaves the profile at its address, and a
        // growing vector moves only the pointers, so those stored above stay good.
        mvecProfiles.push_back(std::move(profile));
        mvecDescriptions.push_back(std::move(description));
        return pc;
    }

    // Owners of what MakePC hands out by raw pointer. Removing an entry during a test would leave
    // the character and the campaign's map pointing at freed memory.
    std::vector<std::unique_ptr<VLCharacterProfile>> mvecProfiles;
    std::vector<std::unique_ptr<VLPCDescription>> mvecDescriptions;
};

TEST_F(CampaignNativesTest, CustomValuesAreTheCampaignsValuesFromSeven) {
    // Custom index n is campaign value n + 7: index 0 lands on value 7 and the last one, 19, on
    // value 26. Checking both ends fixes the offset and the range.
    Native("SetCustomCampaignValue", {0, 5});
    EXPECT_EQ(mCampaign.GetValue(VLCampaignValue(7)), 5);
    Native("SetCustomCampaignValue", {19, 9});
    EXPECT_EQ(mCampaign.GetValue(VLCampaignValue(26)), 9);
    EXPECT_EQ(Native("GetCustomCampaignValue", {0}), 5u);
    EXPECT_EQ(Native("GetCustomCampaignValue", {19}), 9u);
    EXPECT_TRUE(Reports().empty());
    // Index 20 would be value 27 and -1 would be value 6, a value outside the custom ones. Both
    // are refused with 0 instead of being read.
    EXPECT_EQ(Native("GetCustomCampaignValue", {20}), 0u);
    EXPECT_EQ(Native("GetCustomCampaignValue", {Bits(-1)}), 0u);
    Native("SetCustomCampaignValue", {20, 1});
    // Reports hands over what was gathered since it was last asked, in call order. The setter's
    // text differs from the getter's by the word "custom", so the two can't share one expected
    // string.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Script error: trying to access an invalid campaign value.",
                                                   "Script error: trying to access an invalid campaign value.",
                                                   "Script error: trying to access an invalid campaign custom value."}));
    EXPECT_EQ(mCampaign.GetValue(VLCampaignValue(27)), 0);
    // The money is value 1.
    Native("SetRansomMoney", {300});
    // Read straight from the array, so a setter and getter that agreed on a wrong slot would still
    // fail.
    EXPECT_EQ(mCampaign.malValues[1], 300);
    EXPECT_EQ(Native("GetRansomMoney"), 300u);
    // Without a campaign the native answers -1, which a script can tell from having no money. The
    // pointer is static, so it is put back at the end of the test.
    VLCampaignInterface::mpInstance = nullptr;
    EXPECT_EQ(Native("GetRansomMoney"), Bits(-1));
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error: in GetRansomMoney, you are not in campaign mode."});
    VLCampaignInterface::mpInstance = &mCampaign;
}

TEST_F(CampaignNativesTest, ActionNumbersMapOntoActions) {
    // Script numbers 0 to 21 are actions 1 to 22; 23 to 29 themselves; 22 is refused.
    zrtest::TestPC* pc = MakePC("TallPiers", 1u << 22);
    // The character holds action 22 only. Number 21 becomes 21 + 1 = 22 and is found; number 20
    // becomes 21 and is not, which rules out an unshifted lookup.
    EXPECT_EQ(Native("HasPCAction", {Handle(pc), 21}), 1u);
    EXPECT_EQ(Native("HasPCAction", {Handle(pc), 20}), 0u);
    EXPECT_EQ(Native("HasAnyPCAction", {21}), 1u);
    // From 23 on the number is the action itself. If 1 were added here too, bit 24 would be looked
    // up and the answer would be 0.
    pc->mulActions = 1u << 23;
    EXPECT_EQ(Native("HasPCAction", {Handle(pc), 23}), 1u);
    pc->mulActions = 0;
    // The contextual actions are a second mask. With mulActions cleared, the 1 can only come from
    // there.
    pc->mulContextualActions = 1u << 28;
    EXPECT_EQ(Native("HasPCAction", {Handle(pc), 28}), 1u);
    // The character still has the action while disabled, but the "active" native skips it;
    // enabling it again brings the answer back to 1.
    pc->mbEnabled = false;
    EXPECT_EQ(Native("HasAnyActivePCAction", {28}), 0u);
    pc->mbEnabled = true;
    EXPECT_EQ(Native("HasAnyActivePCAction", {28}), 1u);
    EXPECT_TRUE(Reports().empty());
    // 22 lies in the gap between the two ranges, 30 is past the end and -1 before the start. Each
    // call adds its own report, hence three equal lines before the one of HasAnyPCAction.
    for (int32_t number : {22, 30, -1}) EXPECT_EQ(Native("HasPCAction", {Handle(pc), Bits(number)}), 0u);
    EXPECT_EQ(Native("HasAnyPCAction", {22}), 0u);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Script Error: Trying to call HasPCAction with bad action ID.",
                                                   "Script Error: Trying to call HasPCAction with bad action ID.",
                                                   "Script Error: Trying to call HasPCAction with bad action ID.",
                                                   "Script Error: Trying to call HasAnyPCAction with bad action ID."}));
}

TEST_F(CampaignNativesTest, CharacterTypesByProfileKey) {
    struct Case {
        const char* key;
        int32_t type;
    };
    // Several keys may share a type, as the two of type 0 do, and a key may contain a space. The
    // comparison is by the whole key.
    for (const Case& c : {Case{"OrrinTown", 0}, Case{"OrrinVale", 0}, Case{"TallPiers", 1}, Case{"Brother Amyas", 2},
                          Case{"LadyElowen", 5}, Case{"BandManC", 8}}) {
        EXPECT_EQ(Native("GetPCType", {Handle(MakePC(c.key))}), Bits(c.type)) << c.key;
    }
    EXPECT_TRUE(Reports().empty());
    // Three different refusals, all answering -1: a key in the wrong case, an actor that is not a
    // playable character, and a handle of none. Only the report tells them apart.
    EXPECT_EQ(Native("GetPCType", {Handle(MakePC("orrintown"))}), Bits(-1));
    EXPECT_EQ(Native("GetPCType", {Handle(Make<zrtest::TestSoldier>())}), Bits(-1));
    EXPECT_EQ(Native("GetPCType", {0}), Bits(-1));
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Script Error: PC with unknown type!",
                                                   "Script Error: Trying to get the PC type of a non-PC!",
                                                   "Script Error: Trying to get the PC type of an invalid actor!"}));
    // The hero is the first character that says so; the characters by index modulo 256.
    zrtest::TestPC* hero = MakePC("OrrinVale");
    hero->mbOrrin = true;
    EXPECT_EQ(Native("GetOrrin"), Handle(hero));
    // Taken after the hero was made, so the hero is the last entry, at count - 1. The characters
    // made for the type cases above are counted as well.
    const int32_t count = Engine().marrayPCs.GetSize();
    EXPECT_EQ(Native("GetNumberOfPCs"), Bits(count));
    // The index wraps at 256: with 8 characters, say, index 263 is 263 - 256 = 7, the last one.
    EXPECT_EQ(Native("GetPC", {Bits(count - 1 + 256)}), Handle(hero));
    EXPECT_TRUE(Reports().empty());
    // One past the last entry, still below 256, so it does not wrap back onto a character and is
    // reported.
    EXPECT_EQ(Native("GetPC", {Bits(count)}), 0u);
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(CampaignNativesTest, BlazonsAreWonOnceAndWinAnAttackMission) {
    VLMissionProfile record;
    record.meType = VLMission::TypeAttack;
    VLMission mission(&record);
    // The campaign keeps a plain pointer to this local mission, which itself is built on the local
    // record; both live until the test ends.
    mCampaign.mpCurrentMission = &mission;
    mCampaign.mulMissionType = 1;
    auto* blazon = Make<objecttest::TestObject>();
    // An active blazon is one still to be won. Winning clears the flag, and IsBlazonWon is
    // expected to follow it.
    blazon->mbActive = true;
    blazon->muwQuantity = 2;
    auto* other = Make<objecttest::TestObject>();
    other->mbActive = true;
    // A blazon total of 0 is reached at once: the mission is won.
    Native("WinBlazon", {Handle(blazon)});
    EXPECT_FALSE(blazon->mbActive);
    // The total grows by the blazon's quantity, 2, not by one for each blazon.
    EXPECT_EQ(mCampaign.malValues[3], 2);
    EXPECT_TRUE(Engine().mbMissionWon);
    EXPECT_EQ(mGame.mCalls, (std::vector<std::string>{"UpdateInformationBars()",
                                                      "UpdateBlazons(null, null, null, false)"}));
    EXPECT_EQ(Native("IsBlazonWon", {Handle(blazon)}), 1u);
    EXPECT_EQ(Native("IsBlazonWon", {Handle(other)}), 0u);
    EXPECT_TRUE(Reports().empty());
    // The flag cleared by the first win blocks the second; otherwise the total would rise to 4.
    Native("WinBlazon", {Handle(blazon)});
    EXPECT_EQ(mCampaign.malValues[3], 2);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error: in WinBlazon, the blazon was already won !"});

    // Losing a blazon never won does nothing; a won one comes back.
    mGame.mCalls.clear();
    Native("LoseBlazon", {Handle(other)});
    EXPECT_TRUE(other->mbActive);
    EXPECT_TRUE(mGame.mCalls.empty());
    // The loss takes back the same quantity, 2 - 2 = 0, and refreshes the bars only; UpdateBlazons
    // is not called as it was for the win.
    Native("LoseBlazon", {Handle(blazon)});
    EXPECT_TRUE(blazon->mbActive);
    EXPECT_EQ(mCampaign.malValues[3], 0);
    EXPECT_EQ(mGame.mCalls, std::vector<std::string>{"UpdateInformationBars()"});

    // A mission forced through the options skips the bookkeeping.
    mGame.mCalls.clear();
    // From here no update call reaches the game interface. The total still goes from 0 to 2 over
    // the next two calls: the win is counted and the loss takes nothing off.
    mOptions.mstrForcedMission = "Thornbury";
    Native("WinBlazon", {Handle(blazon)});
    Native("LoseBlazon", {Handle(blazon)});
    EXPECT_TRUE(mGame.mCalls.empty());
    EXPECT_EQ(mCampaign.malValues[3], 2);
    Native("WinBlazon", {0});
    Native("LoseBlazon", {0});
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Script Error: the supplied parameters is not a blazon in WinBlazon !",
                                                   "Script Error : in LoseBlazon the blazon pointer was null!"}));
    // The total left by the steps above is 2, so a maximum of 2 is reached and one of 3 is not.
    mCampaign.muwMaxBlazons = 2;
    EXPECT_EQ(Native("AreAllBlazonsWon"), 1u);
    mCampaign.muwMaxBlazons = 3;
    EXPECT_EQ(Native("AreAllBlazonsWon"), 0u);
}

TEST_F(CampaignNativesTest, TheCampsBeamMesAndTheMissionTeam) {
    // At location 8 the camp's natives are allowed. With no mission selected yet the count is 5;
    // once one is, its profile's slot count, 3, takes over.
    mCampaign.mulMissionLocation = 8;
    EXPECT_EQ(Native("GetNumberOfBeamMes"), 5u);
    VLMissionProfile record;
    record.muwBeamMeSlots = 3;
    VLMission next(&record);
    mCampaign.mpSelectedMission = &next;
    EXPECT_EQ(Native("GetNumberOfBeamMes"), 3u);
    // The handle names the mission's profile, not the VLMission that wraps it.
    EXPECT_EQ(Native("GetNextPlayedMission"), VLScript::GetScriptHandle(static_cast<const VLMissionProfile*>(&record)));
    EXPECT_EQ(Native("GetLastPlayedMission"), 0u);
    EXPECT_TRUE(Reports().empty());
    // The mission is still selected, so the 0 comes from the location alone.
    mCampaign.mulMissionLocation = 3;
    EXPECT_EQ(Native("GetNumberOfBeamMes"), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>{
                             "Script error: Trying to call a method of the HQ from a non HQ mission. You are fired !"});

    // The team: a character joins once, outlined; the overlay's panel refreshes each time.
    zrtest::TestPC* pc = MakePC("TallPiers");
    zrtest::TestPC* friar = MakePC("Brother Amyas");
    // Required characters are listed by profile, while the team holds descriptions. The natives
    // have to find the character behind the profile to answer with its handle.
    record.mvecRequiredCharacters = {friar->mpProfile};
    // The second call must not add a second entry, yet it still refreshes the panel, which is why
    // the count below is 2.
    for (int i = 0; i < 2; ++i) Native("AddPCToMissionTeam", {Handle(pc)});
    EXPECT_EQ(mCampaign.mvecMissionTeam, std::vector<VLPCDescription*>{pc->mpDescription});
    EXPECT_TRUE(pc->mbOutlineRequested);
    EXPECT_EQ(mGame.Count("UpdateMissionTeam"), 2u);
    EXPECT_EQ(Native("GetSizeOfMissionTeam"), 1u);
    EXPECT_EQ(Native("GetPCFromMissionTeam", {0}), Handle(pc));
    // Obligatory characters come from the selected mission's list, not from the team: the friar
    // counts although he was never added.
    EXPECT_EQ(Native("GetNumberOfObligatoryPCsInMissionTeam"), 1u);
    EXPECT_EQ(Native("GetObligatoryPCFromMissionTeam", {0}), Handle(friar));
    EXPECT_EQ(Native("IsPCObligatoryInMissionTeam", {Handle(friar)}), 1u);
    EXPECT_EQ(Native("IsPCObligatoryInMissionTeam", {Handle(pc)}), 0u);
    Native("RemovePCFromMissionTeam", {Handle(pc)});
    EXPECT_TRUE(mCampaign.mvecMissionTeam.empty());
    EXPECT_TRUE(Reports().empty());
    // Beyond the lists, or without a next mission: reported, none.
    EXPECT_EQ(Native("GetPCFromMissionTeam", {0}), 0u);
    EXPECT_EQ(Native("GetObligatoryPCFromMissionTeam", {1}), 0u);
    mCampaign.mpSelectedMission = nullptr;
    EXPECT_EQ(Native("GetNumberOfObligatoryPCsInMissionTeam"), 0u);
    Native("AddPCToMissionTeam", {Handle(Make<zrtest::TestSoldier>())});
    // One report for each of the last four calls: index 0 of the emptied team, index 1 of a list
    // of one, no selected mission, and a soldier offered as a team member.
    EXPECT_EQ(Reports().size(), 4u);
}

TEST_F(CampaignNativesTest, SelectionAndActionSlots) {
    zrtest::TestPC* pc = MakePC("TallPiers");
    zrtest::TestPC* other = MakePC("Pelhame");
    // Only what the natives forward: nobody listens.
    mBus.mvecSubscribers.clear();
    // Messages sent while the characters were made are dropped, so that the indices below start at
    // the first Select.
    mBus.mvecMessages.clear();
    EXPECT_EQ(Native("Select", {31}), 1u);
    EXPECT_EQ(Native("Select", {0}), 1u);
    EXPECT_TRUE(Reports().empty());
    // An unsupported code still answers 1. The report is the only sign of the refusal, and no
    // message is sent, as the count of four below shows.
    EXPECT_EQ(Native("Select", {1}), 1u);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error: For the method Select, currently only codes 31 (select "
                                                  "all) and 0 (select none) are supported."});
    Native("SelectActorPC", {Handle(pc), 1});
    // No character with flag 0 gives the same message as Select with 0: subtype 18 with no
    // character.
    Native("SelectActorPC", {0, 0});
    ASSERT_EQ(mBus.mvecMessages.size(), 4u);
    EXPECT_EQ(mBus.mvecMessages[0].mulSubType, 13u);
    EXPECT_EQ(mBus.mvecMessages[0].mpPC, nullptr);
    EXPECT_EQ(mBus.mvecMessages[1].mulSubType, 18u);
    EXPECT_EQ(mBus.mvecMessages[2].mulSubType, 13u);
    EXPECT_EQ(mBus.mvecMessages[2].mpPC, pc);
    EXPECT_EQ(mBus.mvecMessages[3].mulSubType, 18u);
    EXPECT_EQ(mBus.mvecMessages[3].mpPC, nullptr);

    // With the subscribers gone, the messages above changed no selection, so the test fills the
    // engine's list itself.
    Engine().mlistSelectedPCs.InsertLast(other);
    EXPECT_EQ(Native("IsPCSelected", {Handle(other)}), 1u);
    EXPECT_EQ(Native("IsPCSelected", {Handle(pc)}), 0u);
    EXPECT_EQ(Native("GetNumberOfSelectedPCs"), 1u);
    EXPECT_EQ(Native("GetSelectedPC", {0}), Handle(other));
    EXPECT_EQ(Native("HasAnyActionSelected", {Handle(other)}), 0u);
    // The chosen action belongs to the message bus, not to a character. It therefore counts only
    // for a character that is selected, and pc still gets 0.
    mBus.meChosenAction = VLaction(3);
    EXPECT_EQ(Native("HasAnyActionSelected", {Handle(other)}), 1u);
    EXPECT_EQ(Native("HasAnyActionSelected", {Handle(pc)}), 0u);
    EXPECT_TRUE(Reports().empty());
    // An invalid character is reported and counts as selected.
    EXPECT_EQ(Native("IsPCSelected", {0}), 1u);
    // One character is selected, so index 1 is the first one out of range.
    EXPECT_EQ(Native("GetSelectedPC", {1}), 0u);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Script Error: The Actor in IsPCSelected is invalid.",
                                                   "Script Error: The index of GetSelectedPC is out of range."}));

    // Action slots: the enable and disable messages with the slot; availability from both flags.
    mBus.mvecMessages.clear();
    // A last argument of 0 sends subtype 28 and 1 sends 29; the slot travels in mulParameter.
    EXPECT_EQ(Native("SetActionAvailable", {Handle(pc), 4, 0}), 1u);
    EXPECT_EQ(Native("SetActionAvailable", {Handle(pc), 2, 1}), 1u);
    ASSERT_EQ(mBus.mvecMessages.size(), 2u);
    EXPECT_EQ(mBus.mvecMessages[0].mulSubType, 28u);
    EXPECT_EQ(mBus.mvecMessages[0].mulParameter, 4u);
    EXPECT_EQ(mBus.mvecMessages[1].mulSubType, 29u);
    // Set by hand, as nobody carries out the messages. Only slot 1 is affected; slot 0 stays
    // available.
    pc->mabSlotDisabled[1] = true;
    EXPECT_EQ(Native("IsActionAvailable", {Handle(pc), 1}), 0u);
    EXPECT_EQ(Native("IsActionAvailable", {Handle(pc), 0}), 1u);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Native("SetActionAvailable", {Handle(pc), 6, 1}), 0u);
    // The two natives have different ranges: slot 3 is refused here, though SetActionAvailable
    // took slot 4 above and refuses 6.
    EXPECT_EQ(Native("IsActionAvailable", {Handle(pc), 3}), 0u);
    EXPECT_EQ(Native("SetActionAvailable", {Handle(Make<zrtest::TestSoldier>()), 0, 1}), 0u);
    EXPECT_EQ(Reports().size(), 3u);
}

}  // namespace
}  // namespace scripttest
