// The advisory locks (flock) the game takes on its own files: a temporary file held by its writer,
// a set's record while its files take their places, the game folder's lock. Some file systems
// have none (a network folder without its lock service answers ENOLCK, others EINVAL or
// EOPNOTSUPP): there a write goes on unlocked, as it did before the game took locks.
#pragma once

namespace KXFileLock {

// Takes the exclusive lock of the open file without waiting: 0, or why it could not
// (EWOULDBLOCK when another holds it).
int TryExclusive(int descriptor);
// Whether the error says that another holds the lock, as opposed to a file system without locks.
bool IsHeldElsewhere(int error);

// Test seam: every later TryExclusive fails with this error (0 for the system's own answer).
void SetRefusal(int error);

}  // namespace KXFileLock
