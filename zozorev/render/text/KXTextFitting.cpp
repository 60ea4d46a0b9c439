#include "zozorev/render/text/KXTextFitting.h"

#include <utility>

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\n' || c == L'\r' || c == L'\t'; }

// The elements a character starting with `c` takes, given the ones after it.
size_t CharacterLength(const std::wstring& text, size_t at) {
    const wchar_t c = text[at];
    size_t length = 1;
    if (c >= 0xC2 && c <= 0xF4) {
        length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    } else if (c >= 0xD800 && c <= 0xDBFF) {
        return at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF ? 2 : 1;
    }
    if (at + length > text.size()) return 1;
    for (size_t i = 1; i < length; ++i)
        if (text[at + i] < 0x80 || text[at + i] > 0xBF) return 1;
    return length;
}

// Whether the part holds anything but separators.
bool HoldsName(const std::wstring& text, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
        if (text[i] != L'/') return true;
    return false;
}

// The largest n from `low` to `high` of which `fits` holds, given that it holds of `low` and,
// once it fails, fails of every larger n.
size_t Largest(size_t low, size_t high, const std::function<bool(size_t)>& fits) {
    while (low < high) {
        const size_t middle = low + (high - low + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

}  // namespace

namespace KXTextFitting {

Listing Listing::Of(const std::wstring& text, std::vector<std::wstring> names, size_t place) {
    size_t at = text.find(L"%s");
    for (size_t passed = 0; passed < place && at != std::wstring::npos; ++passed) at = text.find(L"%s", at + 2);
    if (at == std::wstring::npos) return {text, std::move(names), std::wstring()};
    return {text.substr(0, at), std::move(names), text.substr(at + 2)};
}

std::wstring Listing::Told(size_t told, const std::wstring& counted) const {
    std::wstring names;
    for (size_t i = 0; i < told && i < mvecNames.size(); ++i) names += (i == 0 ? L"" : L", ") + mvecNames[i];
    if (told >= mvecNames.size()) return mstrBefore + names + mstrAfter;
    std::wstring list = counted;
    size_t from = 0;
    for (const std::wstring& filling : {names, std::to_wstring(mvecNames.size() - told)}) {
        const size_t at = list.find(L"%s", from);
        if (at == std::wstring::npos) break;
        list.replace(at, 2, filling);
        from = at + filling.size();
    }
    return mstrBefore + list + mstrAfter;
}

std::vector<size_t> CharacterStarts(const std::wstring& text) {
    std::vector<size_t> starts;
    for (size_t at = 0; at < text.size(); at += CharacterLength(text, at)) starts.push_back(at);
    starts.push_back(text.size());
    return starts;
}

std::wstring ShortenPath(const std::wstring& path, uint32_t width, const Measure& measure, const std::wstring& ellipsis) {
    if (measure(path) <= width) return path;
    const auto cut = [&](size_t headEnd, size_t tailStart) { return path.substr(0, headEnd) + ellipsis + path.substr(tailStart); };
    const auto fitting = [&](size_t headEnd, size_t tailStart) { return measure(cut(headEnd, tailStart)) <= width; };
    // Whole folders dropped: each start ends after a '/', each end begins at one (the nearest the
    // path's end first), each with a name in it.
    std::vector<size_t> heads, tails;
    for (size_t at = 0; at < path.size(); ++at) {
        if (path[at] != L'/') continue;
        if (HoldsName(path, 0, at)) heads.push_back(at + 1);
        if (HoldsName(path, at, path.size())) tails.insert(tails.begin(), at);
    }
    // Step n keeps n / 2 more folders of the start and (n + 1) / 2 more of the end; a step is
    // there while something is still dropped between them.
    const auto there = [&](size_t step) {
        const size_t head = step / 2, tail = (step + 1) / 2;
        return head < heads.size() && tail < tails.size() && heads[head] < tails[tail];
    };
    if (there(0) && fitting(heads[0], tails[0])) {
        size_t last = 0;
        while (there(last + 1)) ++last;
        const size_t step = Largest(0, last, [&](size_t n) { return fitting(heads[n / 2], tails[(n + 1) / 2]); });
        return cut(heads[step / 2], tails[(step + 1) / 2]);
    }
    // Characters dropped from the middle: n kept, the end's half first.
    const std::vector<size_t> starts = CharacterStarts(path);
    const size_t count = starts.size() - 1;
    const auto kept = [&](size_t n) { return std::make_pair(starts[n / 2], starts[count - (n + 1) / 2]); };
    if (count == 0 || !fitting(kept(0).first, kept(0).second)) return ellipsis;
    const size_t n = Largest(0, count - 1, [&](size_t k) { return fitting(kept(k).first, kept(k).second); });
    return cut(kept(n).first, kept(n).second);
}

std::wstring FitWords(const std::wstring& text, const Fits& fits, uint32_t narrowest, const Measure& measure,
                      const std::wstring& ellipsis) {
    if (fits(text)) return text;
    struct Word {
        size_t mAt, mLength;
        uint32_t mulWidth;
    };
    std::vector<Word> words;
    uint32_t widest = 0;
    for (size_t at = 0; at < text.size();) {
        if (IsBlank(text[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        const uint32_t width = measure(text.substr(at, end - at));
        if (width > narrowest) words.push_back({at, end - at, width});
        if (width > widest) widest = width;
        at = end;
    }
    if (words.empty()) return text;
    const auto capped = [&](uint32_t cap) {
        std::wstring fitted;
        size_t from = 0;
        for (const Word& word : words) {
            fitted.append(text, from, word.mAt - from);
            const std::wstring whole = text.substr(word.mAt, word.mLength);
            fitted += word.mulWidth > cap ? ShortenPath(whole, cap, measure, ellipsis) : whole;
            from = word.mAt + word.mLength;
        }
        return fitted.append(text, from, std::wstring::npos);
    };
    if (!fits(capped(narrowest))) return capped(narrowest);
    const size_t cap = Largest(narrowest, widest - 1, [&](size_t n) { return fits(capped(static_cast<uint32_t>(n))); });
    return capped(static_cast<uint32_t>(cap));
}

std::wstring FitList(const Listing& listing, const Fits& fits, const std::wstring& counted, const Measure& measure,
                     const std::wstring& ellipsis) {
    const size_t count = listing.mvecNames.size();
    if (count == 0 || fits(listing.Whole())) return listing.Whole();
    if (count > 1 && fits(listing.Told(1, counted)))
        return listing.Told(Largest(1, count - 1, [&](size_t told) { return fits(listing.Told(told, counted)); }), counted);
    // Not even the first name fits (a name as long as the disk allows, of many words): it is
    // shortened in its middle, as little as the text needs; to its ellipsis, the text is left to
    // the words' fitting.
    Listing first = listing;
    const std::wstring& name = listing.mvecNames.front();
    const auto shortened = [&](size_t width) {
        first.mvecNames.front() = ShortenPath(name, static_cast<uint32_t>(width), measure, ellipsis);
        return first.Told(1, counted);
    };
    const uint32_t width = measure(name);
    if (width == 0 || !fits(shortened(0))) return listing.Told(1, counted);
    return shortened(Largest(0, width - 1, [&](size_t narrower) { return fits(shortened(narrower)); }));
}

}  // namespace KXTextFitting
