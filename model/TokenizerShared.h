// What a tokenizer and its copies share (see CTokenizer): the bytes they looked at again, and the
// answers about the compilers' reading of the text that the readers asked for.
#pragma once
#include "Pool.h"
#include "Tokenizer.h"
#include <map>
#include <set>

struct CTokenizer::Shared
{
    int holders = 1;
    unsigned long long looked = 0;
    // The text that Init was given, and whether it holds a double quote that it never closes (-1:
    // not looked for yet).
    char* text = nullptr;
    size_t length = 0;
    int neverClosed = -1;
    // The line last looked along by PairsEnd, from the end of the key that asked (pairsFrom): the
    // places of its tokens from that key on (0 the key's, 1 its value's, ...) count by parity alone,
    // a key's and a value's. Its "{" and "}" tokens by their places, each with where it begins and
    // whether the compilers read on after it; its end and its last token's place; the last key
    // asked (by its end) and its place.
    struct Brace
    {
        const char* start;
        bool closes; // a "}"
        // A "{" (it begins a brush), or a "}" after which the compilers read on: the text's end
        // follows it, or the next entity's "{" (one whose first token begins no face), or the "{" of
        // a brush on the line whose faces they read as the pairs of an entity (chain) up to the next
        // brace of its place, when they read on there.
        bool readOn;
        bool chain;
    };
    const char* pairsFrom = nullptr;
    CBlockList<Brace> braces[2]; // a long line of damaged text may hold one every few bytes
    const char* lastEnd = nullptr;
    // By the parity of the places of the keys: where the tokens of the line begin that the compilers
    // refuse the text at, in their order. They refuse it at a token that they do not read (see
    // MapToken::CompilersRead), and at a key longer than their room for one. Pairs that run over one,
    // or a chain of them, do not read on.
    CBlockList<const char*> refused[2];
    // The first of them after p, or null.
    const char* RefusedAfter(int parity, const char* p) const
    {
        const auto it = std::upper_bound(refused[parity].begin(), refused[parity].end(), p);
        return it == refused[parity].end() ? nullptr : *it;
    }
    int lastPlace = 0;
    const char* asked = nullptr;
    int askedPlace = 0;
    // See Remembered.
    std::map<const char*, bool> remembered;
    const char* refusedAt = nullptr; // see NoteCompilersRefuse
    int refusedText = -1; // see CompilersRefuseText: unknown until asked
    std::set<const char*> quotesWrittenAfter; // see NoteQuoteWrittenAfter
    bool commentPassed = false; // see PassedACommentWithoutLf
    std::map<const char*, LeftOpenText> leftOpen; // see RememberLeftOpen
};
