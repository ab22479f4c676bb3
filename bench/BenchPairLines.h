// -P N: the full load of a small map whose light holds N pairs on one line, their keys beginning
// with "{", "(", "}" or a letter ("{x0 v {x1 v ..."): a line of pairs costs about what the same
// pairs on lines of their own cost, whatever their keys begin with. Included by bench.cpp.
#pragma once

inline int BenchPairLines(int pairs, int runs, CConsoleServices& services)
{
    const std::string world = "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"w.wad\"\r\n}\r\n";
    // The light's pairs, with keys that begin with the given text, on one line or a line each.
    auto light = [&](const char* keyStart, bool oneLine) {
        std::string text = world + "{\r\n\"classname\" \"light\"\r\n";
        for (int i = 0; i < pairs; ++i) {
            text += keyStart + std::to_string(i) + " v";
            text += oneLine && i + 1 < pairs ? " " : "\r\n";
        }
        text += "}\r\n";
        return std::vector<char>(text.begin(), text.end());
    };
    std::printf("a light of %d pairs, %d runs\n", pairs, runs);
    std::vector<char> buffer;
    for (const char* keyStart : {"x", "{x", "(x", "}x"}) {
        for (const bool oneLine : {false, true}) {
            const std::vector<char> text = light(keyStart, oneLine);
            Map map;
            BOOL ok = TRUE;
            services.quiet = true;
            const double t0 = Now();
            for (int r = 0; r < runs; ++r) {
                FillBuffer(buffer, text);
                ok = map.ParseMapText(buffer.data(), text.size()) && ok;
            }
            const double seconds = Now() - t0;
            services.quiet = false;
            int read = 0;
            if (map.GetEntities().GetCount() == 2)
                read = static_cast<Entity*>(map.GetEntities().GetTail())->GetKeyValues().GetCount() - 1;
            char name[64];
            std::snprintf(name, sizeof name, "keys %s..., %s", keyStart, oneLine ? "one line" : "a line each");
            PrintPhase(name, seconds, runs, text.size());
            if (!ok || read != pairs) {
                std::fprintf(stderr, "%s: read %d pairs of %d\n", name, read, pairs);
                return 1;
            }
        }
    }
    return 0;
}
