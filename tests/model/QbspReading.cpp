#include "QbspReading.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// qbsp stops at its first error; the reading ends with the message it prints.
struct Refusal
{
    std::string message;
};

[[noreturn]] void Refuse(const std::string& message)
{
    throw Refusal{message};
}

std::string WithLine(const char* before, int line, const char* after = "")
{
    return before + std::to_string(line) + after;
}

// qbsp's limits: a token holds 127 bytes, a key 30, an entity list 1024 entities.
const size_t kLongestToken = 127;
const size_t kLongestKey = 30;
const size_t kMostEntities = 1024;
// The distance from a plane within which qbsp takes a point to lie on it, and the least normal
// component it takes for one.
const double kOnPlane = 0.05;
const double kEqual = 0.001;

class Reader
{
public:
    explicit Reader(const char* text) : m_p(text) {}

    // The next token; false at the text's end. A token that must stand on the line of the one
    // before (crossLine false) refuses the text where the line or the text ends first.
    bool Next(bool crossLine)
    {
        for (;;) {
            // Every byte up to the blank's, and every byte from 0x80 on (char is signed), parts tokens.
            while (static_cast<signed char>(*m_p) <= 32) {
                if (*m_p == 0) {
                    if (!crossLine)
                        Refuse(WithLine("Line ", m_line, " is incomplete"));
                    return false;
                }
                if (*m_p++ == '\n') {
                    if (!crossLine)
                        Refuse(WithLine("Line ", m_line, " is incomplete"));
                    ++m_line;
                }
            }
            if (m_p[0] != '/' || m_p[1] != '/')
                break;
            // A comment runs to its LF, which is not counted as a line.
            if (!crossLine)
                Refuse(WithLine("Line ", m_line, " is incomplete"));
            while (*m_p++ != '\n')
                if (*m_p == 0)
                    return false;
        }
        token.clear();
        if (*m_p == '"') {
            // Quoted: any byte up to the next double quote, over line ends.
            ++m_p;
            while (*m_p != '"') {
                if (*m_p == 0)
                    Refuse("EOF inside quoted token");
                token += *m_p++;
                if (token.size() > kLongestToken)
                    Refuse(WithLine("Token too large on line ", m_line));
            }
            ++m_p;
        } else {
            while (static_cast<signed char>(*m_p) > 32) {
                token += *m_p++;
                if (token.size() > kLongestToken)
                    Refuse(WithLine("Token too large on line ", m_line));
            }
        }
        return true;
    }

    std::string token; // the last token read; a failed read leaves it as it was

private:
    const char* m_p;
    int m_line = 1;
};

struct Plane
{
    float normal[3];
    float dist;
};

class Loader
{
public:
    explicit Loader(const char* text) : m_tok(text) {}

    void Load(std::vector<QbspEntity>& entities)
    {
        while (m_tok.Next(true)) {
            if (m_tok.token != "{")
                Refuse("ParseEntity: { not found");
            if (entities.size() == kMostEntities)
                Refuse("num_entities == MAX_MAP_ENTITIES");
            entities.emplace_back();
            QbspEntity& e = entities.back();
            for (;;) {
                if (!m_tok.Next(true))
                    Refuse("ParseEntity: EOF without closing brace");
                if (m_tok.token == "}")
                    break;
                if (m_tok.token == "{")
                    ReadBrush(e);
                else
                    ReadPair(e);
            }
        }
    }

private:
    void ReadPair(QbspEntity& e)
    {
        if (m_tok.token.size() > kLongestKey)
            Refuse("ParseEpar: token too long");
        std::string key = m_tok.token;
        m_tok.Next(false); // its value stands on its line
        e.pairs.emplace_back(key, m_tok.token);
    }

    void ReadBrush(QbspEntity& e)
    {
        e.brushes.emplace_back();
        QbspBrush& b = e.brushes.back();
        std::vector<Plane> planes; // of the faces kept
        for (;;) {
            if (!m_tok.Next(true) || m_tok.token == "}")
                return;
            QbspFace f;
            float points[3][3];
            for (int i = 0; i < 3; ++i) {
                if (i != 0)
                    m_tok.Next(true); // at the text's end the ")" read last is the token
                if (m_tok.token != "(")
                    Refuse("parsing brush");
                for (int j = 0; j < 3; ++j) {
                    m_tok.Next(false);
                    f.points[i][j] = std::atoi(m_tok.token.c_str());
                    points[i][j] = static_cast<float>(f.points[i][j]);
                }
                m_tok.Next(false);
                if (m_tok.token != ")")
                    Refuse("parsing brush");
            }
            m_tok.Next(false);
            f.texture = m_tok.token;
            m_tok.Next(false);
            f.shift[0] = std::atoi(m_tok.token.c_str());
            m_tok.Next(false);
            f.shift[1] = std::atoi(m_tok.token.c_str());
            m_tok.Next(false);
            f.rotate = std::atoi(m_tok.token.c_str());
            m_tok.Next(false);
            f.scale[0] = static_cast<float>(std::atof(m_tok.token.c_str()));
            m_tok.Next(false);
            f.scale[1] = static_cast<float>(std::atof(m_tok.token.c_str()));

            // Three points on the plane of a face kept before: the face is left out, the brush reads on.
            bool duplicate = false;
            for (const Plane& p : planes) {
                int i = 0;
                for (; i < 3; ++i) {
                    const float d = Dot(points[i], p.normal) - p.dist;
                    if (d < -kOnPlane || d > kOnPlane)
                        break;
                }
                if (i == 3) {
                    duplicate = true;
                    break;
                }
            }
            if (duplicate)
                continue;

            // Points on one line (as integers): no plane, and the brush ends at this face.
            float t1[3], t2[3], t3[3];
            for (int j = 0; j < 3; ++j) {
                t1[j] = points[0][j] - points[1][j];
                t2[j] = points[2][j] - points[1][j];
                t3[j] = points[1][j];
            }
            Plane plane;
            plane.normal[0] = t1[1] * t2[2] - t1[2] * t2[1];
            plane.normal[1] = t1[2] * t2[0] - t1[0] * t2[2];
            plane.normal[2] = t1[0] * t2[1] - t1[1] * t2[0];
            if (std::fabs(plane.normal[0]) <= kEqual && std::fabs(plane.normal[1]) <= kEqual &&
                std::fabs(plane.normal[2]) <= kEqual)
                return;
            double length = 0;
            for (int j = 0; j < 3; ++j) {
                const float square = plane.normal[j] * plane.normal[j];
                length += square;
            }
            length = std::sqrt(length);
            for (int j = 0; j < 3; ++j)
                plane.normal[j] = static_cast<float>(plane.normal[j] / length);
            plane.dist = Dot(t3, plane.normal);
            planes.push_back(plane);
            b.faces.push_back(f);
        }
    }

    // In single precision, term by term, as qbsp computes it.
    static float Dot(const float* a, const float* b)
    {
        const float x = a[0] * b[0];
        const float y = a[1] * b[1];
        const float z = a[2] * b[2];
        const float xy = x + y;
        return xy + z;
    }

    Reader m_tok;
};


std::string FaceText(const QbspFace& f)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) %s %d %d %d %g %g", f.points[0][0],
                  f.points[0][1], f.points[0][2], f.points[1][0], f.points[1][1], f.points[1][2], f.points[2][0],
                  f.points[2][1], f.points[2][2], Escaped(f.texture).c_str(), f.shift[0], f.shift[1], f.rotate,
                  f.scale[0], f.scale[1]);
    return buf;
}

} // namespace

std::string Escaped(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 32 || c >= 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

bool QbspFace::operator==(const QbspFace& o) const
{
    return std::memcmp(points, o.points, sizeof points) == 0 && texture == o.texture && shift[0] == o.shift[0] &&
           shift[1] == o.shift[1] && rotate == o.rotate && scale[0] == o.scale[0] && scale[1] == o.scale[1];
}

int QbspReading::BrushCount() const
{
    int n = 0;
    for (const QbspEntity& e : entities)
        n += static_cast<int>(e.brushes.size());
    return n;
}

std::string QbspReading::EntityLump() const
{
    std::string lump;
    int models = 0; // the world's brushes make the first model
    for (size_t i = 0; i < entities.size(); ++i) {
        const QbspEntity& e = entities[i];
        std::vector<std::pair<std::string, std::string>> pairs(e.pairs.rbegin(), e.pairs.rend());
        if (!e.brushes.empty()) {
            if (i > 0) {
                // A "model" pair of its own takes the number; otherwise one goes first.
                const std::string model = "*" + std::to_string(models);
                auto it = pairs.begin();
                while (it != pairs.end() && it->first != "model")
                    ++it;
                if (it != pairs.end())
                    it->second = model;
                else
                    pairs.insert(pairs.begin(), {"model", model});
            }
            ++models;
        }
        if (pairs.empty())
            continue;
        lump += "{\n";
        for (const auto& p : pairs)
            lump += "\"" + p.first + "\" \"" + p.second + "\"\n";
        lump += "}\n";
    }
    return lump;
}

QbspReading ReadAsQbsp(const std::string& text)
{
    QbspReading r;
    try {
        Loader(text.c_str()).Load(r.entities);
    } catch (const Refusal& refusal) {
        r.refused = true;
        r.error = refusal.message;
        r.entities.clear();
    }
    return r;
}

std::string QbspDifference(const QbspReading& a, const QbspReading& b)
{
    if (a.refused || b.refused) {
        if (a.refused == b.refused && a.error == b.error)
            return std::string();
        return "refused: " + (a.refused ? "\"" + a.error + "\"" : std::string("no")) + " against " +
               (b.refused ? "\"" + b.error + "\"" : std::string("no"));
    }
    if (a.entities.size() != b.entities.size())
        return std::to_string(a.entities.size()) + " entities against " + std::to_string(b.entities.size());
    for (size_t i = 0; i < a.entities.size(); ++i) {
        const QbspEntity& x = a.entities[i];
        const QbspEntity& y = b.entities[i];
        const std::string entity = "entity " + std::to_string(i) + ": ";
        if (x.pairs != y.pairs) {
            std::string say = entity + "pairs";
            for (const auto* pairs : {&x.pairs, &y.pairs}) {
                say += pairs == &x.pairs ? " {" : " against {";
                for (const auto& p : *pairs)
                    say += " \"" + Escaped(p.first) + "\" \"" + Escaped(p.second) + "\"";
                say += " }";
            }
            return say;
        }
        if (x.brushes.size() != y.brushes.size())
            return entity + std::to_string(x.brushes.size()) + " brushes against " + std::to_string(y.brushes.size());
        for (size_t j = 0; j < x.brushes.size(); ++j) {
            const std::vector<QbspFace>& f = x.brushes[j].faces;
            const std::vector<QbspFace>& g = y.brushes[j].faces;
            const std::string brush = entity + "brush " + std::to_string(j) + ": ";
            if (f.size() != g.size())
                return brush + std::to_string(f.size()) + " faces against " + std::to_string(g.size());
            for (size_t k = 0; k < f.size(); ++k)
                if (f[k] != g[k])
                    return brush + "face " + std::to_string(k) + " " + FaceText(f[k]) + " against " + FaceText(g[k]);
        }
    }
    return std::string();
}
