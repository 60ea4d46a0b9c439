// The soldier's brain: what only soldiers do on top of the brain every NPC shares
// (VLArtificialIntelligence, a virtual base, so that the soldier actor holds one brain). It takes
// the soldier's stimuli through the shared think frame and sends each to its alerting,
// unexpected or expected handling; it keeps the task priorities that keep lesser stimuli from
// interrupting a task, scales the soldier's capacities by the player's difficulty, times his
// reactions by his IQ, watches the ambush points around a seeking soldier, and answers the
// sixteen questions other brains put to a soldier.
//
// Its lifecycle: every change of state goes through SetState (the alert path, the script's notice,
// formations left, the attentive stance and the alert level); InitOneAI sets a soldier up at level
// start, ReturnToDuty ends an episode, The16thFrame runs his periodic checks.
//
// The brain is the second base of the soldier actor (VLElementActorSoldier) and never stands
// alone: it reaches its body through Soldier().
//
// One header; one source file per concern: construction, the think frame, the capacities, the
// reactions, the ambush points and the questions (VLArtificialMalignity.cpp), the lifecycle
// (_Lifecycle), the expected events (_Expected; battle and flight in _BattleEvents), the sword-fight
// loop, parade and observation (_Swordfight), reports and officers (_Reports), the officers' conversations
// (_Conversations), the missing comrade and friend checks (_FriendCheck), the distractions, bodies,
// nets and beggars (_Distractions; their expected steps in _DistractionEvents).
#pragma once

#include <cstdint>

#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/soldiers/VLcombatPosition.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"
#include "zozorev/core/KXListAutoDelete.h"
#include "zozorev/geometry/KXGeoPolyLine2DFwd.h"

class VLAmbushPoint;
class VLDoor;
class VLElementActorPC;
class VLElementActorSoldier;
class VLLineJump;
class VLPointArchery;
class VLSectorArchery;
class VLSoldierProfile;

// The questions other brains put to a soldier (0 to 15).
enum VLquestion : uint32_t {};

// Where a soldier stands towards one ambush point.
enum VLambushPointStatus : uint32_t {
    // Outside the point's trigger zone.
    AMBUSH_OUTSIDE = 0,
    // Inside, the spot not yet in sight.
    AMBUSH_INSIDE = 1,
    // Inside, the spot seen: dealt with until he leaves the zone.
    AMBUSH_DEALT_WITH = 2,
};

class VLArtificialMalignity : public virtual VLArtificialIntelligence {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLartificialmalignity";

    // Reserve rank of the last reserve.
    static constexpr uint16_t kLastReserve = 100;
    // Seek flags: report to the officer when back, alert the officer.
    static constexpr uint16_t SeekReturnToOfficer = 0x10;
    static constexpr uint16_t SeekAlertOfficer = 0x08;
    // Seek flags of the search and the calls: the centre itself first; the centre with the given
    // direction first; walk to the points; draw the number of points (the same bit that makes the
    // return to duty alert the officer); a dead body's search; a missing comrade's; an officer
    // calls his group first and gathers it later; first a house door the enemy could be behind.
    static constexpr uint16_t SeekCentreFirst = 0x01;
    static constexpr uint16_t SeekCentreWithDirection = 0x02;
    static constexpr uint16_t SeekWalk = 0x04;
    static constexpr uint16_t SeekRandomCount = 0x08;
    static constexpr uint16_t SeekDeadBody = 0x20;
    static constexpr uint16_t SeekMissingComrade = 0x40;
    static constexpr uint16_t SeekCallGroupFirst = 0x80;
    static constexpr uint16_t SeekBehindDoor = 0x100;
    // ReturnToDuty's quiet return: no report, no errand.
    static constexpr uint16_t ReturnQuiet = 0x04;
    // The numbers of a soldier's two private seek points in his save record.
    static constexpr uint32_t kFirstPrivateSeekPoint = 1111;
    static constexpr uint32_t kSecondPrivateSeekPoint = 2222;

    // DEFAULT, reaction word 4; one more soldier on green alert.
    VLArtificialMalignity();
    ~VLArtificialMalignity() override;

    // The shared brain's virtual operations ------------------------------------------------------
    // On his post and free: looks sidewards one of four ways (true).
    uint32_t DefaultBoredStandardProcedure() override;
    void SetState(VLaIState state, VLsubstate substate) override;
    void ReturnToDuty(uint16_t flags) override;
    // Looks left (0), right (1), left then right (2), right then left (3) or bends (4); any other
    // direction launches an empty sequence.
    void LookSidewards(VLlookDirection direction) override;
    void InitOneAI() override;
    void The16thFrame(uint8_t phase) override;
    void RefreshAmbushPoints() override;
    bool SerializeExactlyThisAI(KXFile& file) override;
    uint32_t Think(VLStimulus& stimulus) override;
    void DisplayCharacterAttributes(KXDrawManager*, uint16_t&) override {}
    void DisplayBattleInfo(KXDrawManager*, uint16_t&) override {}
    // An attribute block nothing reads any more: profile index, a word, reaction, blood alcohol.
    uint32_t LoadAttributesFromFile(KXFile& file) override;
    void ClearAttentiveMode() override;
    bool IsInForcedAttentiveMode() const override { return mbForcedAttentiveMode; }

    // The soldier brain's own operations ---------------------------------------------------------
    // The capacity scaled for a hostile soldier by the difficulty (easy, hard), at most the limit.
    uint16_t GetModifiedCapacity(uint16_t capacity, float easyFactor, float hardFactor, uint16_t limit) const;
    uint16_t GetIQ() const;
    // Starts the timer with the soldier's reaction delay for that reaction time.
    void React(uint16_t reactionTime);
    // Turns towards an ambush spot that just came into sight; `several`: another may follow.
    void CheckAmbushPoint(VLAmbushPoint* point, bool several);
    bool AnswerQuestion(VLquestion question, bool flag);
    // A soldier does nothing when he passes a house door.
    void PassHouseDoor(bool) {}
    // Starts a check of another soldier's post (id, time, the synchronisation or 65535).
    void InitializeFriendCheck(uint16_t id, uint16_t time, uint16_t sync) override;
    // An officer looks for soldiers to send (the reason, a report type: 1 a noise, 2 a body).
    void OfficerLookForSoldier(uint16_t reason);
    // An officer near by who wonders about the same noise, or null.
    VLElementActorNPC* NearOfficerWhoIsWonderningAboutTheSameNoise(const VLposition& position);

    // Searching (_Search) ----------------------------------------------------------------------------
    // Searches the area: the seek points around the centre, chosen by distance and interest, more
    // of them with alerted comrades near; the tour starts at the centre (flag SeekCentreFirst),
    // with the given direction (SeekCentreWithDirection), at the point in that direction, then the
    // cheapest insertion tour of the others. A soldier of camp 0 or of the last reserve returns to
    // duty instead.
    void SeekArea(VLposition centre, uint16_t radius, uint16_t flags, uint16_t direction) override;
    // Inserts the point where it lengthens the tour from the search centre least.
    void AddToSeekPointList(VLSeekPoint* point);
    // On to the next point of the tour that nobody else walks to and that passes its interest's
    // draw; a beggar seen on the way first; an empty tour ends the search.
    void SeekNextPoint();
    // Moves the centre behind the nearest house door (within 300) that lies in the direction.
    void FindDoorEnemyCouldBeBehind(VLposition& centre, uint16_t direction);
    // Goes to look at another body still to examine; false when there is none.
    bool ExamineOtherBodies();

    // Alerts and calls (_Calls) ---------------------------------------------------------------------
    // Tells the comrades of his camp within the radius who are free to look (on duty, wondering,
    // or just watching) to look at the place.
    void HeyFolksLookThere(VLposition position, uint16_t radius);
    // Whether he is free to look where a comrade asks: on duty, wondering, or just watching. A
    // soldier in a fight, fleeing or seeking on his own keeps to it, whether the call comes to him
    // or through his patrol's chief.
    bool IsFreeToLookThere() const;
    // The standard answers to CALL-LOOKTHERE, CALL-TOWER-GUARD-ALERT, CALL-TOWER-GUARD-CALLS-ME
    // and CALL-COMBAT-ALERT.
    void CallLookThereStandardProcedure(VLElementActorNPC* caller, VLposition& position);
    void CallTowerGuardAlertStandardProcedure(VLstimulusInfo& hint);
    void CallTowerGuardCallsMeStandardProcedure(VLstimulusInfo& hint);
    void CallCombatAlertStandardProcedure(VLposition& position);
    // An officer calls up to 20 plain soldiers within 500 (the farthest first in his list), gives
    // each a place facing him and waits for the group; false when nobody came.
    bool AlertSoldiers(VLposition position, uint16_t flags);
    // An officer orders the plain soldiers who see him into the fight; false when none accepted.
    bool CommandSoldiersToAttack(VLposition position);
    // A plain soldier runs to the nearest free officer (below 1400); false when someone already
    // takes the news or no officer is found.
    bool AlertOfficer(VLposition position, uint16_t number);
    // The alert, report or search a dead body starts, by rank.
    void DeadBodyAlert(VLposition position, uint16_t number);
    void IAmInTrouble(VLElement* element);
    // Whether an officer may call him: not a soldier staying near his own patrol chief, nor one
    // already reporting to someone else.
    bool CanCallThisSoldier(VLElementActorNPC* other);
    // Lays the count places out in rows in front of the point, facing the direction; false at the
    // first place the soldier could not walk to straight.
    bool CanPutSoldiersInThisDirection(const KXGeoPoint2D& point, uint16_t direction, uint16_t count,
                                       KXList<VLposition>& places);
    // Unexpected and alerting events (_Unexpected) -------------------------------------------------
    // The reactions to a seen enemy, a heard noise, a seen shadow, an arrow hitting near, a seen
    // body and a seen object (the view, hear and body ones only when the task may change).
    void EventViewStandardProcedure(VLElementActorHuman* enemy);
    void EventHearStandardProcedure(VLnoise& noise);
    void EventSeesShadowStandardProcedure(VLposition& position);
    void EventGetArrowStandardProcedure(VLposition& position);
    void EventSeesBodyStandardProcedure(VLElementActorHuman* body);
    void EventSeesObjectStandardProcedure(VLElementObject* object);
    // An enemy lower than him: every one from a wall, one more than 50 lower, else one at least as
    // far below as away.
    bool EnemyIsBelowMe(VLElementActorHuman* enemy);
    // An archer out of arrows runs to the nearest door with arrow reserves; false without one.
    bool RunToGetNewArrows();
    // The body he examines: he claims it (no character carries a claimed body) and releases the
    // one before; null releases it.
    void SetBodyBeingExamined(VLElementActorHuman* body);
    // The report becomes of that type at the place unless it is already more serious.
    void RaiseReport(VLreportType type, const VLposition& position);

    // Reports and officers (_Reports) ----------------------------------------------------------------
    // Takes over another report (bits: 1 its bodies, 2 its missing comrade, 4 its level and place);
    // the bodies it names are no longer bodies for him to discover.
    void ConsiderReport(VLReconnaissanceReport* other, uint16_t bits);
    // A soldier (the stimulus's element) hands over his report; true when it is serious enough for
    // this officer to take it as an alerting report (with `onlyAfterMissingComrade`: only when his
    // own report was about a missing comrade).
    bool GetReportFromSoldier(VLStimulus& stimulus, bool onlyAfterMissingComrade);
    // The same from a civilian, who keeps his own report.
    bool GetReportFromCivilian(VLStimulus& stimulus);
    // The first able officer of his camp he sees, not scripted, who has not the body among the
    // bodies he still has to discover; null when none.
    VLElementActorNPC* NearOfficerWhoIsInformedAboutThisBody(VLElementActorHuman* body);
    // The nearest fighter of the camp within the distance (the later of equal ones), of the rank
    // (3: any rank); conditions bit 1: on duty; bit 2: on duty or reacting to a body.
    VLElementActorHuman* GetNearestFighter(uint32_t camp, uint16_t maxDistance, uint16_t conditions, uint16_t rank);

    // Battle: the overview, the decisions and the approach (_Battle) ------------------------------
    // The first look at a battle; bit 0x01: straight into an attack when an enemy fighter is near.
    void GetBattleOverview(uint16_t flags);
    // Gathers, cleans, chooses and carries out one battle decision.
    void BattleDecisions();
    // 1: he takes on the fight; 2: he does not feel up to it.
    uint32_t MakeBattlePredecisions();
    void AttackEnemy(VLElementActorHuman* enemy);
    // The approach to the primary target, up to the sword fight; `again`: the approach's goal or
    // timer was reached.
    void ReconsiderEnemyApproach(bool again);
    // How near the enemy must be before he walks instead of running.
    uint16_t ComputeEnemyRunDistance() const;
    void BeginSwordfight();
    void EndSwordfight();
    // The them list again from the humans in sight.
    void ReinitializeThemList();
    // The fighters of the camp within 500 (of his own camp: himself first, then those who fight);
    // true when the list is not empty.
    bool FillListWithAllNearFighters(KXList<VLElementActorHuman*>& list, uint32_t camp);
    // The sword range of distance class 1, as a whole number.
    uint16_t SwordRange() const;

    // Combat positions and the choice of target (_Placement) ----------------------------------------
    // The enemy of the them list the soldier deals with next: flag 0x01 weighs the attackers on
    // him lightly, 0x02 heavily, 0x04 ignores the attack permission; null when none qualifies.
    VLElementActorHuman* GetNewPrimaryTarget(uint16_t flags);
    // Goes for the unconscious enemies in sight, else back to duty.
    void KillNearbySleepingEnemies();
    // The best place to fight from, and whom (a copy).
    VLcombatPosition ProposeGoodCombatPosition();
    void ProposeCombatPositions(KXListAutoDelete<VLcombatPosition*>& list);
    void ProposeCombatPositionsAround(KXListAutoDelete<VLcombatPosition*>& list, VLElementActorHuman* enemy);
    void ProposeLeftAndRightNeighbour(VLElementActorHuman*& left, VLElementActorHuman*& right);
    bool CanBeLeftNeighbour(VLElementActorHuman* human);
    bool CanBeRightNeighbour(VLElementActorHuman* human);
    void ProposeCombatPositionsLeftOf(KXListAutoDelete<VLcombatPosition*>& list, VLElementActorHuman* right);
    void ProposeCombatPositionsRightOf(KXListAutoDelete<VLcombatPosition*>& list, VLElementActorHuman* left);
    void ProposeCombatPositionsBetween(KXListAutoDelete<VLcombatPosition*>& list, VLElementActorHuman* left,
                                       VLElementActorHuman* right);
    void ProposeLinePositionsThere(KXListAutoDelete<VLcombatPosition*>& list, VLposition place,
                                   const KXGeoVector2D& front, VLElementActorHuman* left, VLElementActorHuman* right);
    void CleanUpListOfCombatPositions(KXListAutoDelete<VLcombatPosition*>& list);
    // The damage the position's soldier could deal from its place (cached in the position).
    int16_t EstimateDamage(VLcombatPosition& position);
    int32_t EvaluateSingleCombatPosition(VLcombatPosition& position, KXListAutoDelete<VLcombatPosition*>& enemies);
    int32_t EvaluateCombatPosition(VLcombatPosition& candidate, KXListAutoDelete<VLcombatPosition*>& comrades,
                                   KXListAutoDelete<VLcombatPosition*>& enemies);
    // A new position describing this soldier now (the caller frees it).
    VLcombatPosition* GetCombatPosition();
    // A new position of the human where he stands, against the enemy (none possible).
    static VLcombatPosition* StandingPosition(VLElementActorHuman* human, VLElementActorHuman* enemy);

    // The sword-fight loop, parade and observation (_Swordfight) ------------------------------------
    // One reconsideration of the fight he is engaged in: over, lost from sight, a comrade to help,
    // a chase (`chase`: a plain soldier follows an enemy who stepped out of reach), a new place,
    // the distance, then a strike of his own.
    void ReconsiderSwordfight(bool chase);
    // The fighter's opponent nearest to the other human (larger coordinate difference); null when
    // the fighter fights nobody.
    static VLElementActorHuman* CalculateOpponentNearestToFighter(VLElementActorHuman* fighter,
                                                                  VLElementActorHuman* other);
    // The attacker starts a strike: one that hurt him before is parried, stepped back from or
    // answered by a strike.
    void ConsiderToBeginParade(VLElementActorHuman* attacker);
    // One look at a fight he does not take part in: retire, join, keep his distance, step aside
    // or watch.
    void ReconsiderSwordfightObservation();
    // The side to step to while observing: away from the comrades who observe or shoot beside him
    // (true: the clockwise normal of his facing).
    bool ProposeStepDirectionWhileObservingCombat();
    // The missing comrade and the friend checks (_FriendCheck) ---------------------------------------
    // The comrade who did not show up: an officer raises the alert at once; a soldier walks the
    // comrade's post or route from the waypoint nearest to him (SEEKING-WENDLE).
    void SearchWendle();
    // "Je ne le trouve pas!": the report names the missing comrade, an officer calls his soldiers, a
    // soldier runs to an officer; without help he searches the area himself.
    void MissedWendleAlert();
    // He sees the comrade he checks or looks for: an officer summons him, a soldier sent by an
    // officer sends him there; else the check ends (a synchronisation waits on).
    void EventSeesWendleStandardProcedure(VLElementActorNPC* wendle);
    // Calls off the soldiers near by who look for the comrade (CALL-WENDLE-IS-BACK).
    void UnalertAllNearWendleSeekers(VLElementActorNPC* wendle);
    // The script keeps him attentive (or lets him be).
    void ForceAttentiveMode(bool on);

    // Tower guards, alarm runs and other tactics (_Tactics) -----------------------------------------
    // Runs to the door with the most reservists for the distance; true when he runs.
    bool RunAndAlertSoldiers(VLposition position, uint16_t);
    uint16_t NumberOfReservistsBehindDoor(VLDoor* door);
    void TowerGuardCallAlert(VLposition position);
    // The patrol relay; true when the patrol has dealt with the stimulus.
    bool DispatchStimulusToWholePatrol(VLStimulus& stimulus);
    void SwitchToAlertPathByScript();
    bool IsAllowedToAttack(VLElementActorHuman* target);
    bool IsTooProudToAttack();
    // Remembers an opponent's strike that hurt him (59 to 67); the special strikes 66 and 67 are
    // told to the able comrades near by when `tellFriends`.
    void MakeBadSwordstrikeExperience(VLcommand strike, bool tellFriends);
    void ClearSwordstrikeExperiences();
    uint16_t ComputeSpecialStrikePreparationTime();
    // Every frame: an adversary very close during the reaction time is attacked at once.
    void AttackingReactiontimeEnemyNearTest();
    // Where to wait for an enemy the soldier cannot reach; false without a way between them.
    bool GetAvengerOnTheRoofWaitPosition(VLElementActorHuman* enemy, VLposition& position);
    // After a walk that could not reach the enemy, runs to wait below him (substate 250) when
    // there is such a place; false, changing nothing, otherwise.
    bool WaitBelowUnreachableEnemy(VLElementActorHuman* enemy);
    void CouldntReachpointEmergencyRoutine();
    void MakeSpecialActionRemark();

    // Archery (_Archery) ------------------------------------------------------------------------------
    // Stops everything and shoots one arrow at the target.
    void ShootArrowAt(VLElementActorHuman* target);
    // The adversary in range to shoot at: the nearest, dearer by 10,000 for each archer already
    // aiming at him, none with a friend nearer in the line of fire. Rewrites the humans' aim
    // counters, squared distances and angles.
    VLElementActorHuman* ProposeShotTarget();
    // An archer at the place would stand too near the enemy to shoot (by the enemy's facing and
    // gait); never behind a shield bearer, never for a gang member of the forest.
    bool ArcherIsToNearToEnemy(const VLposition& pos, VLElementActorHuman* enemy);
    // A place at least `wanted` from `from` (lengths with that y-scale), stepping back in the
    // direction away from it or up to three sectors aside, no shorter than `least`; his own place
    // when he is far enough already. False when he can walk nowhere.
    bool ProposeGoodStepBackGoal(const VLposition& from, uint16_t wanted, uint16_t least, VLposition& goal,
                                 float yScale);
    // Takes the first archery zone with room that holds the enemy's place, the nearest point of
    // its path to enter by and, when that lies on the shooting stretch, the nearest free shooting
    // point; false when no zone fits or one of its points stands too near the primary target.
    bool ChooseGoodShootingPoint(const VLposition& enemyPos);
    // The point of the zone's path the walk is at; null past either end.
    VLPointArchery* ArcheryPathGetWaypoint();
    void ArcheryPathIncrementWaypoint();
    // Holds that shooting point (null: none), letting the last one go.
    void SetMyShootingPoint(VLPointArchery* point);
    // Counts himself in that zone (null: none), out of the last one.
    void SetMyArcherySector(VLSectorArchery* sector);

    // Shields and the phalanx (_Shields) ------------------------------------------------------------
    // His hand-to-hand weapon has a shield and his sprite can raise it.
    bool HasUsableShield() const;
    // A shield bearer threatened by archers, or whose archers need cover, joins the end of a
    // phalanx or raises his shield where he stands; true when he did. `periodic`: the 16th-frame
    // check (not while advancing with the shield).
    bool RefreshArrowProtection(bool periodic);
    // An arrow launched at a shield bearer: he raises his shield towards the shooter.
    void ProtectWithShieldFromArrow(VLElementActorHuman* shooter);
    // A free place at one end of the phalanx of the nearest free shield bearer, the facing there
    // and the men who will be its neighbours.
    bool FindPhalanxPlace(VLposition& place, uint16_t& facing, VLElementActorSoldier*& left,
                          VLElementActorSoldier*& right);
    // The nearest shield bearer of the camp covering or about to, within 500 by the maximum norm,
    // free of an archer unless the asker bears a shield himself; null when none.
    VLElementActorSoldier* GetNearestFreeShieldBearer();
    // Where this shield bearer stands (or runs to, joining a phalanx) and his facing.
    void GetShieldBearerPosition(VLposition& position, uint16_t& facing);
    // The place 30 behind the archer's shield bearer; false when he has no target or cannot walk
    // there from the bearer.
    bool ComputePositionBehindMyShieldBearer(VLposition& position);
    // The pair of cover links, set or cleared on both sides.
    void UpdateArcherBehindMe(VLElementActorSoldier* archer);
    void UpdateShieldBearerBeforeMe(VLElementActorSoldier* bearer);
    // The archers within 500 who need cover less the free shield bearers.
    int16_t NumberOfNearbyArchersWhoNeedProtection();
    // The leftmost man's review of his line: break it, turn it or advance it; true when he acted.
    bool ReconsiderPhalanx();
    // Gives every man from this one rightwards the line's adversaries and the one nearest the
    // line's centre as primary target.
    void PhalanxReinitializeThemList(KXList<VLElementActorHuman*>& all, const KXGeoPoint2D& leftEnd);
    bool PhalanxIsEncercledByEnemies(const VLposition& centre, uint16_t front);
    // Breaks the line leftwards, rightwards or both; every man decides anew.
    void BreakPhalanx(bool toRight, bool toLeft);
    // This man or one to his right covers an archer.
    bool PhalanxIsProtectingArchers();

    // Riders (_Riders) -----------------------------------------------------------------------------
    // A charge at the primary target or, failing him, the first adversary of the them list that
    // can be charged; true when a charge started.
    bool MaybeMakeRiderAttack();
    // The charge line against the target: grazing him at 40 and riding on 80; `passing` when the
    // rider is within 80 of the grazing point. False behind the rider, nearer than 40, blocked or
    // with a friend beside the last stretch.
    bool GetGoodRiderAttackDestination(VLElementActorHuman* target, VLposition& destination, bool& passing);
    bool IsAnyFriendInThisPolygon(const KXGeoPolygon2DList& polygon, uint16_t layer);
    // Where to ride before turning: ahead or a sector aside, from 500 down to 20.
    bool GetGoodRiderReattackGoal(VLposition& goal);
    // After the turn: decide anew, or ride blindly to where the target was.
    void RiderReattack();

    // Distractions (_Distractions) ------------------------------------------------------------------
    // Nearest, for coins, money-fight enemies, victims and children: the larger of the x and y
    // differences of the map points as a whole number (300 more on another layer for coins and
    // enemies), the first of equal ones.
    // Money: the seen coins no longer on the map dropped (and the object of interest with them);
    // every coin within 500 dropped from his object detectables and the seen money forgotten; the
    // nearest seen coin taken out of the list (null when none); another soldier of his camp after
    // money whom he sees in his 180-degree cone.
    void CleanUpListOfSeenMoney();
    void ForgetAllNearbyCoins() override;
    VLElementObject* GetNearestSeenMoneyAndRemoveItFromList();
    bool ThereIsAnotherGuyInSightApproachingToMoney();
    // He sees the taker take the money he was after: the scramble becomes a brawl.
    void StopBrawlingAndCollectMoney();
    void StolenMoneyStandardProcedure(VLElementObject* money, VLElementActorNPC* taker);
    // The brawl: the nearest enemy; the enemies again from the brawlers he sees; whether he goes
    // on fighting (column 20 of his profile against the share of brawlers knocked out); an enemy
    // dropped.
    VLElementActorNPC* GetNearestMoneyFightEnemy();
    void CreateNewListOfMoneyFightEnemies();
    bool WantsToContinueMoneyFight();
    void RemoveFromListOfMoneyFightEnemies(VLElementActorNPC* npc);
    // The knocked-out brawlers he sees, nearest first; the first of them woken, or back to duty.
    void CreateListOfNearMoneyFightVictims();
    void AwakeNextMoneyFightVictimIfAny();
    // The first victim of the list taken out of it and approached, in `substate`, to within
    // `near`; back to duty when the list is empty.
    void ApproachNextMoneyFightVictim(VLsubstate substate, uint16_t near);
    // The officer's side: the first calm officer who notices this brawler is told; an officer
    // ending a brawl within 150 of the place; the officer calls the brawlers who see him to order.
    void MaybeOfficerSeesMeFighting();
    bool IsAnyAngryOfficerNear(const VLposition& position);
    void FinishBrawl();
    // An apple or a stone from there; the children he sees chased (true when a chase started).
    void GetAngryAboutApple(VLposition& from);
    bool ChaseChilds();
    // The ale he goes for (the object of interest) is still his; else where it went.
    bool IsBeerStillAvailable(VLposition& position);
    // Bodies and nets: a netted body is freed first; the net nearest to the victim is taken.
    void RunToExamineBody(VLElementActorHuman* body);
    void RunToFreeNetVictim(VLElementActorHuman* victim);
    // The guard over a character in a coma (null: none).
    void SetGuardedPC(VLElementActorPC* pc);
    // A gang member of the forest runs off the map through the nearest reinforcement door; false
    // when there is none or he stands there already.
    bool BandManForestCassos();

    // Fields, in declaration order ----------------------------------------------------------------
    // The view procedure's memory: the adversary last seen, a word and a direction 0 to 15.
    VLElementActorHuman* mpLastSeenAdversary = nullptr;
    bool mbViewMemoryWord = false;
    uint16_t muwViewMemoryValue = 0;
    // The human a searching soldier goes to identify.
    VLElementActorHuman* mpBeggarUnderIdentification = nullptr;
    // The priority of the task under way, the one a save may set as the floor, and the stimulus's.
    uint16_t muwCurrentTaskPriority = 0;
    uint16_t muwBaseTaskPriority = 0;
    uint16_t muwNewTaskPriority = 0;
    // The friend check.
    uint16_t muwFriendCheckValue = 0;
    KXList<VLElementActorNPC*> mlistFriendsToCheck;
    uint16_t muwFriendCheckCounter = 0;
    uint8_t mubFriendCheckByte = 0;
    KXList<VLElementActorHuman*> mlistBodiesToExamine;
    // The seek walk: humans and places.
    KXList<VLElementActorHuman*> mlistSeekWalkHumans;
    KXList<VLposition> mlistSeekWalkPositions;
    uint32_t mulWendleSearchWord = 0;
    // The search: the seek points left, the centre, the point under way and the facing directions
    // still to look along there.
    KXList<VLSeekPoint*> mlistSeekPointsToVisit;
    VLposition mSearchCentre;
    VLSeekPoint* mpCurrentSeekPoint = nullptr;
    KXList<uint16_t> mlistDirectionsToLook;
    uint16_t muwSeekFlags = 0;
    // The soldier's own seek points for his search (owned; numbered 1111 and 2222 when saved).
    VLSeekPoint* mapPrivateSeekPoints[2] = {nullptr, nullptr};
    bool mbSearchFlag = false;
    // Set to 50 at level start; saved, read by nothing.
    int16_t mwLevelStartValue = 0;
    // Set only by a loaded save: no combat positions are proposed while it holds.
    bool mbCombatPositionSwitch = false;
    // The missing soldier's search: places (owned) and a flag.
    KXListAutoDelete<VLposition*> mlistWendleSearchPositions;
    bool mbWendleSearchFlag = false;
    // What a seeker was doing when he found the missing soldier; called by an officer.
    uint32_t mulSavedState = 0;
    uint32_t mulSavedSubstate = 0;
    bool mbSummoned = false;
    KXList<VLElementObject*> mlistSeenMoney;
    KXList<VLElementObject*> mlistSeenObjects;
    KXList<VLElementActorNPC*> mlistMoneyFightEnemies;
    KXList<VLElementActorNPC*> mlistMoneyFightVictims;
    // Shields and the phalanx.
    VLElementActorSoldier* mpArcherBehindMe = nullptr;
    VLElementActorSoldier* mpShieldBearerBeforeMe = nullptr;
    // The facing of the phalanx place he runs to; set while his phalanx is broken (he looks for no
    // phalanx place until his return to duty).
    uint16_t muwPlaceInPhalanx = 0;
    bool mbPhalanxFlag = false;
    // Set the first time he leaves DEFAULT with an alert path (and by the script's switch to it).
    bool mbAlertPathTaken = false;
    KXList<VLElementActorHuman*> mlistBodiesAlreadySeen;
    KXList<VLElementObject*> mlistSavedObjects;
    // Archery: the shooting point and its sector, the path's bookkeeping and target height.
    VLPointArchery* mpMyShootingPoint = nullptr;
    VLSectorArchery* mpMyArcherySector = nullptr;
    // The zone's place in the level's table, the path's point the walk is at, and the walk's
    // step (+1 or -1, as a signed byte).
    uint16_t muwArcherySectorIndex = 0;
    uint16_t muwArcheryPathIndex = 0;
    uint8_t mubArcheryPathDirection = 0;
    uint16_t muwArcheryTargetHeight = 0;
    bool mbViewMemoryFlag = false;
    uint32_t maulBadSwordStrikes[3] = {0, 0, 0};
    // Where a patrol leader left his duty to drink; invalid while its sector is none.
    VLposition mReturnPoint;
    // The frame of the last view reaction or missed-soldier alert; the fleeing view counter.
    uint32_t mulLastViewReactionFrame = 0;
    uint16_t muwFleeingViewCounter = 0;
    // The stimulus last dispatched to the whole patrol.
    VLStimulus mLastPatrolStimulus;
    // Written only by LoadAttributesFromFile.
    uint32_t mulSoldierProfileIndex = 0;
    uint8_t maubLifePointsAtStart[2] = {0, 0};
    // The adversaries he fights or watches.
    KXList<VLElementActorHuman*> mlistThem;
    // The ambush points: statuses cleared since the seek-point substates, and one status a point.
    bool mbAmbushStatusesCleared = false;
    KXArray<VLambushPointStatus> marrayAmbushPointStatuses;
    // The battle decision the script forces (0 none), and the flag its forcing sets.
    uint32_t mulBattleWord = 0;
    bool mbForcedDecisionFlag = true;
    // The design record (the mission record's index); not owned.
    const VLSoldierProfile* mpProfile = nullptr;
    // 0 no reserve, 100 the last reserve.
    uint16_t muwReserveRank = 0;
    VLElementActorHuman* mpLeftCombatNeighbour = nullptr;
    VLElementActorHuman* mpRightCombatNeighbour = nullptr;
    // In the stance now; the stance wanted; the stance the script forces.
    bool mbAttentiveStance = false;
    bool mbAttentiveMode = false;
    bool mbForcedAttentiveMode = false;
    VLElementActorPC* mpGuardedPC = nullptr;
    // The table line he fights across, and where.
    VLLineJump* mpSwordFightLine = nullptr;
    VLposition mSwordFightPosition;
    // The mission record's flag (a tower guard); the script's combat trainer.
    bool mbMissionFlag = false;
    bool mbCombatTrainer = false;
    // The alerts: a place, the direction to face at the place an officer gave, and that place.
    VLposition mAlertPosition;
    uint16_t muwMeetingDirection = 0;
    bool mbPlaceAssigned = false;
    VLposition mOfficerPosition;
    // An officer's instruction count; a value taken from the loot approached.
    uint16_t muwInstructionCount = 0;
    uint16_t muwLootValue = 0;
    // Kept only for the save record.
    uint32_t mulRecordWord = 0;
    uint8_t mubFlagByte = 0;
    bool mbTrueAfterConstruction = true;
    KXList<VLElementActorHuman*> mlistUnreadHumans;

protected:
    // The stimulus's priority, then the alerting, unexpected or expected handling.
    void UpdateNewTaskPriority(VLStimulus& stimulus) override;
    uint32_t ThinkAccepted(VLStimulus& stimulus) override;
    // The three families of handling.
    uint32_t ThinkAlertingEvent(VLStimulus& stimulus);
    uint32_t ThinkUnexpectedEvent(VLStimulus& stimulus);
    uint32_t ThinkExpectedEvent(VLStimulus& stimulus);
    // The expected events' families (_Expected): true when the substate is the family's.
    bool ThinkDutyStep(VLstimulusType event, const VLstimulusInfo& info);
    bool ThinkLookingStep(VLstimulusType event);
    bool ThinkSearchingStep(VLstimulusType event);
    // The battle and flight family (_BattleEvents): the reaction, the approach, the sword fight and
    // its observation, the reserve and pride, the door fight, the sleeping enemy, the flight.
    bool ThinkBattleStep(VLStimulus& stimulus);
    // The officers' conversations, the reports and the missing comrade's return (_Conversations);
    // the answer of the think when the substate is the family's.
    bool ThinkConversationStep(VLStimulus& stimulus, uint32_t& answer);
    // The distractions (money, brawls, the officer's lecture, apples, ale), the bodies, nets and
    // beggars (_DistractionEvents); the answer of the think when the substate is the family's.
    bool ThinkDistractionStep(VLStimulus& stimulus, uint32_t& answer);
    // The bow, the shield and the phalanx, the riders and the wait below an enemy out of reach
    // (_RangedSteps).
    bool ThinkRangedBattleStep(VLstimulusType event, const VLstimulusInfo& info);
    // The looking scheme: both ways in the sidewards step; then five sixteenths further and a wait.
    void LookBothWays(VLaIState state, VLsubstate sidewards);
    void LookFurther(VLaIState state, VLsubstate next, uint32_t frames);
    // Awake: the alert path once, then the looking scheme.
    void WakeIntoLooking();
    // The search around the event position his profile's radius gives.
    void SearchAroundEvent();
    // At a seek point: the next direction to look along, or on to the next seek point.
    void LookAlongNextDirection();

private:
    VLElementActorSoldier& Soldier();
    const VLElementActorSoldier& Soldier() const;
    // The profile's camp (0 or 1) through the body.
    uint32_t Camp() const;
    // The active player profile's difficulty (1, normal, without one).
    static uint16_t Difficulty();
    // Launches the sequence even when empty.
    void LaunchAtOnce(VLSequence* sequence);
    // SetState's step 10: the stance and the alert by the new state.
    void SetStanceAndAlert(VLaIState state, VLsubstate substate);
    // SetState's step 7: leaves formations and shooting places the new substate has no part in.
    void LeaveFormations(VLsubstate substate);
    // The unexpected and alerting events' parts: a seen human by state, a blow, a lost sight (the
    // answer), a seen soldier, the answer to CALL-ALERT, the stimuli postponed while scripted, the
    // look after a wasp or a net, a turn towards an element, question 15 with the task's priority,
    // the object being fetched put aside.
    void ThinkView(VLElementActorHuman* human, VLStimulus& stimulus);
    void ThinkGotHit(VLElementActorHuman* hitter);
    uint32_t LoseSight(VLElementActorHuman* human);
    void SeeSoldier(VLElementActorNPC* seen);
    uint32_t AnswerAlert(VLElementActorNPC* caller);
    void TakeUpPostponedStimuli();
    void LookAgainAfterNet(bool viewStatus);
    void FaceElement(VLElement* element);
    bool TakeTask();
    void PutFetchedObjectAside();
    // SeekArea's choice of seek points (scored in its own scratch array).
    void ChooseSeekPoints(const VLposition& centre, uint16_t radius, uint16_t direction);
    // Battle (_Battle): carries out the decision and its fall-backs, then logs it; the no-enemy
    // case of the decisions, with the unconscious enemies the cleaning found.
    void ActOnDecision(VLdecision decision, VLsubstate entry, bool comradeToOfficer, VLElementActorSoldier* bearer);
    void FightNobody();
    void FightNobody(KXList<VLElementActorHuman*>& sleeping);
    // Where to stand on the near jump line of a table to fight the human across it: the point of
    // the near line as far from its second end as the human's nearest point of the far line is
    // from its first end, with the near line's sector and layer.
    static VLposition TableFightPlace(const VLLineJump* line, const VLElementActorHuman* across);
    // Placement (_Placement): the straight move from the soldier to the place is allowed for his
    // body.
    bool CanMoveStraightTo(const VLposition& place);
    bool CanBeNeighbour(VLElementActorHuman* human, bool left);
    // Swordfight (_Swordfight): the strike order against the principal opponent, after the preparation time (none: 0).
    void LaunchStrike(VLcommand strike, uint16_t preparation);
    // Battle events (_BattleEvents): at the sleeping enemy he went to, the finishing blow, the guard
    // over a character in a coma, or a new look at the battle; the watching stance.
    void ThinkSleepingEnemyFaced();
    void TakeWatchingStance();

    VLElementActorHuman* ProposeNeighbour(VLElementActorHuman* current, bool left);
    // Conversations (_Conversations): the officer's look over his gathering group (members who
    // left the chain leave it; all there: he instructs them), on a timer or a member's arrival;
    // the group's instruction, false when no member took it; a turn towards the element at its
    // height; where a missing comrade belongs (his post, or his route's waypoint nearest to him).
    void CheckGroup(bool timer);
    bool InstructGroup();
    void FaceAtHeight(VLElement* element);
    VLposition WendlesPlace(VLElementActorNPC& comrade);
    // Lists him once among those who wait for the partner to reach their sync waypoint.
    void WaitForSyncPartner(VLElementActorNPC& partner);
    // Archery, shields and riders: the straight walk between the points on the layer is free for
    // his move box in his posture; a map point as a place on that layer, with the sector under it.
    bool CanWalkStraight(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer);
    VLposition PlaceOnLayer(const KXGeoPoint2D& point, uint16_t layer);
    // The phalanx review's new line: every man in place gets his place and the facing.
    void InstructLine(KXList<VLElementActorSoldier*>& line, const KXGeoPoint2D& leftEnd, const KXGeoVector2D& side,
                      uint16_t facing);
    // Distraction steps (_DistractionEvents): the money, brawl and lecture steps; the apple, ale,
    // body, net and beggar steps; the next coin, the next victim to loot, the next ale; the body
    // and the net reached; the dead body looked at; the lecture's turn passed on.
    bool ThinkMoneyStep(VLStimulus& stimulus, uint32_t& answer);
    bool ThinkOtherDistractionStep(VLstimulusType event);
    bool ThinkBodyStep(VLstimulusType event);
    void NextCoinOrWatch();
    void NextVictimToLoot();
    void NextAle();
    void AleGone(const VLposition& where);
    void BodyReached();
    void DeadBodyLooked();
    void NetReached();
    void PassLecture(VLstimulusType call, int32_t brawler);
    // Sends the stimulus naming him to the NPC through its think; its answer (0 without one).
    uint32_t Tell(VLElementActorNPC* npc, VLstimulusType type);
    // A one-element interaction order of the command on the target, launched at once.
    void Interact(VLcommand command, VLElement* target);
};
