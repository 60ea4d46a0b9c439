// The recorders of single commands, one row per case: what each records (class, command, owner,
// level, fields) with a recording open, and each refusal's message in the order of the checks,
// with a recording open or not. Then RecordAction's actions.
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "tests/orrinvale/script/NativesFixture.h"
#include "tests/orrinvale/script/RecordingFixture.h"

namespace scripttest {
namespace {

using zrtest::Bits;

// An element that is neither actor nor target, used mostly for refusals. It is also the one entry
// of the engine's list of moving scenery, where the mobile-element commands find it by index.
struct Cart : zrtest::TestElement, zrtest::MobileQueries {
    Cart() : TestElement(2) {}
};

// Expected messages are compared whole, so spelling, spacing and punctuation count. This one is
// what the camera moves, zoom, map and user-lock commands report when no recording is open,
// although it speaks of a fire.
constexpr char kFireAt[] = "Script Error: to declare a fire at sequence you must initialize the sequence at first";
constexpr char kPlayAnim[] = "Script Error: to declare a play anim sequence you must initialize the sequence at first";
constexpr char kCameraToNull[] = "JETZT GEHT'S LOS ! Script error : Trying to move the camera to NULL !";
constexpr char kWrongLocation[] = "Script Error: Wrong kind of location for this operation";
// RecordLockCameraOn reports this for an illegal actor, whether the handle is 0 or names the cart.
constexpr char kMoveActor[] = "Script Error: You tried to create a move sequence with an illegal actor";
constexpr char kNotAnActorThing[] = "Script Error: trying to do a play anim on a non actor thing.";
// Shared by RecordActionAvailable and RecordCharacterAvailable.
constexpr char kAvailable[] = "Script Error: You tried to create a action available sequence with an illegal actor";
constexpr char kNonActor[] = "Script Error : trying to send a message to non actor object.";

// The name is passed in rather than taken from the case, because a native's message may carry a
// name that differs from the one it is called by.
std::string NotStarted(const char* name) {
    return std::string("Script error in ") + name + ": trying to record in a sequence without having started one.";
}

// Makes one set of elements and locations per test, then runs tables of cases against them. Each
// case opens its own recording, or leaves it closed, and is thrown away before the next, so the
// order of rows within a table does not matter.
class RecordedCommandsTest : public NativesTest {
protected:
    void SetUp() override {
        NativesTest::SetUp();
        // Script objects close a recording as they are made: all of them first.
        mpPC = Named<zrtest::TestPC>("pc");
        mpCarrier = Named<zrtest::TestPC>("carrier");
        // RecordLeaveCorpse accepts a PC with bit 25 or bit 26 of its actions set. The two
        // carriers have one bit each, so each bit is tried alone, and the plain PC, given neither
        // here, is refused.
        mpCarrier->mulActions = 1u << 25;
        mpOtherCarrier = Named<zrtest::TestPC>("carrier26");
        mpOtherCarrier->mulActions = 1u << 26;
        mpCivilian = Named<zrtest::TestCivilian>("civilian");
        mpSoldier = Named<zrtest::TestSoldier>("soldier");
        mpCart = Named<Cart>("cart");
        mpTarget = Named<VLElementTarget>("target");
        mpUnlistedTarget = Named<VLElementTarget>("unlisted target");
        mpUnlisted = Named<zrtest::TestCivilian>("unlisted");
        // These two keep their names and can still be passed by handle, but are no longer in the
        // script table. They show which commands insist on a listed element and which accept any
        // suitable one.
        VLScriptInterface::mpInstance->RemoveElement(mpUnlistedTarget);
        VLScriptInterface::mpInstance->RemoveElement(mpUnlisted);
        // The coordinates come back in the expected records as field 8, "(120,340)".
        auto* point = new VLPointScript();
        point->x = 120.0f;
        point->y = 340.0f;
        mhPoint = VLScript::StoreScriptLocation(point);
        // A location that is no script point: a zone's part.
        auto* zone = new VLPointScript();
        // The object is still a VLPointScript and only its kind differs, so a refusal shows that
        // the recorder goes by the kind.
        zone->mulKind = VLObjectScript::kZone;
        mhZone = VLScript::StoreScriptLocation(zone);
        // Reports() hands over what has gathered since it was last called, so this drops anything
        // the set-up reported and the first case sees only its own.
        Reports();
    }
    void TearDown() override {
        // A test that records without Run leaves its recording open, and the static state would
        // otherwise carry over into the next test.
        Discard();
        NativesTest::TearDown();
    }

    // Registers the element under a name, which Recorded then prints for owners and targets. The
    // expected texts in the tables rely on these names, so renaming an element here means changing
    // its rows too.
    template <typename T>
    T* Named(const char* name) {
        T* element = Make<T>();
        mNames.Name(element, name);
        return element;
    }
    VMHandle H(VLElement* element) { return Handle(element); }
    // Forgets the recording without launching it.
    void Discard() {
        // With no recording open the pointer is null and the delete does nothing, so this can be
        // called at any time. The level and the two lists are static like the sequence, and are
        // reset with it so that no case starts from another's leftovers.
        delete VLScript::mpSequence;
        VLScript::mpSequence = nullptr;
        VLScript::muwSequenceLevel = 0;
        VLScript::mlistMovingActors.Destroy();
        VLScript::mlistMotionTargets.Destroy();
    }

    // One call: the native's word, what it recorded (nothing: "") and its reports.
    struct Case {
        const char* native;
        // The raw argument words in the order of the native's parameters. Floats and negative
        // numbers go through Bits, since each word is unsigned.
        std::vector<uint32_t> words;
        // Whether Start is called first. With false the case checks what the native says when
        // there is no recording.
        bool open;
        // Not a sign of success for each native: RecordSendMessage, RecordFreezeAll,
        // RecordDisplayPopupText and the mobile-element commands return 0 even when they record.
        uint32_t result;
        // Class, command number, owner or "-" for none, and level, then fields as {number:value}
        // or a target after ">". "generic 11 - L1 {2:10}" is command 11 without an owner, on level
        // 1, with 10 in field 2.
        std::string recorded;
        std::string report;
    };
    void Run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            std::string trace = std::string(c.native) + (c.open ? "" : " (closed)");
            for (uint32_t word : c.words) trace += " " + std::to_string(word);
            SCOPED_TRACE(trace);
            // The assertion inside leaves Run, not the test: a failed Start skips the remaining
            // cases of this table.
            if (c.open) {
                ASSERT_EQ(Native("Start"), 1u);
            }
            // Read after Start, so that only elements built by the native under test count.
            const uint32_t elementsBefore = VLSequenceElement::mulNextID;
            EXPECT_EQ(Native(c.native, c.words), c.result);
            // An empty text in the case stands for an empty list, not for a list with one empty
            // entry. A command that records twice, or reports twice, fails as well.
            EXPECT_EQ(Recorded(mNames),
                      c.recorded.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.recorded});
            EXPECT_EQ(Reports(), c.report.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.report});
            // A refusal by a check builds nothing.
            if (c.recorded.empty() && c.report.find("without having started") == std::string::npos) {
                // The next ID must not have moved. Refusals worded "without having started" are
                // exempt from this, but those for a closed recording with another wording, such as
                // kFireAt and kPlayAnim, are held to it.
                EXPECT_EQ(VLSequenceElement::mulNextID, elementsBefore);
            }
            // Runs after failed expectations too, so one bad case does not leave its recording
            // open for the next.
            Discard();
        }
    }

    // Maps the elements to the names used in the expected texts.
    ElementNames mNames;
    zrtest::TestPC* mpPC = nullptr;
    zrtest::TestPC* mpCarrier = nullptr;
    zrtest::TestPC* mpOtherCarrier = nullptr;
    zrtest::TestCivilian* mpCivilian = nullptr;
    zrtest::TestSoldier* mpSoldier = nullptr;
    Cart* mpCart = nullptr;
    VLElementTarget* mpTarget = nullptr;
    VLElementTarget* mpUnlistedTarget = nullptr;
    zrtest::TestCivilian* mpUnlisted = nullptr;
    // Handles of the stored locations, made anew in each set-up, so the tables must read them at
    // run time.
    VMHandle mhPoint = 0;
    VMHandle mhZone = 0;
};

// Commands for the camera, the screen and the user's control. None has an owner, so the records
// show "-", and RecordLockCameraOn gives its actor as the target instead.
TEST_F(RecordedCommandsTest, EngineCommands) {
    const VMHandle point = mhPoint;
    const VMHandle zone = mhZone;
    // The closed rows with location 0 report the missing recording, not the null location, which
    // fixes the order of those checks. Scrolling and moving record the same command 6 and differ
    // in field 10: 0 for a scroll, the given 4 for a move. Zoom takes 0.5, 1 and 2 but refuses
    // 1.5, which lies between accepted values, so a plain range check would not do.
    Run({
        {"RecordScrollCameraTo", {point}, true, 1, "generic 6 - L1 {8:(120,340) 10:0}", ""},
        {"RecordScrollCameraTo", {0}, true, 0, "", kCameraToNull},
        {"RecordScrollCameraTo", {zone}, true, 0, "", kWrongLocation},
        {"RecordScrollCameraTo", {0}, false, 0, "", kFireAt},
        {"RecordMoveCameraTo", {point, 4}, true, 1, "generic 6 - L1 {8:(120,340) 10:4}", ""},
        {"RecordMoveCameraTo", {0, 4}, true, 0, "", kCameraToNull},
        {"RecordMoveCameraTo", {point, 4}, false, 0, "", kFireAt},
        {"RecordJumpCameraTo", {point}, true, 1, "generic 7 - L1 {8:(120,340)}", ""},
        {"RecordJumpCameraTo", {zone}, true, 0, "", kWrongLocation},
        {"RecordSetZoom", {Bits(1.5f)}, true, 0, "", "Script Error: Wanted zoom level is incorrect in RecordSetZoom."},
        {"RecordSetZoom", {Bits(0.5f)}, true, 1, "generic 8 - L1 {9:0.5}", ""},
        {"RecordSetZoom", {Bits(1.0f)}, true, 1, "generic 8 - L1 {9:1}", ""},
        {"RecordSetZoom", {Bits(2.0f)}, true, 1, "generic 8 - L1 {9:2}", ""},
        {"RecordSetZoom", {Bits(2.0f)}, false, 0, "", kFireAt},
        {"RecordDisplayMap", {1}, true, 1, "generic 9 - L1 {22:1}", ""},
        {"RecordDisplayMap", {0}, true, 1, "generic 9 - L1 {22:0}", ""},
        {"RecordDisplayMap", {1}, false, 0, "", kFireAt},
        {"RecordPlayDialog", {5}, true, 1, "generic 12 - L1 {18:5 19:0}", ""},
        {"RecordPlayDialog", {5}, false, 0, "", NotStarted("RecordPlayDialog")},
        {"RecordDisplayPopupText", {7}, true, 0, "generic 16 - L1 {20:7}", ""},
        {"RecordDisplayPopupText", {7}, false, 0, "", NotStarted("RecordDisplayPopupText")},
        {"RecordTimer", {10}, true, 1, "generic 11 - L1 {2:10}", ""},
        // A timer below 1 would never end: it lasts one tick.
        {"RecordTimer", {0}, true, 1, "generic 11 - L1 {2:1}", ""},
        {"RecordTimer", {Bits(-5)}, true, 1, "generic 11 - L1 {2:1}", ""},
        {"RecordTimer", {10}, false, 0, "", NotStarted("RecordTimer")},
        {"RecordLockUser", {}, true, 1, "plain 4 - L1", ""},
        {"RecordLockUser", {}, false, 0, "", kFireAt},
        {"RecordUnLockUser", {}, true, 1, "plain 5 - L1", ""},
        {"RecordUnLockUser", {}, false, 0, "", kFireAt},
        {"RecordFreezeAll", {1}, true, 0, "generic 17 - L1 {39:1}", ""},
        {"RecordFreezeAll", {0}, false, 0, "", NotStarted("RecordFreezeAll")},
        {"RecordLockCameraOn", {H(mpPC)}, true, 1, "interaction 13 - L1 > pc", ""},
        {"RecordLockCameraOn", {H(mpCart)}, true, 0, "", kMoveActor},
        {"RecordLockCameraOn", {0}, true, 0, "", kMoveActor},
        {"RecordLockCameraOn", {H(mpPC)}, false, 0, "", NotStarted("RecordLockCameraOn")},
        {"RecordClearCameraLock", {}, true, 1, "plain 14 - L1", ""},
        {"RecordClearCameraLock", {}, false, 0, "", NotStarted("RecordClearCameraLock")},
    });
}

// Both senders return 0 whether they record or refuse, so only the record and the report tell the
// outcomes apart.
TEST_F(RecordedCommandsTest, MessagesToScripts) {
    // The short form fills fields 4 and 5 with 0, while the long form puts its last two words
    // there and keeps their sign, as the -3 shows. Handle 0 is allowed and leaves the owner empty,
    // but an element that is no actor is refused, be it the cart or a target.
    Run({
        // None: the mission script receives it.
        {"RecordSendMessage", {0, 5}, true, 0, "generic 15 - L1 {3:5 4:0 5:0}", ""},
        {"RecordSendMessage", {H(mpCivilian), 5}, true, 0, "generic 15 civilian L1 {3:5 4:0 5:0}", ""},
        {"RecordSendMessage", {H(mpCart), 5}, true, 0, "", kNonActor},
        {"RecordSendMessage", {0, 5}, false, 0, "", NotStarted("RecordSendMessage")},
        {"RecordSendMessageWithArguments", {H(mpPC), 1001, 2, Bits(-3)}, true, 0, "generic 15 pc L1 {3:1001 4:2 5:-3}",
         ""},
        {"RecordSendMessageWithArguments", {H(mpTarget), 1001, 2, 3}, true, 0, "", kNonActor},
    });
}

// The animation commands look alike but accept different elements, and they differ in whether the
// actor or the recording is checked first. A shared check for them would break some of these rows.
TEST_F(RecordedCommandsTest, SpeechAndAnimations) {
    const char* const nonHuman = "Script Error: trying to do a record speak on a non-human.";
    const char* const nonPC = "Script Error: trying to do a record speak PC on a non-PC.";
    const char* const freeze = "Script Error: trying to do a play anim on neither an actor nor a target.";
    const char* const replace = "Script Error: You tried to create a replace-anim sequence with an illegal actor";
    const char* const restore = "Script Error: You tried to create a restore-anim sequence with an illegal actor";
    // The speech ID is compared unsigned: 119 is the last one accepted, and -1 becomes 4294967295
    // and is refused by the same limit as 120. RecordPlayAnim refuses the cart and
    // RecordPlayAnimLoop takes it. The loop refuses a target outside the script table, while
    // RecordPlayAnimFreeze accepts that target but not the cart.
    Run({
        {"RecordSpeak", {H(mpCivilian), 119}, true, 1, "generic 146 civilian L1 {15:119 16:12 17:0}", ""},
        {"RecordSpeak", {H(mpCivilian), 120}, true, 0, "", "Script Error: ID for speak is 120, must be < 120."},
        {"RecordSpeak", {H(mpCivilian), Bits(-1)}, true, 0, "",
         "Script Error: ID for speak is 4294967295, must be < 120."},
        {"RecordSpeak", {H(mpCart), 3}, true, 0, "", nonHuman},
        {"RecordSpeak", {0, 3}, true, 0, "", nonHuman},
        {"RecordSpeak", {H(mpCivilian), 3}, false, 0, "",
         "Script Error: to declare a speak sequence you must initialize the sequence at first"},
        {"RecordSpeakPC", {H(mpPC), 3, 4}, true, 1, "generic 146 pc L1 {15:3 17:4}", ""},
        {"RecordSpeakPC", {H(mpCivilian), 3, 4}, true, 0, "", nonPC},
        {"RecordSpeakPC", {0, 3, 4}, true, 0, "", nonPC},
        {"RecordSpeakPC", {H(mpPC), 3, 4}, false, 0, "",
         "Script Error: to declare a speak PC sequence you must initialize the sequence at first"},
        {"RecordPlayAnim", {H(mpTarget), 30}, true, 1, "generic 164 target L1 {21:30}", ""},
        {"RecordPlayAnim", {H(mpSoldier), 30}, true, 1, "generic 164 soldier L1 {21:30}", ""},
        {"RecordPlayAnim", {H(mpCart), 30}, true, 0, "", kNotAnActorThing},
        // The actor first, then the recording.
        {"RecordPlayAnim", {0, 30}, false, 0, "", "Script error in RecordPlayAnim: trying yto use an invalid actor."},
        {"RecordPlayAnim", {H(mpPC), 30}, false, 0, "", kPlayAnim},
        // Looping: any element of the table.
        {"RecordPlayAnimLoop", {H(mpTarget), 31}, true, 1, "generic 165 target L1 {21:31}", ""},
        {"RecordPlayAnimLoop", {H(mpCart), 31}, true, 1, "generic 165 cart L1 {21:31}", ""},
        {"RecordPlayAnimLoop", {H(mpUnlistedTarget), 31}, true, 0, "", kNotAnActorThing},
        {"RecordPlayAnimLoop", {0, 31}, true, 0, "",
         "Script error in RecordPlayAnimLoop: trying yto use an invalid actor."},
        {"RecordPlayAnimLoop", {H(mpTarget), 31}, false, 0, "", kPlayAnim},
        {"RecordPlayAnimFreeze", {H(mpPC), 9}, true, 1, "generic 166 pc L1 {21:9}", ""},
        {"RecordPlayAnimFreeze", {H(mpUnlistedTarget), 9}, true, 1, "generic 166 unlisted target L1 {21:9}", ""},
        {"RecordPlayAnimFreeze", {H(mpCart), 9}, true, 0, "", freeze},
        {"RecordPlayAnimFreeze", {0, 9}, true, 0, "", freeze},
        {"RecordPlayAnimFreeze", {H(mpPC), 9}, false, 0, "", kPlayAnim},
        {"RecordReplaceAnim", {H(mpPC), 6, 10}, true, 1, "generic 170 pc L1 {37:6 38:10}", ""},
        {"RecordReplaceAnim", {H(mpCart), 6, 10}, true, 0, "", replace},
        {"RecordReplaceAnim", {0, 6, 10}, true, 0, "", replace},
        {"RecordReplaceAnim", {H(mpPC), 6, 10}, false, 0, "", NotStarted("RecordReplaceAnim")},
        {"RecordRestoreAnim", {H(mpPC), 6}, true, 1, "generic 171 pc L1 {37:6}", ""},
        {"RecordRestoreAnim", {0, 6}, true, 0, "", restore},
        {"RecordRestoreAnim", {H(mpPC), 6}, false, 0, "",
         "Script Error: To create a sequence you must initialize the sequence at first"},
    });
}

// Covers commands whose owner must meet a condition of its own, such as being in the script table
// or having an action bit.
TEST_F(RecordedCommandsTest, TurningLocksAndAvailability) {
    const char* const actor = "ACHTUNG : Script error (\"RecordTurnTo\") : invalid actor !";
    const char* const location = "ACHTUNG : Script error in \"RecordTurnTo\" : invalid location !";
    const char* const lock = "Script Error: Wrong parameters for lock AI method";
    // One message for three cases: a PC without either action bit, an actor who is no PC, and no
    // actor at all.
    const char* const corpse = "Script Error: In RecordLeaveCorpse, the taker is not a valid actor";
    // RecordTurnTo gives a null location and a zone the same message, unlike the camera commands,
    // which tell them apart. RecordLockAI refuses the unlisted civilian, although a listed
    // civilian is accepted by RecordUnlockAI. RecordActionAvailable keeps its last two words in
    // fields 11 and 12, so {7, 1} is recorded as {11:7 12:1}.
    Run({
        {"RecordTurnTo", {H(mpPC), mhPoint}, true, 1, "generic 26 pc L1 {8:(120,340)}", ""},
        {"RecordTurnTo", {H(mpCart), mhPoint}, true, 0, "", actor},
        {"RecordTurnTo", {0, mhPoint}, true, 0, "", actor},
        {"RecordTurnTo", {H(mpPC), 0}, true, 0, "", location},
        {"RecordTurnTo", {H(mpPC), mhZone}, true, 0, "", location},
        {"RecordTurnTo", {H(mpPC), mhPoint}, false, 0, "", NotStarted("RecordTurnTo")},
        {"RecordLockAI", {H(mpSoldier)}, true, 1, "plain 127 soldier L1", ""},
        {"RecordLockAI", {H(mpUnlisted)}, true, 0, "", lock},
        {"RecordLockAI", {H(mpCart)}, true, 0, "", lock},
        {"RecordLockAI", {0}, true, 0, "", lock},
        {"RecordLockAI", {H(mpSoldier)}, false, 0, "", NotStarted("RecordLockAI")},
        {"RecordUnlockAI", {H(mpCivilian)}, true, 1, "plain 128 civilian L1", ""},
        {"RecordUnlockAI", {H(mpTarget)}, true, 0, "", "Script Error: Wrong parameters for unlock AI method"},
        {"RecordUnBlip", {H(mpPC)}, true, 1, "plain 129 pc L1", ""},
        {"RecordUnBlip", {0}, true, 0, "", "Script Error: Wrong parameter for RecordUnBlip method"},
        {"RecordLeaveCorpse", {H(mpCarrier)}, true, 1, "plain 102 carrier L1", ""},
        {"RecordLeaveCorpse", {H(mpOtherCarrier)}, true, 1, "plain 102 carrier26 L1", ""},
        {"RecordLeaveCorpse", {H(mpPC)}, true, 0, "", corpse},
        {"RecordLeaveCorpse", {H(mpCivilian)}, true, 0, "", corpse},
        {"RecordLeaveCorpse", {0}, true, 0, "", corpse},
        {"RecordLeaveCorpse", {H(mpCarrier)}, false, 0, "", NotStarted("RecordLeaveCorpse")},
        {"RecordActionAvailable", {H(mpPC), 7, 1}, true, 1, "generic 79 pc L1 {11:7 12:1}", ""},
        {"RecordActionAvailable", {H(mpCart), 7, 1}, true, 0, "", kAvailable},
        {"RecordActionAvailable", {0, 7, 1}, true, 0, "", kAvailable},
        {"RecordCharacterAvailable", {H(mpPC), 0}, true, 1, "generic 80 pc L1 {13:0}", ""},
        {"RecordCharacterAvailable", {0, 1}, true, 0, "", kAvailable},
        {"RecordCharacterAvailable", {H(mpPC), 1}, false, 0, "", NotStarted("RecordCharacterAvailable")},
    });
}

// These commands take an index into the engine's list, not a handle, and record the element found
// there as the owner. They return 0 in both outcomes.
TEST_F(RecordedCommandsTest, MovingSceneryByItsPlaceInTheEnginesList) {
    // With one entry, 0 must be the cart and 1 the first index past the end. Another mobile
    // element in the set-up would make the second row below succeed.
    ASSERT_EQ(Engine().GetMobiles().GetSize(), 1);
    // A negative index is refused too and is printed with its sign, -1, unlike the speech ID. The
    // closed row for RecordActivateMobileElement expects the name RecordActiveMobileElement in its
    // message, so the two must not be made to match here alone.
    Run({
        {"RecordStartMobileElement", {0}, true, 0, "plain 156 cart L1", ""},
        {"RecordStartMobileElement", {1}, true, 0, "",
         "Script Error in RecordStartMobileElement: there is no moving scenery 1."},
        {"RecordStartMobileElement", {Bits(-1)}, true, 0, "",
         "Script Error in RecordStartMobileElement: there is no moving scenery -1."},
        {"RecordStopMobileElement", {0}, true, 0, "plain 157 cart L1", ""},
        {"RecordActivateMobileElement", {0}, true, 0, "plain 158 cart L1", ""},
        {"RecordActivateMobileElement", {0}, false, 0, "", NotStarted("RecordActiveMobileElement")},
        {"RecordDeactivateMobileElement", {0}, true, 0, "plain 159 cart L1", ""},
        {"RecordDeactivateMobileElement", {0}, false, 0, "", NotStarted("RecordDeactivateMobileElement")},
    });
}

// Does without Run, because several commands have to share one recording. TearDown discards it.
TEST_F(RecordedCommandsTest, TheRecordersTakeTheCurrentLevel) {
    Native("Start");
    Native("RecordLockUser");
    // Moves the recording from level 1 to level 2. The recorders read the level without changing
    // it, so the speech and the timer after this both land on L2.
    Native("Then");
    Native("RecordSpeak", {H(mpCivilian), 4});
    Native("RecordTimer", {2});
    // The records come back in the order in which they were made, each with the level in force at
    // the time.
    EXPECT_EQ(Recorded(mNames), (std::vector<std::string>{"plain 4 - L1", "generic 146 civilian L2 {15:4 16:12 17:0}",
                                                          "generic 11 - L2 {2:2}"}));
}

// RecordAction takes an actor, an action number and one argument, whose meaning depends on the
// action: unused by some, an amount to turn for action 1, and an opponent's index for 4, 5 and 8
// to 16.
TEST_F(RecordedCommandsTest, Actions) {
    // Opponents are named by their place in the script table, not by handle, so the soldier's
    // index is looked up rather than written as a fixed number.
    const int32_t soldier = VLScript::marrayElementsScript.Find(mpSoldier, true);
    // The first index past the end, taken before the table grows at the end of this test.
    const int32_t size = VLScript::marrayElementsScript.GetSize();
    // The opponent's check has three wordings: one for action 4, one for 5, and one tried here
    // with action 16.
    const char* const shoot =
        "Script Error: Trying to record shoot action with illegal argument (must be antagonists actor index).";
    const char* const swordfight =
        "Script Error: Trying to begin swordfight with illegal argument (must be antagonists actor index).";
    const char* const thrust =
        "Script Error: Trying to make sword trust with illegal argument (must be antagonists actor index).";
    // Actions 17 and 18 are refused for a civilian and for a PC alike, and recorded for the
    // soldier.
    const char* const sidewards = "Script Error: Trying to make a non-soldier look sidewards.";
    // Reported for handle 0 and also for an actor who exists but is not in the script table.
    const char* const invalid = "Script Error: Trying to record action for an invalid actor.";
    // Tried just outside the range at both ends: 20 is recorded, 21 and -1 are refused.
    const char* const illegal = "Script Error: illegal ID for RecordAction";
    const VMHandle pc = H(mpPC);
    const auto s = static_cast<uint32_t>(soldier);
    // Action 1 reduces its amount and keeps the sign: 35 is recorded as 3, -19 as -3, and -3 stays
    // as it is. Actions 4, 5, 6 and 19 are marked quick in the record and the others are not. The
    // last row has a null actor, an illegal action and no recording, and must report the
    // recording.
    std::vector<Case> cases = {
        {"RecordAction", {pc, 0, 0}, true, 1, "plain 161 pc L1", ""},
        {"RecordAction", {pc, 1, 35}, true, 1, "generic 26 pc L1 {0:3}", ""},
        {"RecordAction", {pc, 1, Bits(-3)}, true, 1, "generic 26 pc L1 {0:-3}", ""},
        {"RecordAction", {pc, 1, Bits(-19)}, true, 1, "generic 26 pc L1 {0:-3}", ""},
        {"RecordAction", {pc, 2, 0}, true, 1, "plain 29 pc L1", ""},
        {"RecordAction", {pc, 3, 0}, true, 1, "plain 34 pc L1", ""},
        {"RecordAction", {pc, 4, s}, true, 1, "interaction 178 pc L1 quick > soldier", ""},
        {"RecordAction", {pc, 4, Bits(size)}, true, 0, "", shoot},
        {"RecordAction", {pc, 4, Bits(-1)}, true, 0, "", shoot},
        {"RecordAction", {pc, 5, s}, true, 1, "generic 50 pc L1 quick {24:0 33:soldier 34:0}", ""},
        {"RecordAction", {pc, 5, Bits(size)}, true, 0, "", swordfight},
        {"RecordAction", {pc, 6, 0}, true, 1, "plain 51 pc L1 quick", ""},
        {"RecordAction", {pc, 7, 0}, true, 1, "plain 52 pc L1", ""},
        {"RecordAction", {pc, 16, Bits(size)}, true, 0, "", thrust},
        {"RecordAction", {H(mpCivilian), 17, 0}, true, 0, "", sidewards},
        {"RecordAction", {H(mpPC), 18, 0}, true, 0, "", sidewards},
        {"RecordAction", {H(mpSoldier), 17, 0}, true, 1, "plain 135 soldier L1", ""},
        {"RecordAction", {H(mpSoldier), 18, 0}, true, 1, "plain 136 soldier L1", ""},
        {"RecordAction", {pc, 19, 0}, true, 1, "plain 32 pc L1 quick", ""},
        {"RecordAction", {pc, 20, 0}, true, 1, "plain 77 pc L1", ""},
        {"RecordAction", {pc, 21, 0}, true, 0, "", illegal},
        {"RecordAction", {pc, Bits(-1), 0}, true, 0, "", illegal},
        {"RecordAction", {0, 0, 0}, true, 0, "", invalid},
        {"RecordAction", {H(mpUnlisted), 0, 0}, true, 0, "", invalid},
        // Without a recording: its message before anything is read or built.
        {"RecordAction", {0, 99, 0}, false, 0, "", kPlayAnim},
    };
    // Actions 8 to 16 map in order onto commands 59 to 67: action 10 gives 59 + 10 - 8 = 61. The
    // sum is unsigned but never drops below zero, since 59 is added first.
    for (uint32_t action = 8; action <= 16; ++action) {
        cases.push_back({"RecordAction", {pc, action, s}, true, 1,
                         "interaction " + std::to_string(59 + action - 8) + " pc L1 > soldier", ""});
    }
    // Has to run before the table grows, because the rows using size count on that index being out
    // of range.
    Run(cases);

    // An empty entry of the table is no opponent.
    VLScriptInterface::mpInstance->AddElement(nullptr);
    // The same index now lies inside the table but holds null, so a bounds check alone would let
    // it through. The refusal and its message must stay the same.
    Run({{"RecordAction", {pc, 4, Bits(size)}, true, 0, "", shoot}});
}

}  // namespace
}  // namespace scripttest
