/*
 * Splits source words into checked values: tuples, points, floats, polygons, named values and
 * keyword options. The functions that take a Words object share its cursor, so each one starts
 * where the last stopped and leaves the words it does not want for the next. A comma is what tells
 * a point from other words. Each value is checked against its range or form before it is returned.
 */
#include "tools/levelgen/SourceWords.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace levelgen {

bool IsPointWord(const std::string& word) { return word.find(',') != std::string::npos; }

std::vector<long long> ParseTuple(const std::string& word, size_t count, long long minimum, long long maximum,
                                  const char* what) {
    std::vector<long long> values;
    size_t start = 0;
    while (true) {
        const size_t comma = word.find(',', start);
        // On the last piece comma is npos, and substr cuts the oversized length to the end of the
        // word. For "3,-7" the pieces are "3" and, from position 2, "-7".
        values.push_back(ParseManifestInteger(word.substr(start, comma - start), minimum, maximum));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    ManifestRequire(values.size() == count, std::string("not ") + what + ": '" + word + "'");
    return values;
}

levelrecords::Vertex ParsePoint(const std::string& word) {
    const std::vector<long long> values = ParseTuple(word, 2, INT16_MIN, INT16_MAX, "a point x,y");
    // The casts lose nothing, because ParseTuple has already held both numbers to the int16_t
    // range.
    return {static_cast<int16_t>(values[0]), static_cast<int16_t>(values[1])};
}

float ParseFloat(const std::string& word) {
    // strtof sets errno on a range error but does not clear it on success, so an old value would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(word.c_str(), &end);
    // The end check refuses trailing text such as "1.5x"; isfinite refuses "inf" and "nan", which
    // strtof accepts.
    ManifestRequire(!word.empty() && *end == '\0' && errno == 0 && std::isfinite(value),
                    "not a number: '" + word + "'");
    return value;
}

// Stops before the first word without a comma and may return an empty list.
std::vector<levelrecords::Vertex> ParsePoints(Words& words) {
    std::vector<levelrecords::Vertex> points;
    while (words.More() && IsPointWord(words.Peek())) points.push_back(ParsePoint(words.Next("a point")));
    return points;
}

std::vector<levelrecords::Vertex> ParsePolygon(Words& words) {
    std::vector<levelrecords::Vertex> polygon = ParsePoints(words);
    ManifestRequire(polygon.size() >= 3, "a polygon needs 3 points or more");
    return polygon;
}

Options ParseOptions(Words& words, const std::map<std::string, int>& known) {
    Options options;
    while (words.More()) {
        const std::string keyword = words.Next("an option");
        const auto rule = known.find(keyword);
        ManifestRequire(rule != known.end(), "unknown word '" + keyword + "'");
        ManifestRequire(options.count(keyword) == 0, "'" + keyword + "' given twice");
        std::vector<std::string>& arguments = options[keyword];
        // A negative count runs to the next known keyword or the end of the line: in "trigger 0,0
        // 9,0 9,9 height 5" the trigger gets three words.
        if (rule->second < 0) {
            while (words.More() && known.count(words.Peek()) == 0) arguments.push_back(words.Next("an argument"));
            ManifestRequire(!arguments.empty(), "'" + keyword + "' takes one word or more");
        } else {
            // A fixed count takes the next words whatever they are, even a keyword.
            for (int i = 0; i < rule->second; ++i) arguments.push_back(words.Next(keyword.c_str()));
        }
    }
    return options;
}

uint32_t ParseNamedValue(const std::string& word, const std::map<std::string, uint32_t>& names, uint32_t maximum,
                         const char* what) {
    const auto named = names.find(word);
    if (named != names.end()) return named->second;
    // Names are tried first and are not held to the maximum. The first character must be a digit,
    // so "-1" is reported as unknown; the cast keeps isdigit defined for negative char values.
    ManifestRequire(!word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) != 0),
                    std::string("unknown ") + what + " '" + word + "'");
    return static_cast<uint32_t>(ParseManifestInteger(word, 0, maximum));
}
}  // namespace levelgen
