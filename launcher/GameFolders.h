// The folders the game writes in, checked before it writes anything: the game plays only in
// folders that are its user's alone, reached by a safe way, and refuses the others at the door,
// each told with what mends it.
//
// They are the folder the program is started from (its logs and crash files, and its
// Data/Configuration for the release log when it has one), the game folder (the lock,
// "Campaign.bck", screenshots), its Data folder on the way, and Data/Configuration and
// Data/Savegame, which the game makes, its user's alone, where they are missing. Each is checked
// on what is opened, as a player's folder is (zozorev/core/KXOwnFolders.h): a folder of his alone
// (his, and nobody else may write in it, neither every user nor a group that holds anybody but
// him; the start folder may be root's as well), reached from the root by a way every folder of
// which is root's or his and writable by nobody else (a sticky one passes), through no link but
// root's or his. What fails is told whole, the folders under one that fails looked at too.
#pragma once

#include <string>
#include <vector>

#include "zozorev/core/KXDescriptor.h"

namespace GameFolders {

// The folders the door judged, as it opened them: the game folder and its Data (-1 when not
// reached), used from then on in place of their paths.
struct Opened {
    KXDescriptor mGame;
    KXDescriptor mData;
};

// The folders checked, the game folder being `gameFolder` (a path from the root) and the working
// folder the one the program is started from: empty when the game may play there, else one line
// for each folder that fails, naming it, saying why, and giving the command that mends it.
// Nothing is written and no folder is made: a folder missing is judged where the game makes it.
std::vector<std::string> Check(const std::string& gameFolder, Opened* opened = nullptr);

}  // namespace GameFolders
