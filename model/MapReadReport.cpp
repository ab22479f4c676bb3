// The read errors of one read of map text, told once per kind.
#include "MapText.h"
#include "Reporter.h"


// Joins the listed line numbers with commas, then adds how many were left out when total is larger
// than the list. For example, lines {3, 8} with total 5 give "3, 8 and 3 more", and total 2 gives
// "3, 8".
CString FirstLines(const std::vector<int>& lines, int total)
{
    CString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        CString n;
        // The first number gets no leading comma.
        n.Format(i ? ", %d" : "%d", lines[i]);
        text += n;
    }
    // A total no larger than the list adds nothing. The cast keeps the comparison signed.
    if (total > static_cast<int>(lines.size())) {
        CString more;
        more.Format(" and %d more", total - static_cast<int>(lines.size()));
        text += more;
    }
    return text;
}

// Shows only the first line of a kept text, cut to 60 characters, with "..." marking that it was
// cut or that more lines follow. A single 70-character line shows its first 60 and "...". A
// 10-character first line of two lines shows those 10 and "...".
CString ShownKeptText(const CString& text)
{
    const int shown = 60;
    // lineEnd is the first CR or LF, or -1 when the text has neither.
    const int lineEnd = text.FindOneOf("\r\n");
    // The 60-character limit is measured on the text after PrintableText, and only the part before
    // the first line end is passed to it.
    const CString first = PrintableText(lineEnd < 0 ? text : text.Left(lineEnd));
    if (first.GetLength() > shown)
        return first.Left(shown) + "...";
    return lineEnd < 0 ? first : first + "...";
}

// Every line in notRead is noted as not read and every line in partFaces as a face error. Both go
// through Note, so they join the open report if there is one, or are told at once if not.
void BrushReadNotes::Tell() const
{
    for (int line : notRead)
        CMapReadReport::Note(READ_NOT_READ, line);
    for (int line : partFaces)
        CMapReadReport::Note(READ_FACE_ERROR, line);
}

// m_name is the name shown in every box this report tells.
CMapReadReport::CMapReadReport(LPCSTR name) : m_name(name) {}

// What was gathered is told only when Close returns true.
CMapReadReport::~CMapReadReport()
{
    if (Close())
        ReportNow();
}

// Gives the open report's name, or a fallback when none is open, so a box told at once still names
// what was read.
CString CMapReadReport::CurrentName()
{
    const CMapReadReport* open = Open();
    return open ? open->m_name : CString("the map text");
}

void CMapReadReport::Kind::Add(int line, LPCSTR what)
{
    // The post-increment makes only the first call set first.
    if (texts++ == 0)
        first = what ? what : "";
    if (named.size() < READ_LINES_LISTED)
        named.emplace_back(line, what ? what : "");
    lines.insert(line);
}

// Takes the first READ_LINES_LISTED entries of lines in that container's own order. FirstLines
// later adds how many more there are.
std::vector<int> CMapReadReport::Kind::FirstLines() const
{
    std::vector<int> first;
    for (auto it = lines.begin(); it != lines.end() && first.size() < READ_LINES_LISTED; ++it)
        first.push_back(*it);
    return first;
}

// With a report open, the note is added to its kind and told when the report is. With none open,
// it is told at once as a kind holding just this note.
void CMapReadReport::Note(MapReadKind kind, int line, LPCSTR what, bool mended)
{
    CMapReadReport* open = Open();
    // Once m_keptTold is set, kept-pair notes are dropped for this report.
    if (open && open->m_keptTold && kind == READ_KEPT_PAIR)
        return;
    if (!open) {
        Kind one;
        one.Add(line, what);
        one.mended = mended;
        Tell(kind, one, CurrentName(), CString());
        return;
    }
    open->m_kinds[kind].Add(line, what);
    // mended is OR-ed so that a later unmended note cannot clear it.
    open->m_kinds[kind].mended = open->m_kinds[kind].mended || mended;
}

// Works like Note for an invalid token, and also counts how much was passed over for each extent.
// Tell compares those counts with texts to choose its wording.
void CMapReadReport::NotePassedOver(int line, LPCSTR token, PassedOver extent)
{
    CMapReadReport* open = Open();
    if (!open) {
        Kind one;
        one.Add(line, token);
        ++one.passedOver[extent];
        Tell(READ_INVALID_TOKEN, one, CurrentName(), CString());
        return;
    }
    Kind& k = open->m_kinds[READ_INVALID_TOKEN];
    k.Add(line, token);
    ++k.passedOver[extent];
}

// Without a report the text is shown at once, followed by the name.
void CMapReadReport::NoteEndsInside(LPCSTR block, int line)
{
    CString text;
    text.Format("The text ends inside the %s that starts on line %d: what was read of it is kept, and "
                "written back closed.",
                block, line);
    CMapReadReport* open = Open();
    if (!open) {
        Report().Box(MB_OK, "%s\n(%s)", static_cast<LPCSTR>(text), static_cast<LPCSTR>(CurrentName()));
        return;
    }
    // Only the first ends-inside text is kept per report; later ones are dropped.
    if (open->m_endsInside.IsEmpty())
        open->m_endsInside = text;
}

// An equal text merges into the existing entry, raising its count and listing up to
// READ_LINES_LISTED lines. m_messages keeps the order in which texts were first seen and is
// searched from the start each time.
void CMapReadReport::NoteMessage(const CString& text, int line)
{
    CMapReadReport* open = Open();
    if (!open) {
        Report().Box(MB_OK, "%s", static_cast<LPCSTR>(text));
        return;
    }
    for (auto& m : open->m_messages)
        if (m.first == text) {
            // count keeps growing past the listed lines, so FirstLines can add "and N more".
            if (m.second.lines.size() < READ_LINES_LISTED)
                m.second.lines.push_back(line);
            ++m.second.count;
            return;
        }
    Entities k;
    k.count = 1;
    k.lines.push_back(line);
    open->m_messages.emplace_back(text, k);
}

// Clears the kinds, the ends-inside text and the messages. m_keptTold and m_name are left as they
// are.
void CMapReadReport::Forget()
{
    for (Kind& k : m_kinds)
        k = Kind();
    m_endsInside.Empty();
    m_messages.clear();
}

// Messages are told first, in the order they were first seen. Then each kind with notes is told in
// kind order.
void CMapReadReport::ReportNow()
{
    for (const auto& m : m_messages) {
        const Entities& k = m.second;
        CString where;
        // With one entity the line is named directly. With 5 entities and 3 listed lines, the box
        // reads "5 entities, on lines a, b, c and 2 more".
        if (k.count == 1)
            where.Format("(%s, the entity on line %s)", static_cast<LPCSTR>(m_name),
                         static_cast<LPCSTR>(FirstLines(k.lines, k.count)));
        else
            where.Format("(%s, %d entities, on lines %s)", static_cast<LPCSTR>(m_name), k.count,
                         static_cast<LPCSTR>(FirstLines(k.lines, k.count)));
        Report().Box(MB_OK, "%s\n%s", static_cast<LPCSTR>(m.first), static_cast<LPCSTR>(where));
    }
    for (int i = 0; i < READ_KIND_COUNT; ++i) {
        // READ_NOT_READ is told even with no notes when an ends-inside text is waiting, so that
        // text still gets shown.
        if (m_kinds[i].texts || (i == READ_NOT_READ && !m_endsInside.IsEmpty()))
            Tell(static_cast<MapReadKind>(i), m_kinds[i], m_name, i == READ_NOT_READ ? m_endsInside : CString());
    }
    // Forgetting after telling means a later ReportNow, such as the destructor's, does not show
    // the same things again.
    Forget();
}

// Builds one box from a gathered Kind. count comes from k.Count(), and lines lists its first lines
// with how many more. Some heads count texts (notes) while the line list and plural follow count.
void CMapReadReport::Tell(MapReadKind kind, const Kind& k, const CString& name, const CString& endsInside)
{
    const int count = k.Count();
    const CString lines = FirstLines(k.FirstLines(), count);
    const char* plural = count == 1 ? "line" : "lines";
    switch (kind) {
    case READ_INVALID_TOKEN:
    // Faces outside a brush share the invalid-token head and place line and differ only in the
    // closing text.
    case READ_FACES_OUTSIDE_BRUSH: {
        CString first = PrintableText(k.first);
        CString head;
        if (k.texts == 1)
            head.Format("Invalid token '%s' parsing entity.", static_cast<LPCSTR>(first));
        else
            head.Format("Invalid token '%s' parsing entity, and %d more.", static_cast<LPCSTR>(first), k.texts - 1);
        // What was passed over with the stray tokens: their lines, the words alone, or the text from
        // each up to an entity on its line or to the line's end (a map written on one line).
        const char* what;
        // The whole-line and word-alone wordings are used only when every note has that extent.
        // With texts 3, where two are whole lines and one is a word alone, neither count equals 3,
        // so the up-to-entity wording is used.
        if (kind != READ_INVALID_TOKEN)
            what = k.texts == 1 ? "Face lines that stand outside a brush are read as a brush of their own, which is "
                                  "written with its braces when the map is saved."
                                : "Face lines that stand outside a brush are read as brushes of their own, each "
                                  "written with its braces when the map is saved.";
        else if (k.passedOver[CMapReadReport::WHOLE_LINE] == k.texts)
            what = count == 1 ? "The line stands outside every entity: it was passed over, and is not written when the "
                                "map is saved."
                              : "The lines stand outside every entity: they were passed over, and are not written "
                                "when the map is saved.";
        else if (k.passedOver[CMapReadReport::WORD_ALONE] == k.texts)
            what = k.texts == 1 ? "The word stands outside every entity: it was passed over, and is not written when "
                                  "the map is saved."
                                : "The words stand outside every entity: they were passed over, and are not written "
                                  "when the map is saved.";
        else
            what = k.texts == 1 ? "The text from that word up to the next entity on its line, or to the line's end, "
                                  "stands outside every entity: it was passed over, and is not written when the map is "
                                  "saved."
                                : "The text from each such word up to the next entity on its line, or to the line's "
                                  "end, stands outside every entity: it was passed over, and is not written when the "
                                  "map is saved.";
        // The box holds the head, then the name with the line list in parentheses, then the
        // closing text after a blank line.
        Report().Box(MB_OK, "%s\n(%s, %s %s)\n\n%s", static_cast<LPCSTR>(head), static_cast<LPCSTR>(name), plural,
                     static_cast<LPCSTR>(lines), what);
        break;
    }
    case READ_FACES_AS_PAIRS:
        // Where the compilers read face lines as pairs (they build the text so), what they take in.
        if (k.texts == 1)
            Report().Box(MB_OK,
                         "1 brush of %s is read as keys and values, as the map compilers read it (%s %s): its \"{\" "
                         "is lost, or has its first face's \"(\" stuck to it, or a face before them whose points lie "
                         "on one line ended it, and its faces stand on one line with what comes before them (a map "
                         "written on one line, or whose lines end with a CR alone).\n"
                         "The keys and values are written back when the map is saved; put its \"{\" back before its "
                         "first face (or part it from the \"(\") to read it as a brush.",
                         static_cast<LPCSTR>(name), plural, static_cast<LPCSTR>(lines));
        else
            Report().Box(MB_OK,
                         "%d brushes of %s are read as keys and values, as the map compilers read them (%s %s): a "
                         "brush's \"{\" is lost, or has its first face's \"(\" stuck to it, or a face before them "
                         "whose points lie on one line ended it, where the faces stand "
                         "on one line with what comes before them (a map written on one line, or whose lines end "
                         "with a CR alone); where its \"}\" ends the entity that holds it, the brushes after it on "
                         "the line are read as entities of keys and values.\nThe keys and values are written back "
                         "when the map is saved; put each lost \"{\" back before its brush's first face (or part it "
                         "from the \"(\") to read them as brushes.",
                         k.texts, static_cast<LPCSTR>(name), plural, static_cast<LPCSTR>(lines));
        break;
    case READ_FACE_ERROR: {
        CString head = "Error reading in a brush's face.";
        // With one face the plain head stays. With more, the head gives the number of faces noted.
        if (k.texts > 1)
            head.Format("Error reading in a brush's face, %d faces.", k.texts);
        Report().Box(MB_OK, "%s\n(%s, %s %s)\n\nWhat could be read of each face is kept; scales not read are 0.",
                     static_cast<LPCSTR>(head), static_cast<LPCSTR>(name), plural, static_cast<LPCSTR>(lines));
        break;
    }
    case READ_NOT_READ:
        // With no lines counted, this kind was reached only for the ends-inside text, which is
        // shown alone with the name.
        if (count == 0) {
            Report().Box(MB_OK, "%s\n(%s)", static_cast<LPCSTR>(endsInside), static_cast<LPCSTR>(name));
            break;
        }
        // An ends-inside text, when present, follows the list after a blank line.
        Report().Box(MB_OK,
                     "%d %s of %s %s not read (%s %s): text after the five numbers of a face, or a line inside a "
                     "brush that is not a face, or a quoted string that runs over a line end or holds a NUL byte, "
                     "or a double quote that closes one of a damaged face line, or a \"(\" stuck to a brace that "
                     "no face follows."
                     "\nWhat was not read is not written when the map is "
                     "saved; line breaks inside quotes are written as blanks.%s%s",
                     count, plural, static_cast<LPCSTR>(name), count == 1 ? "was" : "were", plural,
                     static_cast<LPCSTR>(lines), endsInside.IsEmpty() ? "" : "\n\n", static_cast<LPCSTR>(endsInside));
        break;
    case READ_KEPT_PAIR: {
        // What is kept, each with its line: a pair read before it on its line is not.
        CString kept;
        // named holds at most READ_LINES_LISTED pairs, each shown through ShownKeptText. Notes
        // past that are counted in "and N more".
        for (const auto& n : k.named) {
            CString one;
            one.Format("\nline %d: %s", n.first, static_cast<LPCSTR>(ShownKeptText(n.second)));
            kept += one;
        }
        if (k.texts > static_cast<int>(k.named.size())) {
            CString more;
            more.Format("\nand %d more", k.texts - static_cast<int>(k.named.size()));
            kept += more;
        }
        Report().Box(MB_OK,
                     "%d %s of %s %s a key and value that cannot be written as a pair (%s %s): a double quote "
                     "inside a word, a line break inside quotes, a key that is a parenthesis without quotes, or a "
                     "key without its value on its line.\n"
                     "What is kept as read is written back %s when the map is saved, but is not shown and "
                     "cannot be edited; a pair read before it on its line is shown as any other.\n\n"
                     "Kept as read:%s",
                     count, plural, static_cast<LPCSTR>(name), count == 1 ? "holds" : "hold", plural,
                     static_cast<LPCSTR>(lines),
                     k.mended ? "(with a double quote that the file never closes closed where its line ends)"
                              : "unchanged",
                     static_cast<LPCSTR>(kept));
        break;
    }
    case READ_NO_CLOSING_BRACE: {
        CString head;
        // With texts at 1 there was one Add, so lines holds exactly one line.
        if (k.texts == 1)
            head.Format("In %s, the entity at line %d has no closing brace: it", static_cast<LPCSTR>(name),
                        *k.lines.begin());
        else
            head.Format("In %s, %d entities have no closing brace (lines %s): each", static_cast<LPCSTR>(name), k.texts,
                        static_cast<LPCSTR>(lines));
        Report().Box(MB_OK,
                     "%s ends where the next entity begins, and is written back closed when the map is saved.",
                     static_cast<LPCSTR>(head));
        break;
    }
    case READ_BRUSH_SKIPPED:
    case READ_NO_CLASSNAME:
        // One alone is told in its own box, as the read of it alone tells it.
        if (k.texts == 1)
            Report().Box(MB_OK, "%s", static_cast<LPCSTR>(k.first));
        else
            Report().Box(MB_OK,
                         kind == READ_BRUSH_SKIPPED ? "%d brushes of %s cannot be built (%s %s).\n\nThey were skipped."
                                                    : "%d entities of %s have no classname (%s %s).\n\nThey were "
                                                      "skipped.",
                         k.texts, static_cast<LPCSTR>(name), plural, static_cast<LPCSTR>(lines));
        break;
    // Any other kind shows nothing.
    default:
        break;
    }
}
