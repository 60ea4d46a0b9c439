// The console's editor: the edit line, the history, completion, the matching of a typed line
// against the list in use, the lock, the help and the hardware report.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLGameInputTranslator.h"
#include "orrinvale/game/VLConsole.h"
#include "orrinvale/game/VLglobalOptions.h"
#include "zozorev/core/KXHardware.h"
#include "zozorev/core/KXSettings.h"
#include "zozorev/core/MD5.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// The draw manager's console, when there is a draw manager.
class DrawManagerOutput : public VLConsoleOutput {
public:
    // The draw manager is looked up at each call and not kept, so it may come and go during the
    // console's life; without one the line is dropped. The text goes through "%s" so that a
    // percent sign in it is not taken for a format.
    void Print(const std::string& line) override {
        if (KXDrawManager* screen = KXDrawManager::mpDrawManager) screen->PrintConsole("%s", line.c_str());
    }
    void PrintEx(const std::string& line) override {
        if (KXDrawManager* screen = KXDrawManager::mpDrawManager) screen->PrintConsoleEx("%s", line.c_str());
    }
    void EditLine(uint16_t cursor, const std::string& line) override {
        if (KXDrawManager* screen = KXDrawManager::mpDrawManager)
            screen->DisplayEditLineConsole(cursor, "%s", line.c_str());
    }
    void Show(bool show) override {
        if (KXDrawManager* screen = KXDrawManager::mpDrawManager) screen->DisplayConsole(show);
    }
    void Clear() override {
        if (KXDrawManager* screen = KXDrawManager::mpDrawManager) screen->ClearConsole();
    }
};

// Cuts the result at 511 characters plus the closing zero. It uses up the argument list, so the
// caller starts and ends it and must not read from it afterwards.
std::string Format(const char* format, va_list arguments) {
    char buffer[512];
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    return buffer;
}

// The longest help line.
constexpr size_t kHelpLineLength = 255;

}  // namespace

VLConsole* VLConsole::GetInstance() {
    if (mpInstance == nullptr) mpInstance = new VLConsole();
    return mpInstance;
}

void VLConsole::DeleteInstance() { delete mpInstance; }

// mpInstance is still null while this runs for GetInstance, so nothing called from here may use
// GetInstance: it would start building another console.
VLConsole::VLConsole() {
    ReadUnlockDigest();
    RegisterCommands();
}

VLConsole::~VLConsole() {
    // The lists hold plain pointers made by MakeCheat and own them, so each entry is deleted
    // before its list is emptied.
    for (KXArray<VLCheat*>* list : {&marrayDebugCheats, &marrayReleaseCheats}) {
        for (int32_t i = 0; i < list->GetSize(); ++i) delete (*list)[i];
        list->Destroy();
    }
    // Clearing the pointer lets a later GetInstance build a new console. The test keeps the
    // destruction of some other console from clearing it.
    if (mpInstance == this) mpInstance = nullptr;
}

std::string VLConsole::Digest(const std::string& text) {
    MD5 digest;
    digest.update(reinterpret_cast<const unsigned char*>(text.data()), static_cast<uint32_t>(text.size()));
    digest.finalize();
    return digest.hex_digest();
}

// The setting, when its file holds it. A digest that is not 32 hexadecimal digits is kept as it
// stands: no word unlocks the console.
void VLConsole::ReadUnlockDigest() {
    // Set first, so that each early return below leaves a usable digest.
    mstrUnlockDigest = Digest(kDefaultUnlockWord);
    const std::string folder =
        gGlobalOptions.mstrConfigurationPath.empty() ? std::string("Data/Configuration") : gGlobalOptions.mstrConfigurationPath;
    const std::string name = folder + "/" + kSettingsName;
    // Without the file the default stands, and nothing is reported.
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // absent.
    if (!std::filesystem::exists(name + ".cfg", error)) return;
    KXSettings settings;
    if (!settings.Open(name)) return;
    std::string value;
    if (settings.ReadStringValue(kDigestKey, value)) {
        // ExecuteCommand compares digests as plain strings, so the case has to be brought into
        // line here. The cast matters because tolower is undefined for negative values.
        for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        mstrUnlockDigest = value;
    }
}

// Splits the name with the parser used for typed lines, so both follow the same rules: "BIG
// BROTHER" gives BIG and BROTHER. The parser writes into its buffer, hence the copy of the name.
// The words point into that copy and are stored as strings before it goes; only the pointer array
// is freed. The caller owns the result.
VLConsole::VLCheat* VLConsole::MakeCheat(const char* name, Handler handler, const char* help) {
    std::vector<char> copy(name, name + std::strlen(name) + 1);
    uint32_t count = 0;
    char** words = ParseCommandLine(copy.data(), count);
    auto* cheat = new VLCheat();
    for (uint32_t i = 0; i < count; ++i) cheat->mvecWords.emplace_back(words[i]);
    delete[] words;
    cheat->mstrHelp = help != nullptr ? help : "";
    cheat->mHandler = handler;
    return cheat;
}

void VLConsole::AddCheat(const char* name, Handler handler, const char* help) {
    marrayDebugCheats.InsertLast(MakeCheat(name, handler, help));
}

void VLConsole::AddFinalCheat(const char* name, Handler handler, const char* help) {
    marrayReleaseCheats.InsertLast(MakeCheat(name, handler, help));
}

// An output set in mpOutput takes the place of the screen. The destructor does not delete it, so
// its owner must keep it alive while the console prints.
VLConsoleOutput& VLConsole::Output() {
    static DrawManagerOutput screen;
    return mpOutput != nullptr ? *mpOutput : screen;
}

void VLConsole::Print(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string line = Format(format, arguments);
    va_end(arguments);
    Output().Print(line);
}

void VLConsole::PrintEx(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string line = Format(format, arguments);
    va_end(arguments);
    Output().PrintEx(line);
}

void VLConsole::RedrawEditLine() { Output().EditLine(muwCursor, mszEditLine); }

// Splits the line in place: spaces become zeros and letters capitals, so the words live only as
// long as the caller's buffer. The caller frees the array with delete[], but not the words. Both
// passes test for the same character, so the array has just the room needed. Each space starts a
// word: "A  B" with two spaces gives A, an empty word and B, and an empty line gives one empty
// word.
char** VLConsole::ParseCommandLine(char* line, uint32_t& count) {
    count = 1;
    for (const char* c = line; *c != '\0'; ++c)
        if (*c == ' ') ++count;
    char** words = new char*[count];
    uint32_t word = 0;
    words[word++] = line;
    for (char* c = line; *c != '\0'; ++c) {
        if (*c == ' ') {
            *c = '\0';
            words[word++] = c + 1;
        } else {
            *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        }
    }
    return words;
}

// Returns false just when it has hidden the console: on Enter with an empty line, or after a
// command that ended the game or asked for closing.
bool VLConsole::HandleCharacter(uint16_t character) {
    const size_t length = std::strlen(mszEditLine);
    switch (character) {
    case 13: {
        mbLineChanged = true;
        if (length == 0) {
            Output().Show(false);
            return false;
        }
        // Stored before the command runs, because ExecuteCommand clears the edit line. The history
        // is a ring: after the last slot the index returns to 0 and the oldest lines are
        // overwritten.
        std::memcpy(maszHistory[muwHistoryIndex], mszEditLine, kLineSize);
        muwHistoryIndex = static_cast<uint16_t>((muwHistoryIndex + 1) % kHistorySize);
        ExecuteCommand();
        const bool ended =
            mpEngine != nullptr && (mpEngine->mbEndedWon || mpEngine->mbEndedLost || mpEngine->mbQuitRequested);
        if (ended || mbCloseRequest) {
            mbCloseRequest = false;
            Output().Show(false);
            return false;
        }
        break;
    }
    case 9:
        // The first Tab after a change starts a run and keeps the line and cursor as typed.
        // Further Tabs search with that same prefix, since a completion does not set
        // mbLineChanged. After AM, the first Tab gives AMOR, the second AMULETS, and the third
        // wraps round to AMOR.
        if (mbLineChanged) {
            mbLineChanged = false;
            mulCompletionIndex = 0;
            std::memcpy(mszCompletionPrefix, mszEditLine, kLineSize);
            muwCompletionCursor = muwCursor;
        }
        CheckForCompletion();
        break;
    case 8:
        if (muwCursor > 0) {
            --muwCursor;
            // The count takes the closing zero along. In WIN with the cursor at 3, the cursor
            // drops to 2 and one byte, the zero, moves to index 2, leaving WI.
            std::memmove(mszEditLine + muwCursor, mszEditLine + muwCursor + 1, length - muwCursor);
        }
        mbLineChanged = true;
        break;
    case kCharUp:
    case kCharDown:
        // Adding kHistorySize - 1 steps back without going below zero. Enter writes at this same
        // index, so a recalled line that is run goes back into the slot it came from.
        muwHistoryIndex = character == kCharUp ? static_cast<uint16_t>((muwHistoryIndex + kHistorySize - 1) % kHistorySize)
                                               : static_cast<uint16_t>((muwHistoryIndex + 1) % kHistorySize);
        std::memcpy(mszEditLine, maszHistory[muwHistoryIndex], kLineSize);
        muwCursor = static_cast<uint16_t>(std::strlen(mszEditLine));
        mbLineChanged = true;
        break;
    case kCharLeft:
        if (muwCursor > 0) --muwCursor;
        break;
    case kCharRight:
        if (muwCursor < length) ++muwCursor;
        break;
    case kCharDelete:
        if (muwCursor < length) std::memmove(mszEditLine + muwCursor, mszEditLine + muwCursor + 1, length - muwCursor);
        mbLineChanged = true;
        break;
    default:
        if (character >= 32 && character <= 128) {
            // A full line takes no further character.
            if (length < kLineSize - 1) {
                // Moves the tail and its closing zero one place right. The length test above
                // leaves room for that zero in the last byte.
                std::memmove(mszEditLine + muwCursor + 1, mszEditLine + muwCursor, length - muwCursor + 1);
                mszEditLine[muwCursor++] = static_cast<char>(std::toupper(character & 0xFF));
                mbLineChanged = true;
            }
        } else if (character <= 255) {
            return true;
        }
        break;
    }
    RedrawEditLine();
    return true;
}

void VLConsole::CheckForCompletion() {
    if (mbLocked) return;
    const int32_t total = marrayDebugCheats.GetSize();
    if (total == 0) return;
    // The word of the prefix that ended at the run's cursor.
    const uint16_t end = muwCompletionCursor;
    // The start is sought in the kept prefix, not in the edit line, which may already hold an
    // earlier completion.
    uint16_t start = end;
    while (start > 0 && mszCompletionPrefix[start - 1] != ' ') --start;
    const std::string word(mszCompletionPrefix + start, mszCompletionPrefix + end);
    // Starts behind the last hit and tries that hit itself last, so each entry is visited once and
    // a sole match is found again. With the index at 2 of 5 entries the order is 3, 4, 0, 1, 2.
    for (int32_t step = 1; step <= total; ++step) {
        const int32_t index = static_cast<int32_t>((mulCompletionIndex + step) % static_cast<uint32_t>(total));
        const std::string& first = marrayDebugCheats[index]->mvecWords[0];
        if (first.compare(0, word.size(), word) != 0 || first.size() < word.size()) continue;
        const std::string before(mszEditLine, mszEditLine + start);
        // The cursor stands behind the word inserted by the previous Tab, so that word falls
        // between the two parts and is replaced: AMOR gives way to AMULETS instead of being
        // lengthened.
        const std::string after(mszEditLine + muwCursor);
        const std::string line = before + first + after;
        // A completion that would not fit is not inserted.
        if (line.size() >= kLineSize) return;
        // The zero fill supplies the end of the string, as the copy below brings none.
        std::memset(mszEditLine, 0, kLineSize);
        std::memcpy(mszEditLine, line.data(), line.size());
        muwCursor = static_cast<uint16_t>(start + first.size());
        mulCompletionIndex = static_cast<uint32_t>(index);
        return;
    }
}

bool VLConsole::ExecuteCommand() {
    // Chosen before the unlock test, so the line that unlocks is still matched against the list in
    // use until then.
    const KXArray<VLCheat*>& list = GetUsedArray();
    char line[kLineSize];
    std::memcpy(line, mszEditLine, kLineSize);
    uint32_t count = 0;
    char** words = ParseCommandLine(line, count);
    // The words are already in capitals, so a digest can match only if it was made from a word in
    // capitals without spaces.
    if (mbLocked && Digest(words[0]) == mstrUnlockDigest) {
        mbLocked = false;
        if (VLGameInputTranslator::mpInstance != nullptr) VLGameInputTranslator::mpInstance->DeityCall();
        Print("Praised be His Name.");
    }
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        const VLCheat* cheat = list[i];
        // Only the words both sides have are compared. Extra typed words become arguments, as in
        // CAMPAIGN with a file name, and a shortened command still matches. The words handed to
        // the handler point into the local line and must not be kept after the call.
        const uint32_t compared = std::min<uint32_t>(count, static_cast<uint32_t>(cheat->mvecWords.size()));
        bool match = true;
        for (uint32_t w = 0; w < compared && match; ++w) match = cheat->mvecWords[w] == words[w];
        if (!match) continue;
        (this->*(cheat->mHandler))(count, words);
        break;
    }
    std::memset(mszEditLine, 0, kLineSize);
    muwCursor = 0;
    delete[] words;
    return true;
}

void VLConsole::DisplayHelp() {
    PrintEx("Orrin Vale Console Help File.");
    PrintEx("Available command in this release:");
    const KXArray<VLCheat*>& list = GetUsedArray();
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        std::string line;
        for (const std::string& word : list[i]->mvecWords) line += word + " ";
        line += list[i]->mstrHelp;
        // Also keeps the line well below the 511 characters at which Format would cut it.
        if (line.size() > kHelpLineLength) line.resize(kHelpLineLength);
        Print("%s", line.c_str());
    }
    Print("%s", "");
}

void VLConsole::DisplayConfig() {
    if (mpHardware != nullptr) {
        DisplayConfig(*mpHardware);
        return;
    }
    const KXHardware machine;
    DisplayConfig(machine);
}

void VLConsole::DisplayConfig(const KXHardware& hardware) {
    PrintEx("=> CPU Information");
    PrintEx("%s", "");
    PrintEx("Vendor String................. %s", hardware.mstrDescription.c_str());
    const char* processor = nullptr;
    switch (hardware.mulProcessorType) {
    case 1: processor = "Pentium "; break;
    case 2: processor = "Pentium MMX "; break;
    case 3: processor = "Pentium Pro "; break;
    case 4: processor = "Pentium II "; break;
    case 5: processor = "Pentium III "; break;
    case 8: processor = "K5 "; break;
    case 9: processor = "K6 "; break;
    case 10: processor = "K6-II "; break;
    case 11: processor = "K6-III "; break;
    case 12: processor = "Athlon "; break;
    case 13: processor = "6x86 "; break;
    case 15: processor = "6x86MX "; break;
    default: processor = "Unknown"; break;
    }
    PrintEx("Processor..................... %s", processor);
    if (hardware.musSpeed == 0) {
        PrintEx("Processor Speed............... Unknown");
    } else {
        int32_t speed = hardware.musSpeed;
        // Evens out a measurement that is off by one: 1999 and 2001 both show as 2000, while 1998
        // stays as it is.
        if (speed % 10 == 9) ++speed;
        else if (speed % 10 == 1) --speed;
        PrintEx("Processor Speed............... %d Mhz", speed);
    }
    PrintEx(hardware.mlMultiProcessor != 0 ? "Architecture.................. Multiprocessor"
                                           : "Architecture.................. Monoprocessor");
    const struct {
        const char* label;
        int32_t value;
    } features[] = {
        {"FPU...........................", hardware.mlFPU},
        {"Multi Media eXtension.........", hardware.mlMMX},
        {"3DNow!! Extension.............", hardware.ml3DNow},
        {"Extended 3DNow!! Extension....", hardware.ml3DNowExt},
        {"Streaming SIMD Extension......", hardware.mlSSE},
    };
    for (const auto& feature : features) PrintEx("%s%s", feature.label, feature.value != 0 ? " Detected" : " Not Detected");
    const struct {
        const char* label;
        int16_t size;
    } caches[] = {
        {"Level 1 Instruction Cache.....", hardware.msL1InstructionCache},
        {"Level 1 Data Cache............", hardware.msL1DataCache},
        {"Level 2 Cache.................", hardware.msL2Cache},
    };
    for (const auto& cache : caches) {
        // A negative size means not known; 0 is printed as a number.
        if (cache.size < 0) PrintEx("%s Unknown", cache.label);
        else PrintEx("%s %d", cache.label, cache.size);
    }
    PrintEx("%s", "");
    PrintEx("=> Memory Information");
    PrintEx("%s", "");
    // The memory figures come from static calls, so they describe the running machine even when
    // mpHardware supplied the rest. The casts match the argument to %d.
    PrintEx("Total Physical Memory........ %d MBytes", static_cast<int32_t>(KXHardware::GetAmountOfPhysicalMemory()));
    PrintEx("Free Physical Memory......... %d MBytes", static_cast<int32_t>(KXHardware::GetAmountOfFreePhysicalMemory()));
    PrintEx("Total Page Memory............ %d MBytes", static_cast<int32_t>(KXHardware::GetAmountOfPageMemory()));
    PrintEx("Free Page Memory............. %d MBytes", static_cast<int32_t>(KXHardware::GetAmountOfFreePageMemory()));
    PrintEx("%s", "");
    PrintEx("=> Display Information");
    PrintEx("%s", "");
    const int32_t depth = KXDrawManager::mpDrawManager != nullptr ? KXDrawManager::mpDrawManager->GetPixelMode() : 0;
    PrintEx("Current display bit depth ... %d bits", depth);
}
