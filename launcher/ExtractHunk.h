// The chunk list of the level files: "hunk.cfg" in the working folder, one line per chunk of the
// proto-level and mission files with its tag and version, for the tools that write level files.
#pragma once

// Writes "hunk.cfg" from scratch (22 lines); when it cannot be made nothing is written and
// nothing is said.
void ExtractHunk();
