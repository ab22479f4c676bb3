// -E N: the full load of a text of N empty entities "{ }" and of a map of 3N/10 lights (a world, then
// lights of a class, an origin and a brightness on lines of their own, as the editor writes them).
// An entity that keeps nothing costs its object, its place in the map's list and its pairs, and its
// load about what a real map of its size costs. The medians, and what the first load of each took
// through operator new: blocks and bytes per entity, the pools' chunks included (the first text's
// figure is what a program that has loaded no map before takes; the pools keep their blocks for the
// next load, which the second text's figure may find there). Included by bench.cpp, after
// BenchOneLine.h.
#pragma once

namespace entities {

// n empty entities, one a line.
inline std::string Empty(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "{ }\n";
    return text;
}

// A world and n lights on a grid, their brightness varied.
inline std::string Lights(int n)
{
    std::string text = "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"w.wad\"\r\n}\r\n";
    char light[160];
    for (int i = 0; i < n; ++i) {
        std::snprintf(light, sizeof light,
                      "{\r\n\"classname\" \"light\"\r\n\"origin\" \"%d %d %d\"\r\n\"light\" \"%d\"\r\n}\r\n",
                      i % 64 * 80 - 2560, i / 64 * 40 - 4000, 48 + i % 5 * 16, 150 + i % 4 * 50);
        text += light;
    }
    return text;
}

} // namespace entities

inline int BenchEntities(int n, int runs, CConsoleServices& services)
{
    std::printf("entities that keep nothing, medians of %d runs\n", runs);
    struct Text
    {
        std::string name, text;
    };
    const Text texts[] = {
        {std::to_string(n) + " empty entities", entities::Empty(n)},
        {std::to_string(n * 3 / 10) + " lights", entities::Lights(n * 3 / 10)},
    };
    bool ok = true;
    for (const Text& t : texts) {
        // The first load alone, counted: the timed loads that follow find the pools warm.
        const std::vector<char> source(t.text.begin(), t.text.end());
        std::vector<char> buffer;
        FillBuffer(buffer, source);
        size_t blocks = 0, bytes = 0;
        int count = 0;
        {
            Map map;
            services.quiet = true;
            const size_t blocksBefore = g_allocations, bytesBefore = g_allocatedBytes;
            map.ParseMapText(buffer.data(), source.size());
            blocks = g_allocations - blocksBefore;
            bytes = g_allocatedBytes - bytesBefore;
            services.quiet = false;
            count = map.GetEntities().GetCount();
        }
        CString saved;
        BOOL read = FALSE;
        int kept = 0;
        const double ms = oneline::TimeLoad(t.text, runs, services, saved, read, kept);
        const double per = count > 0 ? count : 1;
        std::printf("%-22s %8.0f KB %9.2f ms  %d entities; first load %.3f heap blocks, %.0f bytes per entity\n",
                    t.name.c_str(), t.text.size() / 1024.0, ms, count, blocks / per, bytes / per);
        ok = ok && read;
    }
    return ok ? 0 : 1;
}
