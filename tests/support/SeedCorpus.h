// The seed corpora of the fuzz targets, fuzz/corpus/<target>/ in the source tree. A corpus test
// makes each seed with the project's writers in its working folder and checks it against the
// committed one. Run with ZR_WRITE_CORPUS=1, it first copies each seed it makes into the corpus
// and removes the seeds it no longer makes.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"

namespace zrtest {

// A file of the source tree by its path from the tree's root (the demo's sources, say).
std::filesystem::path SourceTreePath(const std::string& relative);

class SeedCorpus {
public:
    explicit SeedCorpus(const std::string& target);

    // Checks the file `name` of the working folder against the committed seed of that name.
    void Check(const std::string& name);
    // Writes the bytes as the file `name` of the working folder, then checks it.
    void CheckBytes(const std::string& name, const std::vector<char>& bytes);
    // The committed file `name` that seeds are made from (a source text kept beside them).
    std::filesystem::path Source(const std::string& name);
    // Expects the corpus to hold nothing but the seeds checked and the sources used: a seed
    // that no test makes can never be made again.
    void ExpectNothingElse() const;

private:
    std::filesystem::path mFolder;
    bool mbRewrite;
    std::set<std::string> mKnown;
};

}  // namespace zrtest
