/*
 * Turns glyph drawings written as text into bit-mask cells, finds characters among them, and
 * measures and draws lines of text. The table is built once, on the first lookup: parse reads a
 * drawing, trimColumns packs it against the left edge, and compose lays a mark over a finished
 * base letter. The public functions of PixelFont that take characters all go through this table,
 * so a character is measured with the same width it is drawn with, known or not. They take code
 * points, which fromUtf8 makes from UTF-8 bytes.
 */
#include "tools/common/PixelFont.h"

#include <algorithm>
#include <unordered_map>

namespace restools {

namespace {

// Glyph drawings: rows separated by '/', '#' a lit pixel, from the cap height down. Rows 0 to 6
// stand on the baseline, rows 7 and 8 hang below it. Columns are trimmed, so the font is
// proportional.
struct GlyphSource {
    // The key in the glyph table. If a code were listed twice, the later drawing would replace the
    // earlier one.
    char32_t code;
    // Leading slashes skip rows. The full stop, "//////#", lights drawing row 6, which parse
    // places in cell row 8, the last one above the baseline. Trailing dots and rows may be left
    // out, since pixels start unlit.
    const char* rows;
};

// A drawing has room for 9 rows, because parse starts it at cell row 2 of 11, and for 8 columns,
// the bits of one row mask. Pixels outside that area are dropped without an error.
constexpr GlyphSource kGlyphs[] = {
    {U'!', "#/#/#/#/#//#"},
    {U'"', "#.#/#.#"},
    {U'#', ".#.#./.#.#./#####/.#.#./#####/.#.#./.#.#."},
    {U'$', "..#../.####/#.#../.###./..#.#/####./..#.."},
    {U'%', "##.../##..#/...#./..#../.#.../#..##/...##"},
    {U'&', ".##../#..#./#.#../.#.../#.#.#/#..#./.##.#"},
    {U'\'', "#/#"},
    {U'(', "..#/.#./#../#../#../.#./..#"},
    {U')', "#../.#./..#/..#/..#/.#./#.."},
    {U'*', "/..#../#.#.#/.###./#.#.#/..#.."},
    {U'+', "/..#../..#../#####/..#../..#.."},
    {U',', "/////.#/.#/#."},
    {U'-', "///####"},
    {U'.', "//////#"},
    {U'/', "....#/....#/...#./..#../.#.../#..../#...."},
    {U'0', ".###./#...#/#..##/#.#.#/##..#/#...#/.###."},
    {U'1', "..#../.##../..#../..#../..#../..#../.###."},
    {U'2', ".###./#...#/....#/...#./..#../.#.../#####"},
    {U'3', "#####/...#./..#../...#./....#/#...#/.###."},
    {U'4', "...#./..##./.#.#./#..#./#####/...#./...#."},
    {U'5', "#####/#..../####./....#/....#/#...#/.###."},
    {U'6', "..##./.#.../#..../####./#...#/#...#/.###."},
    {U'7', "#####/....#/...#./..#../.#.../.#.../.#..."},
    {U'8', ".###./#...#/#...#/.###./#...#/#...#/.###."},
    {U'9', ".###./#...#/#...#/.####/....#/...#./.##.."},
    {U':', "//#///#"},
    {U';', "//.#///.#/.#/#."},
    {U'<', "...#/..#./.#../#.../.#../..#./...#"},
    {U'=', "//#####//#####"},
    {U'>', "#.../.#../..#./...#/..#./.#../#..."},
    {U'?', ".###./#...#/....#/...#./..#..//..#.."},
    {U'@', ".###./#...#/#.###/#.#.#/#.###/#..../.###."},
    {U'A', ".###./#...#/#...#/#####/#...#/#...#/#...#"},
    {U'B', "####./#...#/#...#/####./#...#/#...#/####."},
    {U'C', ".###./#...#/#..../#..../#..../#...#/.###."},
    {U'D', "###../#..#./#...#/#...#/#...#/#..#./###.."},
    {U'E', "#####/#..../#..../####./#..../#..../#####"},
    {U'F', "#####/#..../#..../####./#..../#..../#...."},
    {U'G', ".###./#...#/#..../#.###/#...#/#...#/.####"},
    {U'H', "#...#/#...#/#...#/#####/#...#/#...#/#...#"},
    {U'I', "###/.#./.#./.#./.#./.#./###"},
    {U'J', "..###/...#./...#./...#./...#./#..#./.##.."},
    {U'K', "#...#/#..#./#.#../##.../#.#../#..#./#...#"},
    {U'L', "#..../#..../#..../#..../#..../#..../#####"},
    {U'M', "#...#/##.##/#.#.#/#.#.#/#...#/#...#/#...#"},
    {U'N', "#...#/#...#/##..#/#.#.#/#..##/#...#/#...#"},
    {U'O', ".###./#...#/#...#/#...#/#...#/#...#/.###."},
    {U'P', "####./#...#/#...#/####./#..../#..../#...."},
    {U'Q', ".###./#...#/#...#/#...#/#.#.#/#..#./.##.#"},
    {U'R', "####./#...#/#...#/####./#.#../#..#./#...#"},
    {U'S', ".####/#..../#..../.###./....#/....#/####."},
    {U'T', "#####/..#../..#../..#../..#../..#../..#.."},
    {U'U', "#...#/#...#/#...#/#...#/#...#/#...#/.###."},
    {U'V', "#...#/#...#/#...#/#...#/#...#/.#.#./..#.."},
    {U'W', "#...#/#...#/#...#/#.#.#/#.#.#/#.#.#/.#.#."},
    {U'X', "#...#/#...#/.#.#./..#../.#.#./#...#/#...#"},
    {U'Y', "#...#/#...#/.#.#./..#../..#../..#../..#.."},
    {U'Z', "#####/....#/...#./..#../.#.../#..../#####"},
    {U'[', "###/#../#../#../#../#../###"},
    {U'\\', "#..../#..../.#.../..#../...#./....#/....#"},
    {U']', "###/..#/..#/..#/..#/..#/###"},
    {U'^', "..#../.#.#./#...#"},
    {U'_', "//////#####"},
    {U'`', "#./.#"},
    {U'a', "//.###./....#/.####/#...#/.####"},
    {U'b', "#..../#..../#.##./##..#/#...#/#...#/####."},
    {U'c', "//.###./#..../#..../#...#/.###."},
    {U'd', "....#/....#/.##.#/#..##/#...#/#...#/.####"},
    {U'e', "//.###./#...#/#####/#..../.###."},
    {U'f', "..##./.#..#/.#.../###../.#.../.#.../.#..."},
    {U'g', "//.####/#...#/#...#/#..##/.##.#/....#/.###."},
    {U'h', "#..../#..../#.##./##..#/#...#/#...#/#...#"},
    {U'i', ".#.//##./.#./.#./.#./###"},
    {U'j', "...#//..##/...#/...#/...#/...#/#..#/.##."},
    {U'k', "#.../#.../#..#/#.#./##../#.#./#..#"},
    {U'l', "##./.#./.#./.#./.#./.#./###"},
    {U'm', "//##.#./#.#.#/#.#.#/#...#/#...#"},
    {U'n', "//#.##./##..#/#...#/#...#/#...#"},
    {U'o', "//.###./#...#/#...#/#...#/.###."},
    {U'p', "//####./#...#/#...#/#...#/####./#..../#...."},
    {U'q', "//.####/#...#/#...#/#...#/.####/....#/....#"},
    {U'r', "//#.##./##..#/#..../#..../#...."},
    {U's', "//.####/#..../.###./....#/####."},
    {U't', ".#.../.#.../###../.#.../.#.../.#..#/..##."},
    {U'u', "//#...#/#...#/#...#/#..##/.##.#"},
    {U'v', "//#...#/#...#/#...#/.#.#./..#.."},
    {U'w', "//#...#/#...#/#.#.#/#.#.#/.#.#."},
    {U'x', "//#...#/.#.#./..#../.#.#./#...#"},
    {U'y', "//#...#/#...#/#...#/#..##/.##.#/....#/.###."},
    {U'z', "//#####/...#./..#../.#.../#####"},
    {U'{', "..#/.#./.#./#../.#./.#./..#"},
    {U'|', "#/#/#/#/#/#/#"},
    {U'}', "#../.#./.#./..#/.#./.#./#.."},
    {U'~', "//.#.../#.#.#/...#."},
    // Latin letters and signs of the European languages.
    {U'\u0131', "//##./.#./.#./.#./###"},  // dotless i, the base of accented i
    {U'\u00A1', "#//#/#/#/#/#"},
    {U'\u00BF', "..#..//..#../.#.../#..../#...#/.###."},
    {U'\u00AB', "/..#.#/.#.#./#.#../.#.#./..#.#"},
    {U'\u00BB', "/#.#../.#.#./..#.#/.#.#./#.#.."},
    {U'\u00B0', ".#./#.#/.#."},
    {U'\u00B7', "///#"},
    {U'\u00C6', ".####/#.#../#.#../#####/#.#../#.#../#.###"},
    {U'\u00E6', "//##.#./..#.#/.####/#.#../.#.##"},
    {U'\u00D0', "###../#..#./#...#/###.#/#...#/#..#./###.."},
    {U'\u00F0', ".#.#./..#../.#.#./....#/.####/#...#/.###."},
    {U'\u00D7', "/#...#/.#.#./..#../.#.#./#...#"},
    {U'\u00F7', "/..#..//#####//..#.."},
    {U'\u00D8', ".###./#..##/#.#.#/#.#.#/#.#.#/##..#/.###."},
    {U'\u00F8', "//.###./#..##/#.#.#/##..#/.###."},
    {U'\u00DE', "#..../####./#...#/#...#/####./#..../#...."},
    {U'\u00FE', "#..../#..../####./#...#/#...#/#...#/####./#..../#...."},
    {U'\u00DF', ".##../#..#./#..#./#.#../#..#./#...#/#.##."},
    {U'\u0152', ".####/#.#../#.#../#.###/#.#../#.#../.####"},
    {U'\u0153', "//.#.#./#.#.#/#.###/#.#../.#.##"},
    {U'\u2018', ".#/#./##"},
    {U'\u2019', "##/.#/#."},
    {U'\u201C', ".#..#/#..#./##.##"},
    {U'\u201D', "##.##/.#..#/#..#."},
    {U'\u201E', "/////##.##/.#..#/#..#."},
    {U'\u2026', "//////#.#.#"},
    {U'\u2013', "///####"},
    {U'\u2014', "///#####"},
    {U'\u20AC', "..###/.#.../####./.#.../####./.#.../..###"},
    // Cyrillic capitals that differ from Latin ones.
    {U'\u0411', "#####/#..../#..../####./#...#/#...#/####."},
    {U'\u0413', "#####/#..../#..../#..../#..../#..../#...."},
    {U'\u0414', "..###/.#..#/.#..#/.#..#/.#..#/#####/#...#"},
    {U'\u0416', "#.#.#/#.#.#/.###./..#../.###./#.#.#/#.#.#"},
    {U'\u0417', ".###./#...#/....#/..##./....#/#...#/.###."},
    {U'\u0418', "#...#/#...#/#..##/#.#.#/##..#/#...#/#...#"},
    {U'\u041B', "..###/.#..#/.#..#/.#..#/.#..#/.#..#/#...#"},
    {U'\u041F', "#####/#...#/#...#/#...#/#...#/#...#/#...#"},
    {U'\u0423', "#...#/#...#/#...#/.####/....#/#...#/.###."},
    {U'\u0424', "..#../.###./#.#.#/#.#.#/#.#.#/.###./..#.."},
    {U'\u0426', "#..#./#..#./#..#./#..#./#..#./#####/....#/....#"},
    {U'\u0427', "#...#/#...#/#...#/.####/....#/....#/....#"},
    {U'\u0428', "#.#.#/#.#.#/#.#.#/#.#.#/#.#.#/#.#.#/#####"},
    {U'\u0429', "#.#.#/#.#.#/#.#.#/#.#.#/#.#.#/#.#.#/#####/....#"},
    {U'\u042A', "##.../.#.../.#.../.###./.#..#/.#..#/.###."},
    {U'\u042B', "#...#/#...#/#...#/##..#/#.#.#/#.#.#/##..#"},
    {U'\u042C', "#..../#..../#..../####./#...#/#...#/####."},
    {U'\u042D', ".###./#...#/....#/..###/....#/#...#/.###."},
    {U'\u042E', "#..#./#.#.#/#.#.#/###.#/#.#.#/#.#.#/#..#."},
    {U'\u042F', ".####/#...#/#...#/.####/..#.#/.#..#/#...#"},
    // Cyrillic small letters that differ from Latin ones.
    {U'\u0431', "...##/..#../.#.../####./#...#/#...#/.###."},
    {U'\u0432', "//####./#...#/####./#...#/####."},
    {U'\u0433', "//#####/#..../#..../#..../#...."},
    {U'\u0434', "//..##./.#.#./.#.#./#####/#...#"},
    {U'\u0436', "//#.#.#/#.#.#/.###./#.#.#/#.#.#"},
    {U'\u0437', "//.###./#...#/..##./#...#/.###."},
    {U'\u0438', "//#...#/#..##/#.#.#/##..#/#...#"},
    {U'\u043A', "//#..#./#.#../##.../#.#../#..#."},
    {U'\u043B', "//..###/.#..#/.#..#/.#..#/#...#"},
    {U'\u043C', "//#...#/##.##/#.#.#/#...#/#...#"},
    {U'\u043D', "//#...#/#...#/#####/#...#/#...#"},
    {U'\u043F', "//#####/#...#/#...#/#...#/#...#"},
    {U'\u0442', "//#####/..#../..#../..#../..#.."},
    {U'\u0444', "/..#../.###./#.#.#/#.#.#/#.#.#/.###./..#.."},
    {U'\u0446', "//#..#./#..#./#..#./#..#./#####/....#"},
    {U'\u0447', "//#...#/#...#/.####/....#/....#"},
    {U'\u0448', "//#.#.#/#.#.#/#.#.#/#.#.#/#####"},
    {U'\u0449', "//#.#.#/#.#.#/#.#.#/#.#.#/#####/....#"},
    {U'\u044A', "//##.../.#.../.###./.#..#/.###."},
    {U'\u044B', "//#...#/#...#/##..#/#.#.#/##..#"},
    {U'\u044C', "//#..../#..../####./#...#/####."},
    {U'\u044D', "//.###./#...#/..###/#...#/.###."},
    {U'\u044E', "//#..#./#.#.#/###.#/#.#.#/#..#."},
    {U'\u044F', "//.####/#...#/.####/.#..#/#...#"},
};

// Characters drawn as another character of the table (Cyrillic letters shaped like Latin ones,
// spaces that do not break).
struct SameAs {
    // The code receives a copy of the base's finished glyph, width included.
    char32_t code;
    char32_t base;
};

// Each base must be in kGlyphs or be the space, which the table holds before this list is read. A
// missing base makes the lookup throw while the table is being built.
constexpr SameAs kSameAs[] = {
    {U'\u0410', U'A'}, {U'\u0412', U'B'}, {U'\u0415', U'E'}, {U'\u041A', U'K'}, {U'\u041C', U'M'},
    {U'\u041D', U'H'}, {U'\u041E', U'O'}, {U'\u0420', U'P'}, {U'\u0421', U'C'}, {U'\u0422', U'T'},
    {U'\u0425', U'X'}, {U'\u0430', U'a'}, {U'\u0435', U'e'}, {U'\u043E', U'o'}, {U'\u0440', U'p'},
    {U'\u0441', U'c'}, {U'\u0443', U'y'}, {U'\u0445', U'x'}, {U'\u00A0', U' '}, {U'\u202F', U' '},
    {U'\u2009', U' '},
};

// A mark is drawn by markRows and placed by compose, so a new one needs a case there, and a
// special placement if it does not sit above the letter.
enum class Mark { Grave, Acute, Circumflex, Tilde, Diaeresis, Ring, DoubleAcute, Breve, Cedilla };

// Two-row marks over a letter (the cedilla hangs under it).
const char* markRows(Mark mark) {
    // The drawings use the same notation as the glyphs, but compose parses them from row 0 and
    // reads just two rows, so a third row would be lost. Spare columns do not matter, as they are
    // trimmed before centring.
    switch (mark) {
        case Mark::Grave:
            return "#../.#.";
        case Mark::Acute:
            return "..#/.#.";
        case Mark::Circumflex:
            return ".#./#.#";
        case Mark::Tilde:
            return ".#.#/#.#.";
        case Mark::Diaeresis:
            // The leading slash leaves the upper row empty, so the dots sit in the row nearest the
            // letter.
            return "/#.#";
        case Mark::Ring:
            return "##/##";
        case Mark::DoubleAcute:
            return ".#.#/#.#.";
        case Mark::Breve:
            return "#.#/.#.";
        case Mark::Cedilla:
            return ".#/##";
    }
    return "";
}

// The recipe for one accented letter: the finished glyph of base with mark laid over it.
struct Composed {
    char32_t code;
    char32_t base;
    Mark mark;
};

// A base must already be in the table when this list is read, from kGlyphs, the space or kSameAs.
// Accented small i is built on the dotless U+0131, because the dot of a plain i would share the
// rows that the mark needs.
constexpr Composed kComposed[] = {
    {U'\u00C0', U'A', Mark::Grave},          {U'\u00C1', U'A', Mark::Acute},
    {U'\u00C2', U'A', Mark::Circumflex},     {U'\u00C3', U'A', Mark::Tilde},
    {U'\u00C4', U'A', Mark::Diaeresis},      {U'\u00C5', U'A', Mark::Ring},
    {U'\u00C7', U'C', Mark::Cedilla},        {U'\u00C8', U'E', Mark::Grave},
    {U'\u00C9', U'E', Mark::Acute},          {U'\u00CA', U'E', Mark::Circumflex},
    {U'\u00CB', U'E', Mark::Diaeresis},      {U'\u00CC', U'I', Mark::Grave},
    {U'\u00CD', U'I', Mark::Acute},          {U'\u00CE', U'I', Mark::Circumflex},
    {U'\u00CF', U'I', Mark::Diaeresis},      {U'\u00D1', U'N', Mark::Tilde},
    {U'\u00D2', U'O', Mark::Grave},          {U'\u00D3', U'O', Mark::Acute},
    {U'\u00D4', U'O', Mark::Circumflex},     {U'\u00D5', U'O', Mark::Tilde},
    {U'\u00D6', U'O', Mark::Diaeresis},      {U'\u00D9', U'U', Mark::Grave},
    {U'\u00DA', U'U', Mark::Acute},          {U'\u00DB', U'U', Mark::Circumflex},
    {U'\u00DC', U'U', Mark::Diaeresis},      {U'\u00DD', U'Y', Mark::Acute},
    {U'\u00E0', U'a', Mark::Grave},          {U'\u00E1', U'a', Mark::Acute},
    {U'\u00E2', U'a', Mark::Circumflex},     {U'\u00E3', U'a', Mark::Tilde},
    {U'\u00E4', U'a', Mark::Diaeresis},      {U'\u00E5', U'a', Mark::Ring},
    {U'\u00E7', U'c', Mark::Cedilla},        {U'\u00E8', U'e', Mark::Grave},
    {U'\u00E9', U'e', Mark::Acute},          {U'\u00EA', U'e', Mark::Circumflex},
    {U'\u00EB', U'e', Mark::Diaeresis},      {U'\u00EC', U'\u0131', Mark::Grave},
    {U'\u00ED', U'\u0131', Mark::Acute},     {U'\u00EE', U'\u0131', Mark::Circumflex},
    {U'\u00EF', U'\u0131', Mark::Diaeresis}, {U'\u00F1', U'n', Mark::Tilde},
    {U'\u00F2', U'o', Mark::Grave},          {U'\u00F3', U'o', Mark::Acute},
    {U'\u00F4', U'o', Mark::Circumflex},     {U'\u00F5', U'o', Mark::Tilde},
    {U'\u00F6', U'o', Mark::Diaeresis},      {U'\u00F9', U'u', Mark::Grave},
    {U'\u00FA', U'u', Mark::Acute},          {U'\u00FB', U'u', Mark::Circumflex},
    {U'\u00FC', U'u', Mark::Diaeresis},      {U'\u00FD', U'y', Mark::Acute},
    {U'\u00FF', U'y', Mark::Diaeresis},      {U'\u0178', U'Y', Mark::Diaeresis},
    {U'\u0150', U'O', Mark::DoubleAcute},    {U'\u0151', U'o', Mark::DoubleAcute},
    {U'\u0170', U'U', Mark::DoubleAcute},    {U'\u0171', U'u', Mark::DoubleAcute},
    {U'\u0401', U'E', Mark::Diaeresis},      {U'\u0451', U'e', Mark::Diaeresis},
    {U'\u0419', U'\u0418', Mark::Breve},     {U'\u0439', U'\u0438', Mark::Breve},
};

// Offset of the drawings' row 0 (the cap height) in the cell.
constexpr int kCapRow = 2;

// Reads a drawing into a cell, with its first row at firstRow. The width stays 0 here: the caller
// sets it, through trimColumns or by hand. The glyph is flagged as known, so boxGlyph has to take
// that back.
PixelGlyph parse(const char* source, int firstRow) {
    PixelGlyph g;
    g.known = true;
    int row = firstRow;
    int column = 0;
    for (const char* p = source; *p != '\0'; ++p) {
        if (*p == '/') {
            // A slash ends the row even when nothing was drawn in it, which is how empty rows are
            // written.
            ++row;
            column = 0;
            continue;
        }
        // The limits keep the write inside rows and the bit inside its 8-bit mask. Column 0
        // becomes bit 0, so "#.#" gives 1 + 4 = 5.
        if (*p == '#' && row >= 0 && row < PixelGlyph::kRows && column < 8) {
            g.rows[row] = static_cast<uint8_t>(g.rows[row] | (1u << column));
        }
        // Any character other than a slash takes up a column, lit or not.
        ++column;
    }
    return g;
}

// Moves the lit columns to the left edge and sets the width.
void trimColumns(PixelGlyph& g) {
    // The union of the rows has a bit set for each column that is lit somewhere. Its lowest and
    // highest set bits are the edges of the glyph.
    uint8_t all = 0;
    for (uint8_t r : g.rows) {
        all = static_cast<uint8_t>(all | r);
    }
    // Without a lit pixel the two searches below would find no bit to stop at, so the empty glyph
    // leaves here with width 0.
    if (all == 0) {
        g.width = 0;
        return;
    }
    int first = 0;
    while (((all >> first) & 1u) == 0) {
        ++first;
    }
    int last = 7;
    while (((all >> last) & 1u) == 0) {
        --last;
    }
    // All rows move by the same amount, so the shape is kept. The digit 1 lights columns 1 to 3,
    // so the union is 14, first is 1 and last is 3. Its top row changes from 4 to 2 and its width
    // becomes 3.
    for (uint8_t& r : g.rows) {
        r = static_cast<uint8_t>(r >> first);
    }
    g.width = last - first + 1;
}

PixelGlyph boxGlyph() {
    PixelGlyph g = parse("#####/#...#/#...#/#...#/#...#/#...#/#####", kCapRow);
    // The drawing already fills columns 0 to 4, so the width can be set without trimming.
    g.width = 5;
    g.known = false;
    return g;
}

// Returns a new glyph and leaves the base as it was, since other letters are composed from the
// same one. The base must be trimmed already, because its width is used for centring.
PixelGlyph compose(const PixelGlyph& base, Mark mark) {
    PixelGlyph g = base;
    // Parsed from row 0, so that rows 0 and 1 of m are the mark's two rows. Trimming then makes
    // m.width the true width of the mark, which the centring below relies on.
    PixelGlyph m = parse(markRows(mark), 0);
    trimColumns(m);
    // Small letters (nothing lit above the x-height) take the mark just above their body;
    // capitals take it in the two rows above the cap height. The cedilla hangs below.
    int top = base.topRow() >= kCapRow + 2 ? kCapRow : 0;
    // The baseline lies under row 8, so the cedilla takes rows 9 and 10, the last two of the cell.
    // The letter's own height plays no part in this case.
    if (mark == Mark::Cedilla) {
        top = PixelFont::kBaseline;
    }
    // Centres the mark, leaning left when the spare width is odd. An acute is 2 wide, so over a
    // 5-wide A the shift is (5 - 2) / 2 = 1 and it covers columns 1 and 2. A mark wider than its
    // letter starts at column 0 instead of getting a negative shift.
    const int shift = std::max(0, (base.width - m.width) / 2);
    for (int r = 0; r < 2; ++r) {
        // The mark is merged with the row, so pixels of the base that are already lit there stay
        // lit.
        g.rows[top + r] = static_cast<uint8_t>(g.rows[top + r] | (m.rows[r] << shift));
    }
    // The glyph grows only when the shifted mark reaches past the right edge of the base.
    g.width = std::max(base.width, m.width + shift);
    return g;
}

// Holds the finished glyphs by code point. The constructor fills the map and nothing changes it
// afterwards, so the pointers returned by find stay valid for as long as the table lives.
class GlyphTable {
  public:
    // The steps must keep this order: drawings, space, copies, composed letters. Later steps fetch
    // their bases with at(), which throws if the base has not been stored yet.
    GlyphTable() {
        for (const GlyphSource& s : kGlyphs) {
            PixelGlyph g = parse(s.rows, kCapRow);
            trimColumns(g);
            glyphs[s.code] = g;
        }
        // The space has no lit pixel, so trimming a drawing of it would give width 0. Its width is
        // therefore set by hand, and it has to be stored before kSameAs copies it to the other
        // spaces.
        PixelGlyph space;
        space.known = true;
        space.width = 3;
        glyphs[U' '] = space;
        for (const SameAs& s : kSameAs) {
            // Adding the new key may rehash the map, but references to its elements survive that,
            // so reading the base in the same statement is sound.
            glyphs[s.code] = glyphs.at(s.base);
        }
        for (const Composed& c : kComposed) {
            // The result is stored under its own code and the base keeps its unmarked glyph.
            glyphs[c.code] = compose(glyphs.at(c.base), c.mark);
        }
    }

    // Null means that the font does not draw the character. The caller decides what replaces it.
    const PixelGlyph* find(char32_t c) const {
        auto it = glyphs.find(c);
        return it == glyphs.end() ? nullptr : &it->second;
    }

  private:
    std::unordered_map<char32_t, PixelGlyph> glyphs;
};

const GlyphTable& table() {
    // Built on the first call and shared by all later ones. The language makes this initialisation
    // happen once even if several threads arrive together, and the table is only read afterwards.
    static const GlyphTable instance;
    return instance;
}

}  // namespace

// Rows are counted in the cell, not in the drawing: a plain capital gives 2 and a small letter
// without an ascender gives 4. compose uses this difference to choose the place of a mark.
int PixelGlyph::topRow() const {
    for (int r = 0; r < kRows; ++r) {
        if (rows[r] != 0) {
            return r;
        }
    }
    return -1;
}

// Scans upwards from the last row, so a descender is found before the body of the letter.
int PixelGlyph::bottomRow() const {
    for (int r = kRows - 1; r >= 0; --r) {
        if (rows[r] != 0) {
            return r;
        }
    }
    return -1;
}

// The glyph is returned by value, so callers may change their copy without touching the table.
PixelGlyph PixelFont::glyph(char32_t c) {
    const PixelGlyph* g = table().find(c);
    return g != nullptr ? *g : boxGlyph();
}

// True for the space as well, although it has no lit pixels. Use this, not an empty picture, to
// tell whether a character is supported.
bool PixelFont::has(char32_t c) {
    return table().find(c) != nullptr;
}

// The space advances 3 + 1 = 4 columns, and an unsupported character 5 + 1 = 6, the width of its
// box and the spacing.
int PixelFont::advance(char32_t c) {
    return glyph(c).width + kSpacing;
}

// Each character adds its own spacing, and the last one is taken off at the end. "A1" gives (5 +
// 1) + (3 + 1) - 1 = 9. The result is in font pixels, so multiply it by pixelSize to compare it
// with what drawText covers.
int PixelFont::measure(const std::u32string& text) {
    int width = 0;
    for (char32_t c : text) {
        width += advance(c);
    }
    // Empty text is handled apart, because subtracting the spacing from 0 would give -1.
    return text.empty() ? 0 : width - kSpacing;
}

// All the text goes on one line: a line break has no glyph in the table, so it is drawn as a box.
void PixelFont::drawText(Raster& target, int x, int y, const std::u32string& text, int pixelSize,
                         Rgba colour, Rgba outline) {
    // Visits the lit pixels of the whole line and passes the top-left corner of each block to
    // draw. The pen starts again at x on every call, so the outline pass and the fill pass meet
    // the same positions.
    auto forEachLit = [&](auto&& draw) {
        int cx = x;
        for (char32_t c : text) {
            const PixelGlyph g = glyph(c);
            for (int row = 0; row < PixelGlyph::kRows; ++row) {
                for (int col = 0; col < g.width; ++col) {
                    if (g.isLit(col, row)) {
                        draw(cx + col * pixelSize, y + row * pixelSize);
                    }
                }
            }
            // The pen moves in target pixels. With pixelSize 2, a 5-wide glyph moves it by (5 + 1)
            // * 2 = 12.
            cx += (g.width + kSpacing) * pixelSize;
        }
    };
    // The outline of the whole line has to come first. Each border square also covers the
    // neighbouring blocks, so outlining after the fill would paint over lit pixels.
    if (outline.a != 0) {
        forEachLit([&](int px, int py) {
            // A square of three blocks centred on the lit one. With pixelSize 2, a block at (10,
            // 20) gets a 6 by 6 square from (8, 18). The border can therefore reach one block
            // outside the cell, which callers must leave room for.
            target.fillRect(px - pixelSize, py - pixelSize, pixelSize * 3, pixelSize * 3, outline);
        });
    }
    forEachLit([&](int px, int py) { target.fillRect(px, py, pixelSize, pixelSize, colour); });
}

// The lead byte tells how many continuation bytes follow, and each of these adds six bits.
// Malformed input does not stop the conversion with an error: it yields U+FFFD, which has no glyph
// here and is drawn as the box.
std::u32string PixelFont::fromUtf8(const std::string& text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        if (b < 0x80) {
            code = b;
        } else if ((b & 0xE0) == 0xC0) {
            // The mask keeps the payload bits of the lead byte. For C3 A9 it leaves 3, and the
            // loop below makes (3 << 6) | 0x29 = 0xE9.
            code = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            code = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            code = b & 0x07;
            extra = 3;
        } else {
            // A continuation byte without a lead, or a byte from F8 upwards, cannot start a
            // character. It is replaced on its own and reading goes on at the next byte.
            out += U'\uFFFD';
            ++i;
            continue;
        }
        // i + extra is the index of the sequence's last byte. If that lies beyond the text, one
        // U+FFFD stands for the whole remaining tail and the conversion ends, so the loop below
        // never reads past the end.
        if (i + static_cast<size_t>(extra) >= text.size() && extra > 0) {
            out += U'\uFFFD';
            break;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (c & 0x3F);
        }
        if (!valid) {
            out += U'\uFFFD';
            // Only the lead byte is skipped, so the byte that broke the sequence is examined again
            // as a possible start. E2 41 42 gives U+FFFD, then A and B.
            ++i;
            continue;
        }
        out += code;
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace restools
