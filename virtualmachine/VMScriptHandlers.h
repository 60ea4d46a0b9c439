// The names of the script functions the game calls, and the handlers each kind of scripted
// thing's class must define (the game calls them without looking first; only the mission's
// "PostInitialize" is optional).
#ifndef VIRTUALMACHINE_VMSCRIPTHANDLERS_H
#define VIRTUALMACHINE_VMSCRIPTHANDLERS_H

#include <string_view>
#include <vector>

class ClassInformations;

enum class VMScriptKind { kEngine, kActor, kTarget, kScroll, kWaypoint, kZone };

namespace VMHandlerName {
constexpr char kStartUpClass[] = "StartUp";  // the mission's class
constexpr char kInitialize[] = "Initialize";
constexpr char kPostInitialize[] = "PostInitialize";
constexpr char kHourglass[] = "Hourglass";
constexpr char kCheckVictoryCondition[] = "CheckVictoryCondition";
constexpr char kBriefing[] = "Briefing";
constexpr char kProcessMessage[] = "ProcessMessage";
constexpr char kFinalize[] = "Finalize";
constexpr char kActionChange[] = "ActionChange";
constexpr char kFilterAIEvent[] = "FilterAIEvent";
constexpr char kHandleEvent[] = "HandleEvent";
constexpr char kActivatedByApple[] = "ActivatedByApple";
constexpr char kActivatedByArrow[] = "ActivatedByArrow";
constexpr char kActivatedByHand[] = "ActivatedByHand";
constexpr char kActivatedByHeal[] = "ActivatedByHeal";
constexpr char kActivatedByLever[] = "ActivatedByLever";
constexpr char kActivatedByMoney[] = "ActivatedByMoney";
constexpr char kActivatedBySearch[] = "ActivatedBySearch";
constexpr char kActivatedByStone[] = "ActivatedByStone";
constexpr char kActivatedBySword[] = "ActivatedBySword";
constexpr char kActivatedByListenable[] = "ActivatedByListenable";
constexpr char kIsTaken[] = "IsTaken";
constexpr char kReachPoint[] = "ReachPoint";
constexpr char kEnterZone[] = "EnterZone";
constexpr char kExitZone[] = "ExitZone";
}  // namespace VMHandlerName

class VMScriptHandlers {
public:
    // The handlers a class of that kind must define whatever happens in the mission (those
    // needed only when messages are sent, a brain thinks or a target is listenable or activated
    // are not listed).
    static const std::vector<std::string_view>& GetRequired(VMScriptKind kind);
    // The required handlers the class lacks, in the order of GetRequired.
    static std::vector<std::string_view> GetMissing(const ClassInformations& c, VMScriptKind kind);
};

#endif
