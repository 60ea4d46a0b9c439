// Cuts a text into tokens at separator characters. Tokens are always one more than separators:
// separator i stands between token i and token i + 1, and tokens may be empty (two separators in
// a row, or one at either end).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

template <typename T>
class KXTextSpliter {
public:
    using String = std::basic_string<T>;

    // A token as a part of the text it was cut from.
    struct Span {
        size_t mFirst = 0;
        size_t mLength = 0;
    };

    KXTextSpliter(const String& text, const String& separatorCharacters) { Split(text, separatorCharacters); }
    virtual ~KXTextSpliter() = default;

    // Copies the tokens and separators of the text.
    void Split(const String& text, const String& separatorCharacters) {
        mTokens.clear();
        mSeparators.clear();
        ForEach(text, separatorCharacters, [&](size_t first, size_t length, const T* separator) {
            mTokens.emplace_back(text, first, length);
            if (separator != nullptr) mSeparators.emplace_back(1, *separator);
        });
    }

    // The same cut without copying words: the tokens as spans of the text and the separators as
    // characters, both vectors refilled in place (their storage is kept from call to call).
    static void Split(const String& text, const String& separatorCharacters, std::vector<Span>& tokens,
                      String& separators) {
        tokens.clear();
        separators.clear();
        ForEach(text, separatorCharacters, [&](size_t first, size_t length, const T* separator) {
            tokens.push_back(Span{first, length});
            if (separator != nullptr) separators.push_back(*separator);
        });
    }

    const std::vector<String>& GetTokens() const { return mTokens; }
    std::vector<String>* GetTokensPtr() { return &mTokens; }
    std::vector<String>* GetSeparatorsPtr() { return &mSeparators; }

private:
    // Calls sink(first, length, separator) for each token in order, with the separator that
    // follows it (null after the last token).
    template <typename Sink>
    static void ForEach(const String& text, const String& separatorCharacters, Sink&& sink) {
        size_t first = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (separatorCharacters.find(text[i]) == String::npos) continue;
            sink(first, i - first, &text[i]);
            first = i + 1;
        }
        sink(first, text.size() - first, nullptr);
    }

    std::vector<String> mTokens;
    std::vector<String> mSeparators;  // one character each
};
