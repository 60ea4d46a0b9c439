// The folders the game writes in, checked before it writes anything: the game plays only in
// folders that are its user's alone, and refuses the others at the door, each told with what
// mends it.
//
// They are the folder the program is started from (its logs and crash files, and its
// Data/Configuration for the release log when it has one), the game folder (the lock,
// "Campaign.bck", screenshots), its Data folder on the way, and Data/Configuration and
// Data/Savegame, which the game makes, its user's alone, where they are missing. Each is checked
// on what is opened, as a player's folder is (zozorev/core/KXOwnFolders.h): a folder of his alone
// (his, and nobody else may write in it, neither every user nor a group that holds anybody but
// him), reached with no link, or through a link of his own that leads straight to such a folder.
#pragma once

#include <string>
#include <vector>

namespace GameFolders {

// The folders checked, the game folder being `gameFolder` (a path from the root) and the working
// folder the one the program is started from: empty when the game may play there, else one line
// for each folder that fails, naming it, saying why, and giving the command that mends it.
// Nothing is written and no folder is made: a folder missing is judged where the game makes it.
std::vector<std::string> Check(const std::string& gameFolder);

}  // namespace GameFolders
