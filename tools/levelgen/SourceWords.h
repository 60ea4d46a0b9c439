// The words of the level generator's sources (LevelSource.h, MissionSource.h): a line taken word by
// word, points "x,y" in whole map units, polygons, numbers, and the options that follow a
// record's fixed words. A fault throws ManifestError for the line being read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/ManifestText.h"
#include "tools/levelmap/LevelRecordWriter.h"

namespace levelgen {

// The words of a line, taken in order.
class Words {
public:
    explicit Words(const std::vector<std::string>& words) : mWords(words) {}

    bool More() const { return mNext < mWords.size(); }
    const std::string& Peek() const { return mWords[mNext]; }
    const std::string& Next(const char* what) {
        ManifestRequire(More(), std::string("missing ") + what);
        return mWords[mNext++];
    }

private:
    const std::vector<std::string>& mWords;
    size_t mNext = 0;
};

bool IsPointWord(const std::string& word);
// The numbers of a word "a,b,..." (exactly `count` of them).
std::vector<long long> ParseTuple(const std::string& word, size_t count, long long minimum, long long maximum,
                                  const char* what);
levelrecords::Vertex ParsePoint(const std::string& word);
float ParseFloat(const std::string& word);
// A run of points (a polygon, a line).
std::vector<levelrecords::Vertex> ParsePoints(Words& words);
// A run of 3 points or more.
std::vector<levelrecords::Vertex> ParsePolygon(Words& words);

// The options after the fixed words: each a keyword with its argument count (-1: the words up to
// the next keyword). Unknown words and repeated keywords are faults.
using Options = std::map<std::string, std::vector<std::string>>;
Options ParseOptions(Words& words, const std::map<std::string, int>& known);

// A name from a table of names, or a number within the bounds.
uint32_t ParseNamedValue(const std::string& word, const std::map<std::string, uint32_t>& names, uint32_t maximum,
                         const char* what);

}  // namespace levelgen
