// -L N: the full load of a map written on its own lines and the same map written on one line (every
// line end a blank): a world of N cubes, and the map given, if any, with its comment lines taken out
// first (a comment runs to its line's end, and on one line would take the rest of the map). The read
// looks no further than the next token, so one long line costs about what the same text costs on
// lines of their own; the saves of both show that they read alike. Included by bench.cpp.
#pragma once

namespace oneline {

// The face lines of brush i of a world on a grid (boxes of 64 units, 80 apart), each ended with end:
// the six sides of a cube, or a wedge (the bottom, the two ends, the upright side and a slope).
inline std::string GridBrushFaces(int i, bool wedge, const char* end)
{
    const int x0 = (i % 64) * 80, y0 = (i / 64) * 80, z0 = 0;
    const int x1 = x0 + 64, y1 = y0 + 64, z1 = z0 + 64;
    // The three points of each side, in the order the compilers take for its outward normal: the
    // cube's top, bottom, x, x, y and y sides, and the wedge's slope.
    const int p[7][9] = {{x0, y0, z1, x0, y1, z1, x1, y1, z1}, {x0, y0, z0, x1, y0, z0, x1, y1, z0},
                         {x0, y1, z0, x0, y1, z1, x0, y0, z1}, {x1, y1, z0, x1, y0, z0, x1, y0, z1},
                         {x0, y0, z0, x0, y0, z1, x1, y0, z1}, {x0, y1, z0, x1, y1, z0, x1, y1, z1},
                         {x0, y1, z0, x1, y1, z0, x1, y0, z1}};
    std::string text;
    char face[160];
    for (const int side : wedge ? std::vector<int>{1, 2, 3, 4, 6} : std::vector<int>{0, 1, 2, 3, 4, 5}) {
        const int* f = p[side];
        std::snprintf(face, sizeof face, "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) wall1 0 0 0 1 1%s", f[0], f[1], f[2],
                      f[3], f[4], f[5], f[6], f[7], f[8], end);
        text += face;
    }
    return text;
}

// A world of n cubes of 64 units on a grid, each brush on lines of its own.
inline std::string Cubes(int n)
{
    std::string text = "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"w.wad\"\r\n";
    for (int i = 0; i < n; ++i)
        text += "{\r\n" + GridBrushFaces(i, false, "\r\n") + "}\r\n";
    text += "}\r\n";
    return text;
}

// The text without its comment lines (a line whose first token begins with "//").
inline std::string WithoutCommentLines(const std::vector<char>& in)
{
    std::string out;
    size_t i = 0;
    while (i < in.size()) {
        size_t end = i;
        while (end < in.size() && in[end] != '\n' && in[end] != '\r')
            ++end;
        while (end < in.size() && (in[end] == '\n' || in[end] == '\r'))
            ++end; // the line end, and any blank lines after it
        size_t first = i;
        while (first < end && (in[first] == ' ' || in[first] == '\t'))
            ++first;
        if (!(end - first >= 2 && in[first] == '/' && in[first + 1] == '/'))
            out.append(in.data() + i, end - i);
        i = end;
    }
    return out;
}

// The text with every line end made a blank.
inline std::string OnOneLine(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// A save with every run of blanks and line ends made one blank.
inline std::string Collapsed(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (!blank)
            out += c;
        else if (out.empty() || out.back() != ' ')
            out += ' ';
    }
    return out;
}

// The full load's median milliseconds, the load's save and how many brushes it kept as their text.
inline double TimeLoad(const std::string& text, int runs, CConsoleServices& services, CString& saved, BOOL& ok,
                       int& kept)
{
    const std::vector<char> source(text.begin(), text.end());
    std::vector<char> buffer;
    buffer.reserve(source.size() + 2);
    Map map;
    services.quiet = true;
    FillBuffer(buffer, source); // a first load, untimed: the pools and the heap are warm for all
    map.ParseMapText(buffer.data(), source.size());
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        FillBuffer(buffer, source);
        const double t0 = Now();
        ok = map.ParseMapText(buffer.data(), source.size());
        times.push_back(Now() - t0);
    }
    std::sort(times.begin(), times.end());
    services.quiet = false;
    saved.Empty();
    map.WriteEntities(saved);
    kept = 0;
    for (POSITION pos = map.GetEntities().GetHeadPosition(); pos;)
        kept += static_cast<Entity*>(map.GetEntities().GetNext(pos))->GetKeptBrushCount();
    return times[times.size() / 2] * 1000.0;
}

// N full loads of the text into the map, sampled (-p), and their profile printed after the name:
// the program's addresses with their counts, the top ones. The map holds the last load.
inline void PrintSampledLoads(const char* name, Map& map, const std::vector<char>& text, int runs, size_t top,
                              CConsoleServices& services)
{
    std::vector<char> buffer;
    buffer.reserve(text.size() + 2);
    services.quiet = true;
    CBenchProfile sampler;
    for (int r = 0; r < runs; ++r) {
        FillBuffer(buffer, text);
        map.ParseMapText(buffer.data(), text.size());
    }
    sampler.Stop();
    services.quiet = false;
    std::printf("%s", name);
    sampler.Print(stdout, top);
}

// Both layouts of one text: their times, their ratio, and whether the saves are the same bytes. A
// brush that cannot be built is written back as its text stands, on one line in the one-line text:
// where the map has such brushes, the saves can differ in their blanks and line ends alone.
inline bool Compare(const char* name, const std::string& text, int runs, CConsoleServices& services)
{
    CString lines, line;
    BOOL okLines = FALSE, okLine = FALSE;
    int keptLines = 0, keptLine = 0;
    const double msLines = TimeLoad(text, runs, services, lines, okLines, keptLines);
    const double msLine = TimeLoad(OnOneLine(text), runs, services, line, okLine, keptLine);
    const bool same = lines == line;
    const bool alike = same || (keptLines > 0 && keptLine == keptLines && Collapsed(lines) == Collapsed(line));
    char saves[128];
    if (same)
        std::snprintf(saves, sizeof saves, "the same");
    else if (alike)
        std::snprintf(saves, sizeof saves, "the same but for the line ends of the %d brushes kept as their text",
                      keptLines);
    else
        std::snprintf(saves, sizeof saves, "DIFFER");
    std::printf("%-26s %9.2f ms median on its lines %9.2f ms on one line  (%.2f times)  saves %s\n", name, msLines,
                msLine, msLine / msLines, saves);
    return okLines && okLine && alike;
}

} // namespace oneline

inline int BenchOneLine(int brushes, const char* mapPath, int runs, CConsoleServices& services)
{
    std::printf("one line against lines of their own, %d runs\n", runs);
    bool ok = true;
    for (const int n : {brushes / 4, brushes / 2, brushes}) {
        if (n < 1)
            continue;
        char name[64];
        std::snprintf(name, sizeof name, "%d cubes", n);
        ok = oneline::Compare(name, oneline::Cubes(n), runs, services) && ok;
    }
    if (mapPath) {
        std::vector<char> text;
        if (!ReadFile(mapPath, text)) {
            std::fprintf(stderr, "cannot read %s\n", mapPath);
            return 1;
        }
        ok = oneline::Compare("the map, no comment lines", oneline::WithoutCommentLines(text), runs, services) && ok;
    }
    return ok ? 0 : 1;
}
