// The panel at the top of the camp's screen that shows what the mission chosen next asks of the
// mission team: a picture per character it requires, one per action some member must be able to
// do, and one per place left in the team, showing the face of the member who fills it. Each
// requirement carries a yes-or-no mark (met by the mission team) and a "selected" mark (met by
// the characters selected on the camp map). Resting the mouse on a required action outlines the
// characters who can do it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElementTypes.h"
#include "orrinvale/menus/VLWindow.h"
#include "zozorev/core/KXList.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXUIRendererShadow.h"
#include "zozorev/ui/KXWidgetMultiPicture.h"
#include "zozorev/ui/KXWidgetPicture.h"

class VLCharacterProfile;
class VLMission;
class VLPCDescription;
class VLPCInterface;

class VLWidgetRequirements : public VLWindow {
public:
    // One requirement: a required character (character set), a required action (action set) or
    // a place left in the team (neither; only its picture is made).
    struct Requirement {
        VLaction meAction = VLaction(0);
        const VLCharacterProfile* mpCharacter = nullptr;
        KXWidgetMultiPicture<KXUIRendererBitmap> mpicture;
        KXWidgetMultiPicture<KXUIRendererBitmap> manswer;
        KXWidgetPicture<KXUIRendererShadow> mselected;

        bool IsRequired() const { return meAction != 0 || mpCharacter != nullptr; }
    };
    // The answer's pictures.
    static constexpr uint32_t kYes = 0;
    static constexpr uint32_t kNo = 1;
    // The message of an action under the mouse (its parameter the action).
    static constexpr uint32_t kMarkPCWithAction = 45;

    VLWidgetRequirements() = default;
    ~VLWidgetRequirements() override;
    VLWidgetRequirements(const VLWidgetRequirements&) = delete;
    VLWidgetRequirements& operator=(const VLWidgetRequirements&) = delete;

    // The window and its records for the mission; nothing without one. True.
    bool Create(VLMission* mission);
    using KXFrameWnd::Create;
    // Places the window and lays the records out as a centred row, 50 pixels apart.
    using KXFrameWnd::SetPosition;
    void SetPosition(const KXGeoBoundingBox2D& box) override;
    // The yes-or-no marks and the free places' faces from the mission team; true when the team
    // is not empty and meets every required character and action.
    bool RefreshRequirements(const std::vector<VLPCDescription*>& team);
    // The selected marks from the selected characters. True.
    bool RefreshSelectedTeam(const KXList<VLPCInterface*>& selection);
    // The window's input; a required action under the mouse tells the bus (message 45).
    KXUIEvent* ProcessInput(const KXUIInput& input) override;

    // The pictures of a character name (required, or filling a place) and of an action.
    static uint32_t GetRequiredPC(const std::string& name);
    static uint32_t GetOptionalPC(const std::string& name);
    static uint32_t GetRequiredAction(VLaction action);
    // Removes the first member of the character's record; nothing when there is none.
    static void RemoveCharacter(const VLCharacterProfile* character, std::vector<VLPCDescription*>& list);
    // The actions once each, in the order they first come.
    static std::vector<VLaction> PurifyActions(const std::vector<VLaction>& actions);

    const std::vector<std::unique_ptr<Requirement>>& GetRequirements() const { return mvecRequirements; }

private:
    std::vector<std::unique_ptr<Requirement>> mvecRequirements;
};
