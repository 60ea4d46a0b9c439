// The folders the game writes in, checked before it writes anything: the game plays only in
// folders that are its user's alone, reached by a safe way, and refuses the others at the door,
// each told with every command that mends it, so that one round of them mends the start.
//
// They are the game folder (the lock, "Campaign.bck", screenshots), its Data folder on the way,
// and Data/Configuration and Data/Savegame, which the game makes, its user's alone, where they are
// missing. Each is checked on what is opened, as a player's folder is
// (zozorev/core/KXOwnFolders.h): a folder of his alone (his, and nobody else may write in it,
// neither every user nor a group that holds anybody but him, by its mode or its ACL), reached from
// the root by a way every folder of which is root's or his and writable by nobody else (a sticky
// one passes), through no link but root's or his. What fails is told whole, the folders under one
// that fails looked at too; a folder of another user's in the game's tree is made the user's with
// everything it holds (chown -R), and a folder within it is told only for what else fails there.
//
// The folder the program is started from holds the logs and crash files alone: one that is
// neither the user's alone nor root's with nobody else writing in it (as /), or whose way fails,
// costs only those. The game plays, writes nothing there, and says so once, with how to have them.
// Else, where it is not the game folder, its Data/Configuration (the release log's, when it has
// one) is judged as the game's folders are.
#pragma once

#include <fcntl.h>

#include <string>
#include <vector>

#include "zozorev/core/KXDescriptor.h"

namespace GameFolders {

// The folders the door judged, as it opened them: the game folder and its Data (-1 when not
// reached), used from then on in place of their paths; and, when the folder the program was
// started from may hold no log, the line that says so (empty when it may).
struct Opened {
    KXDescriptor mGame;
    KXDescriptor mData;
    std::string mstrNoLogs;
};

// The folders checked, the game folder being `gameFolder` (a path from the root) and `start` the
// folder the program was started from (opened; the working folder by default): empty when the
// game may play there, else one line for each folder that fails, naming it, saying why, and giving
// every command that mends it. Nothing is written and no folder is made: a folder missing is
// judged where the game makes it.
std::vector<std::string> Check(const std::string& gameFolder, Opened* opened = nullptr, int start = AT_FDCWD);

}  // namespace GameFolders
