// -D N: the full load of damaged texts that the compilers refuse ("Line 1 is incomplete"), whose
// lines are long or end with a CR alone, beside the map given (e3m5) in the same run: a light holding
// N pairs "(x }" and a last word without its value, on one line and with a CR alone after each word;
// a light of N/8 lines of eight "(x x" each, every line ended with a CR alone, and "} junk" after
// them (one brush of that many faces that cannot be read); worlds of N/8 and N/4 five-face brushes
// without their "{", on one line, a word without its value where the world's "}" would stand. Each
// loads in about the time of a real map of its size: the reader answers a question about what follows
// once per place, and passes over what it cannot read no further than the next token it reads again.
// The medians, and each text's per byte beside the map's; with each, the bytes that the reader looked
// at again (CTokenizer::LookedAgain) per byte of the text. With -p the loads of each text are sampled
// (BenchProfile.h). Included by bench.cpp, after BenchOneLine.h.
#pragma once

namespace damaged {

// A light of n pairs "(x }" and a last word, its words parted by sep.
inline std::string Light(int n, const char* sep)
{
    std::string text;
    for (const char* word : {"{", "\"classname\"", "\"worldspawn\"", "\"wad\"", "\"w.wad\"", "}", "{", "\"classname\"",
                             "\"light\""})
        text += std::string(word) + sep;
    for (int i = 0; i < n; ++i)
        text += std::string("(x") + sep + "}" + sep;
    return text + "z" + sep;
}

// A light of n lines of eight "(x x" each, every line ended with a CR alone, and "} junk".
inline std::string FaceWords(int n)
{
    std::string text = "{\r\"classname\" \"worldspawn\"\r\"wad\" \"w.wad\"\r}\r{\r\"classname\" \"light\"\r"
                       "\"origin\" \"0 0 0\"\r";
    for (int i = 0; i < n; ++i)
        text += "(x x (x x (x x (x x (x x (x x (x x (x x\r";
    return text + "} junk\r";
}

// A world of n five-face brushes (wedges on a grid) without their "{", on one line, and a word where
// the world's "}" would stand.
inline std::string Wedges(int n)
{
    std::string text = "{ \"classname\" \"worldspawn\" \"wad\" \"w.wad\" ";
    for (int i = 0; i < n; ++i)
        text += oneline::GridBrushFaces(i, true, " ") + "} ";
    return text + "z\n";
}

} // namespace damaged

inline int BenchDamaged(int pairs, const char* mapPath, int runs, bool profile, CConsoleServices& services)
{
    std::printf("damaged texts beside the map given, medians of %d runs\n", runs);
    double reference = 0, referencePerByte = 0;
    struct Text
    {
        std::string name, text;
    };
    std::vector<Text> texts;
    if (mapPath) {
        std::vector<char> text;
        if (!ReadFile(mapPath, text)) {
            std::fprintf(stderr, "cannot read %s\n", mapPath);
            return 1;
        }
        texts.push_back({mapPath, std::string(text.begin(), text.end())});
    }
    texts.push_back({"light, " + std::to_string(pairs) + " pairs, one line", damaged::Light(pairs, " ")});
    texts.push_back({"light, " + std::to_string(pairs) + " pairs, CR alone", damaged::Light(pairs, "\r")});
    if (pairs / 8 > 0)
        texts.push_back(
            {"light, " + std::to_string(pairs / 8) + " lines of (x x, CR alone", damaged::FaceWords(pairs / 8)});
    for (const int n : {pairs / 8, pairs / 4})
        if (n > 0)
            texts.push_back({"world, " + std::to_string(n) + " brushes without {, one line", damaged::Wedges(n)});
    bool ok = true;
    for (const Text& t : texts) {
        CString saved;
        BOOL read = FALSE;
        int kept = 0;
        const unsigned long long before = CTokenizer::LookedAgain();
        const double ms = oneline::TimeLoad(t.text, runs, services, saved, read, kept);
        // The first, untimed load and the timed ones.
        const double again = static_cast<double>(CTokenizer::LookedAgain() - before) / (runs + 1) / t.text.size();
        if (reference == 0 && mapPath) {
            reference = ms;
            referencePerByte = ms / t.text.size();
        }
        std::printf("%-40s %8.0f KB %9.2f ms", t.name.c_str(), t.text.size() / 1024.0, ms);
        if (reference > 0)
            std::printf("  (%6.2f times the map's, %5.2f per byte)", ms / reference,
                        ms / t.text.size() / referencePerByte);
        std::printf("  looked at again: %.2f per byte\n", again);
        if (profile) {
            Map map;
            oneline::PrintSampledLoads("", map, std::vector<char>(t.text.begin(), t.text.end()), runs, 40, services);
        }
        ok = ok && read;
    }
    return ok ? 0 : 1;
}
