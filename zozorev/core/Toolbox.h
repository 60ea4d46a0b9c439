// The engine's static functions. Each concern lives in its own source, Toolbox_<Concern>.cpp;
// reports made here name "Toolbox" as their source.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class KXFile;
class MD5;
class KXStringTableSource;
struct KXInputKeyboardState;

class Toolbox {
public:
    Toolbox() = delete;

    // Digests and stream tags (Toolbox_Streams.cpp) ----------------------------------------------

    // The finalized digest of the text's bytes up to its terminator.
    static MD5 MD5_string(const char* text);
    // Every persistent object's serializer starts with the tag of its key. Writing stores the
    // 16 digest bytes of the key and answers the transfer's result. Reading compares them with
    // the 16 bytes read and answers 0; a mismatch or a failed read is fatal.
    static int32_t ValidateStream(KXFile& file, const char* key);

    // Chunked files (Toolbox_Chunks.cpp) ----------------------------------------------------------
    // A chunk is a four-character tag, the 32-bit size of what follows the size field, a 32-bit
    // version and the content, possibly nested chunks. Every function works on a file open for
    // reading, at the position where a chunk header begins. A wrong tag, version or size is fatal.

    // Reads a chunk header and opens the chunk. Fatal when the tag or the version is not the
    // expected one, or when the declared size does not fit in what is left of the file and of
    // the enclosing chunk.
    static void ChunkStart(KXFile& file, const std::string& tag, uint32_t version);
    // Closes the innermost open chunk. Fatal when its content was not read exactly, or when no
    // chunk is open.
    static void ChunkEnd(KXFile& file);
    // Peeks at the next header: whether its tag and version are the expected ones. False when no
    // whole header is left. The position is unchanged.
    static bool ChunkIsFine(KXFile& file, const std::string& tag, uint32_t version);
    // Peeks at the tag of the next chunk; an empty text when no whole tag is left. The position
    // is unchanged.
    static std::string GetNextChunk(KXFile& file);
    // Moves past the next chunk, header and content, and answers 0. When the header cannot be
    // read or the chunk runs past the end of the file, answers the failure's code (-7 for the
    // latter) and leaves the position unchanged.
    static int32_t SkipChunk(KXFile& file);
    // The bytes left to read in the innermost open chunk (in the file when none is open).
    // Loaders bound the counts they read by it.
    static uint32_t ChunkBytesLeft(const KXFile& file);
    // The number of chunks open.
    static uint32_t ChunkDepth();
    // Test seam: forgets every open chunk (a fatal report leaves them open).
    static void ResetChunks();

    // Strings and texts (Toolbox_Strings.cpp) -----------------------------------------------------
    // On disk, all little-endian: a narrow string is a 16-bit length and its bytes; a wide string
    // a 16-bit count and one 16-bit unit per character (the low 16 bits of each); a vector a
    // 32-bit count and its values; a script reference a flag byte, then, when set, the script
    // class name as a narrow string. A text longer than its count field can say is stored cut to
    // its length modulo 65,536. The serializers run in the file's direction and answer true, or
    // report "Serialize failed reason is ..." and answer false; reading past the end is a failure.

    // Reading keeps the text up to the first zero byte, past all the stored bytes.
    static bool SerializeString(KXFile& file, std::string& text);
    // Reading keeps the text up to the first zero unit.
    static bool SerializeWideString(KXFile& file, std::wstring& text);
    // Reading empties the vector first and keeps what was read before a failure. Reports name
    // `source`. Built for uint32_t.
    template <typename T>
    static bool SerializeArray(KXFile& file, std::vector<T>& values, const char* source);
    // Writing stores the flag as "the name is not empty". Reading answers whether the flag was
    // set (a failed read counts as not set); a set flag followed by an empty name is fatal,
    // reported from `source`.
    static bool SerializeScriptReference(KXFile& file, std::string& className, const char* source);
    // Reads a scripted element's script reference from a mission file; while scripts are on,
    // binds the element's own script object to the class and points its script interface at it,
    // whatever the bind answered. T provides `Bind(const std::string&)` (its script object's) and
    // `AttachScriptInterface()`. Fatal reports name `source`.
    template <typename T>
    static void InitializeScriptFromStream(KXFile& file, T* element, const char* source);

    // The scripts switch: the application registers the query of its option (null forgets it).
    // Without one, scripts are on.
    static void SetScriptsSwitch(bool (*isOn)());
    static bool AreScriptsOn();

    // Each byte becomes the character of the same code; a text of 63 bytes or more gives an
    // empty result.
    static std::wstring Convert(const std::string& text);
    // Each character becomes its low 8 bits.
    static std::string Convert(const std::wstring& text);
    // Without the leading and trailing blanks (U+0020 only).
    static std::wstring TrimWideString(const std::wstring& text);
    // String `id` of the menu texts' string table, or "Bad menu text ID..." when it cannot be had.
    static std::wstring GetMenuText(uint32_t id);
    // The resource manager registers itself as the source of string tables (null forgets it).
    static void SetStringTableSource(KXStringTableSource* source);
    // A source that goes away forgets itself, whoever registered after it.
    static void ForgetStringTableSource(const KXStringTableSource* source);
    // "hh:mm" of a duration; the seconds are dropped and the hours may run past 99.
    static std::wstring SecondToTime(uint32_t seconds);
    // A text that is data (a menu text), its integer conversions ("%d", "%02d", "%i", "%u", with
    // flags, a width of three digits at most and a length) filled with the values in order: the
    // text is never handed to a formatter, so a conversion without a value, or of another kind,
    // stays as it is written; "%%" is one percent sign. At most kMostFilledCharacters characters.
    static std::wstring FillNumbers(const std::wstring& text, std::initializer_list<int32_t> values);
    // A text that is data (a menu text) with each "%s" in turn given one of the words, each byte a
    // character (a control character, which a name on the disk may hold, shown as '?'); a "%s"
    // past the words stays as it is written.
    static std::wstring FillWords(const std::wstring& text, std::initializer_list<std::string> words);
    static constexpr size_t kMostFilledCharacters = 511;
    // The text after the last '/' of the path, or the path itself.
    static const char* GetBaseName(const char* path);
    // The value of the hexadecimal digits of the text, modulo 2^32; other characters are skipped.
    static int32_t HexaAsciiToInteger(const char* text);
    // The index of the lowest set bit, 0 when none is.
    static uint16_t BitToIndex(uint16_t mask);
    static uint16_t CountNumberOfBits(uint16_t mask);
    static void TurnOnMemCheck() {}
    static void TurnOffMemCheck() {}

    // Colours (Toolbox_Colors.cpp) -----------------------------------------------------------------
    // Red, green, blue, saturation and value from 0 to 1; hue in degrees from 0 to below 360, and
    // 360 for black, which has no hue. A hue outside that range with some saturation leaves the
    // outputs as they were.
    static void HSV_To_RGB(float h, float s, float v, float& r, float& g, float& b);
    static void RGB_To_HSV(float r, float g, float b, float& h, float& s, float& v);
    // There is no version record on this system: false, and nothing changed.
    static bool RetrieveVersionInfo(char* name, uint16_t& major, uint16_t& minor, uint16_t& build);

    // Waits, start screens and movies. These draw through the draw manager and read the input
    // queue, so they are defined in the input library (zozorev/input/Toolbox_Waits.cpp,
    // Toolbox_Pictures.cpp, AviToolbox.cpp); the core itself never calls them. The pictures and
    // movies need the draw manager's screen.

    // Moves pending system events into the input queue once; a quit request ends the process
    // with exit code 0.
    static void ProcessMessage();
    // When the platform reports the application active, sets `active` to 1 and returns;
    // otherwise sleeps until the next system event and processes events once.
    static void WaitAndProcessMessage();
    // Return once a key of code 1 to 254, or the left button, has been pressed (a press popped
    // during the wait; the states start cleared). No time limit: the second argument is ignored.
    static void WaitForAnyKey(uint32_t unused = 0);
    static void WaitForKey(uint16_t key, uint32_t unused = 0);
    static bool DoesWeSwitchToDesktop(KXInputKeyboardState&) { return false; }
    // Marks the application inactive for the input layer, then a fatal report (no return).
    static void FatalFileNotFound(const std::string& name);
    // Test seam: where the waits ask for the application's state (SDL_GetAppState's bits); null
    // restores SDL's.
    static void SetApplicationStateQuery(uint8_t (*query)());

    // Shows the picture file (the engine's 16-bit format) on the whole screen, cut to the screen
    // where it is larger; with `wait`, returns after a key press.
    static void DisplayPicture(const char* name, bool wait);
    // Plays the slide show "Data/Interface/" + name, each slide `seconds` at most; a key or a left
    // or right click moves on, Escape ends the show.
    static void PlaySlide(const std::string& name, uint16_t seconds);

    // Plays the movie at the path, looked for in the alternate folders when it is not there;
    // -1 when it is found nowhere, else what PlayBink answers.
    static int32_t PlayBinkFile(const std::string& path);
    // Plays the movie until its file ends, Escape or a left click: 1, or 0 after reporting a
    // movie that cannot play.
    static int32_t PlayBink(const char* name);
    // Other movie formats: nothing to do on this system.
    static int32_t OpenMultimediaStream(const char*, int32_t**) { return 1; }
    static int32_t RenderStreamToSurface(int32_t*) { return 1; }
    static void PlayAVIFile(const std::string&) {}
};

template <typename T>
void Toolbox::InitializeScriptFromStream(KXFile& file, T* element, const char* source) {
    std::string className;
    if (SerializeScriptReference(file, className, source) && AreScriptsOn()) {
        element->Bind(className);
        element->AttachScriptInterface();
    }
}

// Wide formatting where "%s" takes a wide string and "%S" a narrow one, as the game's texts are
// written. Writes the rewritten format on standard error, then formats at most `count`
// characters into `out`; answers what the platform's wide formatting answers.
int myswprintf(wchar_t* out, uint32_t count, const wchar_t* format, ...);
