// The chunk list of the level files: "hunk.cfg" in the working folder, one line per chunk of the
// proto-level and mission files with its tag and version, for the tools that write level files.
#pragma once

// Writes "hunk.cfg" from scratch (22 lines), the file replaced whole; when it cannot be written
// it is left as it was, after a report.
void ExtractHunk();
