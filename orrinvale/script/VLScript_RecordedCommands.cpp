// The recorders of single commands: camera, map, dialogues and pop-up texts, pauses, the user's
// lock, the freeze, messages to scripts, speech, animations, turning, the AI's lock, blips,
// dropping a body, actions and characters made available, moving scenery, and the actions of
// RecordAction.
//
// Every recorder is a row of one table: its checks in order with their messages, the element it
// builds (class, command, whose it is, its fields and where each value comes from) and the name it
// records under. A failed check reports and records nothing. The element takes the current level
// and leaves its priority undecided; a recorder without a recording check builds it all the same
// and sees it refused (and deleted) by AddToSequence. RecordAction's 21 actions are rows of a
// second table.
#include <cstdint>
#include <string_view>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementQuery.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/elements/VLMobileInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/script/VLScript.h"
#include "zozorev/core/KXError.h"

namespace {

// The messages of the recorders that need an open recording.
constexpr char kFireAt[] = "Script Error: to declare a fire at sequence you must initialize the sequence at first";
constexpr char kSpeak[] = "Script Error: to declare a speak sequence you must initialize the sequence at first";
constexpr char kSpeakPC[] = "Script Error: to declare a speak PC sequence you must initialize the sequence at first";
constexpr char kPlayAnim[] = "Script Error: to declare a play anim sequence you must initialize the sequence at first";
constexpr char kCreate[] = "Script Error: To create a sequence you must initialize the sequence at first";

constexpr char kCameraToNull[] = "JETZT GEHT'S LOS ! Script error : Trying to move the camera to NULL !";
constexpr char kWrongLocation[] = "Script Error: Wrong kind of location for this operation";
constexpr char kNotAnActorThing[] = "Script Error: trying to do a play anim on a non actor thing.";
constexpr char kMoveActor[] = "Script Error: You tried to create a move sequence with an illegal actor";
constexpr char kAvailableActor[] =
    "Script Error: You tried to create a action available sequence with an illegal actor";
constexpr char kNonActorMessage[] = "Script Error : trying to send a message to non actor object.";
// With the recorder's name and the index.
constexpr char kNoMobile[] = "Script Error in %s: there is no moving scenery %d.";

// What a check asks of the recorder's arguments. Every test of the actor's kind refuses none.
enum class Need : uint8_t {
    Recording,            // a recording is open
    Actor,                // the actor is not none
    Character,            // the actor is a character (element code & 3 == 0)
    Human,                // ... a human (code & 7 == 4)
    PC,                   // ... a playable character (code & 15 == 12)
    CharacterOrTarget,    // ... a character or a script target (code & 15 == 9)
    Registered,           // ... an element of the script element table
    RegisteredCharacter,  // ... both
    Carrier,              // ... a playable character who can carry a body (action 25 or 26)
    NoneOrCharacter,      // the receiver is none or a character
    Location,             // the location is not none
    ScriptPoint,          // the location is a script point
    Zoom,                 // the zoom is 0.5, 1 or 2 exactly
    Remark,               // the remark is below 120 (as unsigned: a negative one is refused)
    Mobile,               // the index names one of the engine's moving sceneries
};

struct Check {
    Need meNeed;
    // Null: no more checks. The remark's message takes the remark and 120, the moving scenery's
    // the recorder's name and the index.
    const char* mpMessage;
};

// The class of the element built, and whose it is.
enum class Build : uint8_t {
    Plain,
    Generic,
    // An interaction of the engine: no actor, the argument's actor as the second element.
    Interaction,
};
enum class Owner : uint8_t { Engine, Actor, Mobile };

// Where a field's value comes from.
enum class From : uint8_t {
    None,       // no more fields
    Int0,       // the integer arguments, in order
    Int1,
    Int2,
    Flag,       // the bool argument
    Float,      // the float argument
    Point,      // the location's point
    Constant,   // the integer of the row
    Duration,   // the first integer, at least 1
    False,      // the boolean false
    Direction,  // RecordAction's argument modulo 16 (the remainder keeps the argument's sign)
    Opponent,   // the element at RecordAction's argument in the script element table
};

struct Field {
    uint32_t mulKey;
    From meFrom;
    int32_t mlConstant;
};

// The arguments of a recorder, whatever its signature.
struct Arguments {
    VMHandle mhActor = 0;
    VMHandle mhLocation = 0;
    int32_t malInts[3] = {};
    float mfFloat = 0.0f;
    bool mbFlag = false;
};

struct Recorder {
    const char* mpNative;
    // The name given to AddToSequence; null: the native's.
    const char* mpRecordedAs;
    Check maChecks[3];
    Build meBuild;
    uint32_t mulCommand;
    Owner meOwner;
    Field maFields[3];
};

constexpr Field F(uint32_t key, From from, int32_t constant = 0) { return Field{key, from, constant}; }

constexpr Recorder kRecorders[] = {
    // Engine commands.
    {"RecordScrollCameraTo", nullptr,
     {{Need::Recording, kFireAt}, {Need::Location, kCameraToNull}, {Need::ScriptPoint, kWrongLocation}},
     Build::Generic, 6, Owner::Engine, {F(8, From::Point), F(10, From::Constant, 0)}},
    {"RecordMoveCameraTo", nullptr,
     {{Need::Recording, kFireAt}, {Need::Location, kCameraToNull}, {Need::ScriptPoint, kWrongLocation}},
     Build::Generic, 6, Owner::Engine, {F(8, From::Point), F(10, From::Int0)}},
    {"RecordJumpCameraTo", nullptr,
     {{Need::Recording, kFireAt}, {Need::Location, kCameraToNull}, {Need::ScriptPoint, kWrongLocation}},
     Build::Generic, 7, Owner::Engine, {F(8, From::Point)}},
    {"RecordSetZoom", nullptr,
     {{Need::Recording, kFireAt}, {Need::Zoom, "Script Error: Wanted zoom level is incorrect in RecordSetZoom."}},
     Build::Generic, 8, Owner::Engine, {F(9, From::Float)}},
    {"RecordDisplayMap", nullptr, {{Need::Recording, kFireAt}}, Build::Generic, 9, Owner::Engine,
     {F(22, From::Flag)}},
    {"RecordPlayDialog", nullptr, {}, Build::Generic, 12, Owner::Engine,
     {F(18, From::Int0), F(19, From::Constant, 0)}},
    {"RecordDisplayPopupText", nullptr, {}, Build::Generic, 16, Owner::Engine, {F(20, From::Int0)}},
    {"RecordTimer", nullptr, {}, Build::Generic, 11, Owner::Engine, {F(2, From::Duration)}},
    {"RecordLockUser", nullptr, {{Need::Recording, kFireAt}}, Build::Plain, 4, Owner::Engine, {}},
    {"RecordUnLockUser", nullptr, {{Need::Recording, kFireAt}}, Build::Plain, 5, Owner::Engine, {}},
    {"RecordFreezeAll", nullptr, {}, Build::Generic, 17, Owner::Engine, {F(39, From::Flag)}},
    {"RecordLockCameraOn", nullptr, {{Need::Character, kMoveActor}}, Build::Interaction, 13, Owner::Engine, {}},
    {"RecordClearCameraLock", nullptr, {}, Build::Plain, 14, Owner::Engine, {}},
    // Messages to scripts: to the receiver's, or the mission script's when there is none.
    {"RecordSendMessage", nullptr, {{Need::NoneOrCharacter, kNonActorMessage}}, Build::Generic, 15, Owner::Actor,
     {F(3, From::Int0), F(4, From::Constant, 0), F(5, From::Constant, 0)}},
    {"RecordSendMessageWithArguments", nullptr, {{Need::NoneOrCharacter, kNonActorMessage}}, Build::Generic, 15,
     Owner::Actor, {F(3, From::Int0), F(4, From::Int1), F(5, From::Int2)}},
    // Actor commands.
    {"RecordSpeak", nullptr,
     {{Need::Recording, kSpeak},
      {Need::Human, "Script Error: trying to do a record speak on a non-human."},
      {Need::Remark, "Script Error: ID for speak is %u, must be < %u."}},
     Build::Generic, 146, Owner::Actor, {F(15, From::Int0), F(17, From::Constant, 0), F(16, From::Constant, 12)}},
    {"RecordSpeakPC", nullptr,
     {{Need::Recording, kSpeakPC}, {Need::PC, "Script Error: trying to do a record speak PC on a non-PC."}},
     Build::Generic, 146, Owner::Actor, {F(15, From::Int0), F(17, From::Int1)}},
    {"RecordPlayAnim", nullptr,
     {{Need::Actor, "Script error in RecordPlayAnim: trying yto use an invalid actor."},
      {Need::Recording, kPlayAnim},
      {Need::CharacterOrTarget, kNotAnActorThing}},
     Build::Generic, 164, Owner::Actor, {F(21, From::Int0)}},
    {"RecordPlayAnimLoop", nullptr,
     {{Need::Actor, "Script error in RecordPlayAnimLoop: trying yto use an invalid actor."},
      {Need::Recording, kPlayAnim},
      {Need::Registered, kNotAnActorThing}},
     Build::Generic, 165, Owner::Actor, {F(21, From::Int0)}},
    {"RecordPlayAnimFreeze", nullptr,
     {{Need::Recording, kPlayAnim},
      {Need::CharacterOrTarget, "Script Error: trying to do a play anim on neither an actor nor a target."}},
     Build::Generic, 166, Owner::Actor, {F(21, From::Int0)}},
    {"RecordReplaceAnim", nullptr,
     {{Need::Character, "Script Error: You tried to create a replace-anim sequence with an illegal actor"}},
     Build::Generic, 170, Owner::Actor, {F(37, From::Int0), F(38, From::Int1)}},
    {"RecordRestoreAnim", nullptr,
     {{Need::Recording, kCreate},
      {Need::Character, "Script Error: You tried to create a restore-anim sequence with an illegal actor"}},
     Build::Generic, 171, Owner::Actor, {F(37, From::Int0)}},
    {"RecordTurnTo", nullptr,
     {{Need::Character, "ACHTUNG : Script error (\"RecordTurnTo\") : invalid actor !"},
      {Need::ScriptPoint, "ACHTUNG : Script error in \"RecordTurnTo\" : invalid location !"}},
     Build::Generic, 26, Owner::Actor, {F(8, From::Point)}},
    {"RecordLockAI", nullptr, {{Need::RegisteredCharacter, "Script Error: Wrong parameters for lock AI method"}},
     Build::Plain, 127, Owner::Actor, {}},
    {"RecordUnlockAI", nullptr, {{Need::RegisteredCharacter, "Script Error: Wrong parameters for unlock AI method"}},
     Build::Plain, 128, Owner::Actor, {}},
    {"RecordUnBlip", nullptr, {{Need::RegisteredCharacter, "Script Error: Wrong parameter for RecordUnBlip method"}},
     Build::Plain, 129, Owner::Actor, {}},
    {"RecordLeaveCorpse", nullptr,
     {{Need::Carrier, "Script Error: In RecordLeaveCorpse, the taker is not a valid actor"}}, Build::Plain, 102,
     Owner::Actor, {}},
    {"RecordActionAvailable", nullptr, {{Need::Character, kAvailableActor}}, Build::Generic, 79, Owner::Actor,
     {F(11, From::Int0), F(12, From::Flag)}},
    {"RecordCharacterAvailable", nullptr, {{Need::Character, kAvailableActor}}, Build::Generic, 80, Owner::Actor,
     {F(13, From::Flag)}},
    // Moving scenery, by its place in the engine's list.
    {"RecordStartMobileElement", nullptr, {{Need::Mobile, kNoMobile}}, Build::Plain, 156, Owner::Mobile, {}},
    {"RecordStopMobileElement", nullptr, {{Need::Mobile, kNoMobile}}, Build::Plain, 157, Owner::Mobile, {}},
    {"RecordActivateMobileElement", "RecordActiveMobileElement", {{Need::Mobile, kNoMobile}}, Build::Plain, 158,
     Owner::Mobile, {}},
    {"RecordDeactivateMobileElement", nullptr, {{Need::Mobile, kNoMobile}}, Build::Plain, 159, Owner::Mobile, {}},
};
constexpr int32_t kRecorderCount = static_cast<int32_t>(sizeof kRecorders / sizeof kRecorders[0]);

// The row of a native, -1 when it has none.
constexpr int32_t RowOf(std::string_view native) {
    for (int32_t i = 0; i < kRecorderCount; ++i) {
        if (native == kRecorders[i].mpNative) return i;
    }
    return -1;
}

// The actions of RecordAction, by number. The opponent is the element at the argument's place
// in the script element table; the quick-action flag marks the element as the mission script's
// (a playable character finishing it sends no action message).
struct Action {
    Build meBuild;
    uint32_t mulCommand;
    bool mbOpponent;
    bool mbSoldier;
    bool mbQuickAction;
    // The refusal of a bad opponent or of an actor that is no soldier.
    const char* mpMessage;
    Field maFields[3];
};

constexpr char kShoot[] =
    "Script Error: Trying to record shoot action with illegal argument (must be antagonists actor index).";
constexpr char kSwordfight[] =
    "Script Error: Trying to begin swordfight with illegal argument (must be antagonists actor index).";
constexpr char kThrust[] =
    "Script Error: Trying to make sword trust with illegal argument (must be antagonists actor index).";
constexpr char kSidewards[] = "Script Error: Trying to make a non-soldier look sidewards.";

// Build::Interaction here: the actor's interaction with the opponent.
constexpr Action kActions[] = {
    {Build::Plain, 161, false, false, false, nullptr, {}},                             // wait idle
    {Build::Generic, 26, false, false, false, nullptr, {F(0, From::Direction)}},       // turn to a direction
    {Build::Plain, 29, false, false, false, nullptr, {}},                              // recover the posture
    {Build::Plain, 34, false, false, false, nullptr, {}},                              // aim with the bow
    {Build::Interaction, 178, true, false, true, kShoot, {}},                          // shoot at the opponent
    {Build::Generic, 50, true, false, true, kSwordfight,                               // begin a sword fight
     {F(33, From::Opponent), F(24, From::Constant, 0), F(34, From::False)}},
    {Build::Plain, 51, false, false, true, nullptr, {}},                               // end the sword fight
    {Build::Plain, 52, false, false, false, nullptr, {}},                              // parry
    {Build::Interaction, 59, true, false, false, kThrust, {}},                         // the sword thrusts
    {Build::Interaction, 60, true, false, false, kThrust, {}},
    {Build::Interaction, 61, true, false, false, kThrust, {}},
    {Build::Interaction, 62, true, false, false, kThrust, {}},
    {Build::Interaction, 63, true, false, false, kThrust, {}},
    {Build::Interaction, 64, true, false, false, kThrust, {}},
    {Build::Interaction, 65, true, false, false, kThrust, {}},
    {Build::Interaction, 66, true, false, false, kThrust, {}},
    {Build::Interaction, 67, true, false, false, kThrust, {}},
    {Build::Plain, 135, false, true, false, kSidewards, {}},                           // look sidewards
    {Build::Plain, 136, false, true, false, kSidewards, {}},
    {Build::Plain, 32, false, false, true, nullptr, {}},                               // unselect the action
    {Build::Plain, 77, false, false, false, nullptr, {}},                              // crouch
};
static_assert(sizeof kActions / sizeof kActions[0] == 21, "RecordAction knows actions 0 to 20");

// What a recorder's arguments name.
struct Named {
    VLElement* mpActor;
    VLPointScript* mpLocation;
    VLElement* mpOpponent;
};

VLElement* ElementOf(VMHandle handle) { return VLScript::GetScriptObject<VLElement>(handle); }

bool IsTarget(VLElement* element) {
    return QueryElement<VLElementTarget>(element, 15, VLElementTarget::kElementCode, "script target") != nullptr;
}

const KXArray<VLMobileInterface*>* MobilesOrNull() {
    return VLScript::mpEngine != nullptr ? &VLScript::mpEngine->GetMobiles() : nullptr;
}

// Whether the arguments pass a check; the moving scenery's check finds the element it names.
bool Passes(Need need, const Arguments& arguments, Named& named) {
    VLElement* actor = named.mpActor;
    switch (need) {
    case Need::Recording:
        return VLScript::muwSequenceLevel != 0;
    case Need::Actor:
        return arguments.mhActor != 0;
    case Need::Character:
        return AsActor(actor) != nullptr;
    case Need::Human:
        return AsHuman(actor) != nullptr;
    case Need::PC:
        return AsPC(actor) != nullptr;
    case Need::CharacterOrTarget:
        return AsActor(actor) != nullptr || IsTarget(actor);
    case Need::Registered:
        return VLScript::GetScriptElement(arguments.mhActor) != nullptr;
    case Need::RegisteredCharacter:
        return VLScript::GetScriptElement(arguments.mhActor) != nullptr && AsActor(actor) != nullptr;
    case Need::Carrier: {
        const VLPCInterface* pc = AsPC(actor);
        return pc != nullptr && (pc->HasAction(VLaction(25)) || pc->HasAction(VLaction(26)));
    }
    case Need::NoneOrCharacter:
        return arguments.mhActor == 0 || AsActor(actor) != nullptr;
    case Need::Location:
        return arguments.mhLocation != 0;
    case Need::ScriptPoint:
        return named.mpLocation != nullptr;
    case Need::Zoom:
        return arguments.mfFloat == 0.5f || arguments.mfFloat == 1.0f || arguments.mfFloat == 2.0f;
    case Need::Remark:
        return static_cast<uint32_t>(arguments.malInts[0]) < 120;
    case Need::Mobile: {
        const KXArray<VLMobileInterface*>* mobiles = MobilesOrNull();
        const int32_t index = arguments.malInts[0];
        if (mobiles == nullptr || index < 0 || index >= mobiles->GetSize() || (*mobiles)[index] == nullptr) {
            return false;
        }
        named.mpActor = (*mobiles)[index]->GetElement();
        return named.mpActor != nullptr;
    }
    }
    return false;
}

void Refuse(const Check& check, const Arguments& arguments, const char* native) {
    switch (check.meNeed) {
    case Need::Remark:
        KXError(false, VLScript::kSource, __LINE__, check.mpMessage, static_cast<uint32_t>(arguments.malInts[0]), 120u);
        return;
    case Need::Mobile:
        KXError(false, VLScript::kSource, __LINE__, check.mpMessage, native, arguments.malInts[0]);
        return;
    default:
        KXError(false, VLScript::kSource, __LINE__, "%s", check.mpMessage);
        return;
    }
}

void SetField(VLSequenceElementGeneric& element, const Field& field, const Arguments& arguments, const Named& named) {
    const VLfield key = VLfield(field.mulKey);
    switch (field.meFrom) {
    case From::None:
        return;
    case From::Int0:
    case From::Int1:
    case From::Int2:
        element.SetProperty(key, arguments.malInts[static_cast<int>(field.meFrom) - static_cast<int>(From::Int0)]);
        return;
    case From::Flag:
        element.SetProperty(key, arguments.mbFlag);
        return;
    case From::Float:
        element.SetProperty(key, arguments.mfFloat);
        return;
    case From::Point:
        element.SetProperty(key, static_cast<const KXGeoPoint2D&>(*named.mpLocation));
        return;
    case From::Constant:
        element.SetProperty(key, field.mlConstant);
        return;
    case From::Duration:
        // A timer ends when its count, lowered once a tick, is found at 1: below 1 it never would.
        element.SetProperty(key, arguments.malInts[0] < 1 ? 1 : arguments.malInts[0]);
        return;
    case From::False:
        element.SetProperty(key, false);
        return;
    case From::Direction:
        element.SetProperty(key, arguments.malInts[1] % 16);
        return;
    case From::Opponent:
        element.SetProperty(key, named.mpOpponent);
        return;
    }
}

// The element of a row, at the current level, its priority undecided.
template <typename Row>
VLSequenceElement* BuildElement(const Row& row, VLElement* owner, const Arguments& arguments, const Named& named) {
    const uint16_t level = VLScript::muwSequenceLevel;
    const VLcommand command = VLcommand(row.mulCommand);
    switch (row.meBuild) {
    case Build::Plain:
        return new VLSequenceElement(level, command, owner);
    case Build::Interaction:
        return new VLSequenceElementInteraction(level, command, owner, named.mpOpponent);
    case Build::Generic:
        break;
    }
    auto* generic = new VLSequenceElementGeneric(level, command, owner);
    for (const Field& field : row.maFields) {
        SetField(*generic, field, arguments, named);
    }
    return generic;
}

bool Record(const Recorder& row, const Arguments& arguments) {
    Named named{ElementOf(arguments.mhActor), VLScript::GetScriptPoint(arguments.mhLocation), nullptr};
    for (const Check& check : row.maChecks) {
        if (check.mpMessage == nullptr) break;
        if (!Passes(check.meNeed, arguments, named)) {
            Refuse(check, arguments, row.mpNative);
            return false;
        }
    }
    VLElement* owner = row.meOwner == Owner::Engine ? nullptr : named.mpActor;
    if (row.meBuild == Build::Interaction) {
        // The engine's interaction: the camera follows the argument's actor.
        named.mpOpponent = named.mpActor;
    }
    return VLScript::AddToSequence(BuildElement(row, owner, arguments, named),
                                   row.mpRecordedAs != nullptr ? row.mpRecordedAs : row.mpNative);
}

// The row of a native, found when the program is compiled.
template <int32_t Row>
bool RecordByRow(const Arguments& arguments) {
    static_assert(Row >= 0, "every recorder has its row");
    return Record(kRecorders[Row], arguments);
}

}  // namespace

#define RECORDED(native, ...) RecordByRow<RowOf(#native)>(Arguments{__VA_ARGS__})

// Engine commands ----------------------------------------------------------------------------------

bool VLScript::RecordScrollCameraTo(VMHandle location) { return RECORDED(RecordScrollCameraTo, 0, location); }

bool VLScript::RecordMoveCameraTo(VMHandle location, int32_t speed) {
    return RECORDED(RecordMoveCameraTo, 0, location, {speed});
}

bool VLScript::RecordJumpCameraTo(VMHandle location) { return RECORDED(RecordJumpCameraTo, 0, location); }

bool VLScript::RecordSetZoom(float zoom) { return RECORDED(RecordSetZoom, 0, 0, {}, zoom); }

bool VLScript::RecordDisplayMap(bool shown) { return RECORDED(RecordDisplayMap, 0, 0, {}, 0.0f, shown); }

bool VLScript::RecordPlayDialog(int32_t dialogue) { return RECORDED(RecordPlayDialog, 0, 0, {dialogue}); }

void VLScript::RecordDisplayPopupText(int32_t text) { RECORDED(RecordDisplayPopupText, 0, 0, {text}); }

bool VLScript::RecordTimer(int32_t duration) { return RECORDED(RecordTimer, 0, 0, {duration}); }

bool VLScript::RecordLockUser() { return RECORDED(RecordLockUser, 0, 0); }

bool VLScript::RecordUnLockUser() { return RECORDED(RecordUnLockUser, 0, 0); }

void VLScript::RecordFreezeAll(bool frozen) { RECORDED(RecordFreezeAll, 0, 0, {}, 0.0f, frozen); }

bool VLScript::RecordLockCameraOn(VMHandle actor) { return RECORDED(RecordLockCameraOn, actor, 0); }

bool VLScript::RecordClearCameraLock() { return RECORDED(RecordClearCameraLock, 0, 0); }

// Messages to scripts ----------------------------------------------------------------------------

void VLScript::RecordSendMessage(VMHandle receiver, int32_t message) {
    RECORDED(RecordSendMessage, receiver, 0, {message});
}

void VLScript::RecordSendMessageWithArguments(VMHandle receiver, int32_t message, int32_t first, int32_t second) {
    RECORDED(RecordSendMessageWithArguments, receiver, 0, {message, first, second});
}

// Actor commands ---------------------------------------------------------------------------------

bool VLScript::RecordSpeak(VMHandle actor, int32_t remark) { return RECORDED(RecordSpeak, actor, 0, {remark}); }

bool VLScript::RecordSpeakPC(VMHandle pc, int32_t speech, int32_t value) {
    return RECORDED(RecordSpeakPC, pc, 0, {speech, value});
}

bool VLScript::RecordPlayAnim(VMHandle actor, int32_t animation) {
    return RECORDED(RecordPlayAnim, actor, 0, {animation});
}

bool VLScript::RecordPlayAnimLoop(VMHandle actor, int32_t animation) {
    return RECORDED(RecordPlayAnimLoop, actor, 0, {animation});
}

bool VLScript::RecordPlayAnimFreeze(VMHandle actor, int32_t animation) {
    return RECORDED(RecordPlayAnimFreeze, actor, 0, {animation});
}

bool VLScript::RecordReplaceAnim(VMHandle actor, int32_t animation, int32_t replacement) {
    return RECORDED(RecordReplaceAnim, actor, 0, {animation, replacement});
}

bool VLScript::RecordRestoreAnim(VMHandle actor, int32_t animation) {
    return RECORDED(RecordRestoreAnim, actor, 0, {animation});
}

bool VLScript::RecordTurnTo(VMHandle actor, VMHandle location) { return RECORDED(RecordTurnTo, actor, location); }

bool VLScript::RecordLockAI(VMHandle actor) { return RECORDED(RecordLockAI, actor, 0); }

bool VLScript::RecordUnlockAI(VMHandle actor) { return RECORDED(RecordUnlockAI, actor, 0); }

bool VLScript::RecordUnBlip(VMHandle actor) { return RECORDED(RecordUnBlip, actor, 0); }

bool VLScript::RecordLeaveCorpse(VMHandle pc) { return RECORDED(RecordLeaveCorpse, pc, 0); }

bool VLScript::RecordActionAvailable(VMHandle actor, int32_t action, bool available) {
    return RECORDED(RecordActionAvailable, actor, 0, {action}, 0.0f, available);
}

bool VLScript::RecordCharacterAvailable(VMHandle actor, bool available) {
    return RECORDED(RecordCharacterAvailable, actor, 0, {}, 0.0f, available);
}

// Moving scenery -----------------------------------------------------------------------------------

void VLScript::RecordStartMobileElement(int32_t index) { RECORDED(RecordStartMobileElement, 0, 0, {index}); }

void VLScript::RecordStopMobileElement(int32_t index) { RECORDED(RecordStopMobileElement, 0, 0, {index}); }

void VLScript::RecordActivateMobileElement(int32_t index) { RECORDED(RecordActivateMobileElement, 0, 0, {index}); }

void VLScript::RecordDeactivateMobileElement(int32_t index) {
    RECORDED(RecordDeactivateMobileElement, 0, 0, {index});
}

#undef RECORDED

// Actions ----------------------------------------------------------------------------------------------

bool VLScript::RecordAction(VMHandle actor, int32_t action, int32_t argument) {
    if (muwSequenceLevel == 0) {
        KXError(false, kSource, __LINE__, "%s", kPlayAnim);
        return false;
    }
    VLElement* element = GetScriptElement(actor);
    if (element == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: Trying to record action for an invalid actor.");
        return false;
    }
    if (action < 0 || action > 20) {
        KXError(false, kSource, __LINE__, "Script Error: illegal ID for RecordAction");
        return false;
    }
    const Action& row = kActions[action];
    Named named{element, nullptr, nullptr};
    if (row.mbOpponent) {
        // An empty entry of the table is no opponent either.
        const int32_t size = marrayElementsScript.GetSize();
        named.mpOpponent = argument >= 0 && argument < size ? marrayElementsScript[argument] : nullptr;
        if (named.mpOpponent == nullptr) {
            KXError(false, kSource, __LINE__, "%s", row.mpMessage);
            return false;
        }
    }
    if (row.mbSoldier && AsSoldier(element) == nullptr) {
        KXError(false, kSource, __LINE__, "%s", row.mpMessage);
        return false;
    }
    VLSequenceElement* recorded = BuildElement(row, element, Arguments{actor, 0, {action, argument}, 0.0f, false}, named);
    recorded->mbQuickAction = row.mbQuickAction;
    return AddToSequence(recorded, "RecordAction");
}
