/*
 * Rewrites SVG path data so that it uses only absolute M, L, C and Z, with spaces between letters
 * and pairs. normalize takes letters and numbers from a Reader, keeps track of the current point,
 * the start of the subpath and the last control points, and sends the resulting segments to a
 * Writer. Shorthand and quadratic curves become cubics there, and arcs go through writeArc. The
 * text is handed out only once the whole path has been read.
 */
#include "tools/tlm-level/PathNormalizer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Point {
    double x = 0.0;
    double y = 0.0;
};

Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}

Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}

Point operator*(double s, Point a) {
    return {s * a.x, s * a.y};
}

bool isSeparator(char c) {
    return c == ',' || std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Numbers each command takes, or 0 for a letter that is not a path command.
int argumentCount(char command) {
    // Upper and lower case take the same count of numbers, so relative commands need no cases of
    // their own.
    switch (std::toupper(static_cast<unsigned char>(command))) {
        case 'M':
        case 'L':
        case 'T':
            return 2;
        case 'H':
        case 'V':
            return 1;
        case 'S':
        case 'Q':
            return 4;
        case 'C':
            return 6;
        case 'A':
            return 7;
        case 'Z':
            return 0;
        default:
            // Negative, so that normalize can tell an unknown letter from Z, which is valid and
            // takes no numbers.
            return -1;
    }
}

// A cursor over the path text, which it views but does not own. When a number has no digits or a
// flag is missing, the cursor stays at the offending character, so position() can be used in the
// error message.
class Reader {
  public:
    explicit Reader(std::string_view text) : text(text) {}

    void skipSeparators() {
        while (at < text.size() && isSeparator(text[at])) {
            ++at;
        }
    }
    bool atEnd() {
        skipSeparators();
        return at >= text.size();
    }
    // An "e" is left out because it belongs to numbers and is no path command; a stray one
    // therefore ends in an error about numbers.
    bool atLetter() {
        skipSeparators();
        return at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])) != 0 &&
               text[at] != 'e' && text[at] != 'E';
    }
    // Does no bounds check: call it only after atLetter() has returned true, which also moves past
    // the separators.
    char takeLetter() { return text[at++]; }

    // An SVG number: sign, digits, fraction, exponent ("1.5.5" is 1.5 then .5).
    bool number(double& out) {
        skipSeparators();
        const size_t begin = at;
        size_t i = at;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        // Counts digits on both sides of the point, so ".5" and "5." are numbers while "-" and "."
        // alone are not.
        size_t digits = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0) {
            ++i;
            ++digits;
        }
        if (i < text.size() && text[i] == '.') {
            ++i;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0) {
                ++i;
                ++digits;
            }
        }
        if (digits == 0) {
            return false;
        }
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            // Looks ahead with j, so that an "e" without digits after it is not made part of the
            // number.
            size_t j = i + 1;
            if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
                ++j;
            }
            if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) != 0) {
                while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) != 0) {
                    ++j;
                }
                i = j;
            }
        }
        // strtod needs a terminated string, which a string_view does not promise. The copy also
        // holds it to the characters scanned above.
        const std::string piece(text.substr(begin, i - begin));
        out = std::strtod(piece.c_str(), nullptr);
        at = i;
        // A value too large for a double, such as 1e999, becomes infinite and counts as a failure.
        return std::isfinite(out);
    }

    // An arc flag: one "0" or "1", which may stand right before the next number ("011,1").
    bool flag(double& out) {
        skipSeparators();
        if (at < text.size() && (text[at] == '0' || text[at] == '1')) {
            // Takes exactly one character: "011,1" gives the flags 0 and 1 and leaves "1,1" for
            // the end point.
            out = text[at++] == '1' ? 1.0 : 0.0;
            return true;
        }
        return false;
    }

    size_t position() const { return at; }

  private:
    std::string_view text;
    size_t at = 0;
};

// Builds the output text, for example "M 0,0 L 5,5 Z". Coordinates must already be absolute.
class Writer {
  public:
    void move(Point p) { command('M', {p}); }
    void line(Point p) { command('L', {p}); }
    void curve(Point c1, Point c2, Point p) { command('C', {c1, c2, p}); }
    void close() {
        separate();
        out += 'Z';
    }
    // Moves the text out, so call it last.
    std::string take() { return std::move(out); }

  private:
    void separate() {
        if (!out.empty()) {
            out += ' ';
        }
    }
    void command(char letter, std::initializer_list<Point> points) {
        separate();
        out += letter;
        for (const Point& p : points) {
            out += ' ';
            out += PathNormalizer::formatNumber(p.x);
            out += ',';
            out += PathNormalizer::formatNumber(p.y);
        }
    }
    std::string out;
};

// The elliptical arc from `from` to `to` (SVG's endpoint form) as cubic curves of at most a
// quarter turn each.
void writeArc(Writer& writer, Point from, double rx, double ry, double rotationDegrees,
              bool largeArc, bool sweep, Point to) {
    // An arc that ends where it starts draws nothing, as SVG has it. This also keeps the division
    // by the chord's length terms below from meeting zero.
    if (from.x == to.x && from.y == to.y) {
        return;
    }
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // With a zero radius SVG asks for a straight line; the formulas below would divide by zero.
    if (rx == 0.0 || ry == 0.0) {
        writer.line(to);
        return;
    }
    const double phi = rotationDegrees * kPi / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    // The centre, from the endpoint-to-centre conversion of SVG arcs.
    const double dx = (from.x - to.x) / 2.0;
    const double dy = (from.y - to.y) / 2.0;
    // Half the chord, turned into the ellipse's own axes.
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // Above 1 the ellipse is too small to reach both ends, so both radii grow by the same factor.
    // From 0,0 to 4,0 with radii of 1, lambda is 4 and the radii become 2.
    if (lambda > 1.0) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // After such scaling the numerator should be zero but may round to just below it; max keeps
    // the square root from giving NaN.
    double factor = denominator > 0.0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0.0;
    // Two ellipses pass through both ends; the sign picks the centre that fits the two flags.
    if (largeArc == sweep) {
        factor = -factor;
    }
    const double cx1 = factor * rx * y1 / ry;
    const double cy1 = -factor * ry * x1 / rx;
    const Point centre{cosPhi * cx1 - sinPhi * cy1 + (from.x + to.x) / 2.0,
                       sinPhi * cx1 + cosPhi * cy1 + (from.y + to.y) / 2.0};
    const auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double theta1 = angle(1.0, 0.0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double delta = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    // atan2 gives the shorter way round, so a full turn is added or taken off when that runs
    // against the sweep flag: -90 degrees with sweep set becomes 270.
    if (!sweep && delta > 0.0) {
        delta -= 2.0 * kPi;
    } else if (sweep && delta < 0.0) {
        delta += 2.0 * kPi;
    }
    // A half turn gives 2 curves and 270 degrees gives 3. The 1e-9 keeps an exact quarter turn
    // that rounds slightly high from being split in two.
    const int segments =
        std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (kPi / 2.0) - 1e-9)));
    const double step = delta / segments;
    // Handle length as a share of the tangent, about 0.5523 for a quarter turn. It is negative for
    // a negative step, which points the handles the right way.
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    // A point and the tangent of the ellipse at parameter t.
    const auto pointAt = [&](double t) {
        const double ex = rx * std::cos(t);
        const double ey = ry * std::sin(t);
        return Point{centre.x + cosPhi * ex - sinPhi * ey, centre.y + sinPhi * ex + cosPhi * ey};
    };
    const auto tangentAt = [&](double t) {
        const double ex = -rx * std::sin(t);
        const double ey = ry * std::cos(t);
        return Point{cosPhi * ex - sinPhi * ey, sinPhi * ex + cosPhi * ey};
    };
    double t = theta1;
    Point start = from;
    for (int i = 0; i < segments; ++i) {
        const double next = t + step;
        // The last curve ends on the given point itself, so rounding leaves no gap before the next
        // segment.
        const Point end = i + 1 == segments ? to : pointAt(next);
        writer.curve(start + k * tangentAt(t), end - k * tangentAt(next), end);
        start = end;
        t = next;
    }
}

}  // namespace

// Writes up to six decimals, never an exponent: 2.5 gives "2.5" and 3 gives "3". A tiny negative
// such as -0.0000001 is first trimmed to "-0" and then returned as "0".
std::string PathNormalizer::formatNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string out(text);
    const size_t dot = out.find('.');
    if (dot != std::string::npos) {
        out.erase(out.find_last_not_of('0') + 1);
        if (out.back() == '.') {
            out.pop_back();
        }
    }
    return out == "-0" ? "0" : out;
}

// On failure it returns false with the reason in error, and out stays empty; on success error is
// left as it was. Empty data succeeds with empty output.
bool PathNormalizer::normalize(std::string_view data, std::string& out, std::string& error) {
    out.clear();
    Reader reader(data);
    Writer writer;
    Point current;
    Point start;
    // The second control point of the last cubic and the control point of the last quadratic,
    // for the smooth forms; valid only right after a curve of that kind.
    Point lastCubic;
    Point lastQuad;
    char previous = 0;
    char command = 0;
    while (!reader.atEnd()) {
        if (reader.atLetter()) {
            command = reader.takeLetter();
            if (argumentCount(command) < 0) {
                error = std::string("unknown path command '") + command + "'";
                return false;
            }
            if (command == 'Z' || command == 'z') {
                writer.close();
                // Closing returns the pen to the start of the subpath, where a following relative
                // command begins.
                current = start;
                previous = 'Z';
                continue;
            }
        } else if (command == 0 || command == 'Z' || command == 'z') {
            // Numbers without a letter repeat the last command, but Z takes none, so repeating it
            // would never use them up. The position is counted from 1.
            error =
                "numbers without a command at character " + std::to_string(reader.position() + 1);
            return false;
        }
        const bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
        // Seven is the most a command takes, for an arc.
        double v[7] = {};
        const int count = argumentCount(command);
        for (int i = 0; i < count; ++i) {
            const bool isFlag = upper == 'A' && (i == 3 || i == 4);
            if (!(isFlag ? reader.flag(v[i]) : reader.number(v[i]))) {
                error = std::string("command '") + command + "' lacks a number at character " +
                        std::to_string(reader.position() + 1);
                return false;
            }
        }
        // A copy, so at() gives the same points after current changes. All pairs of a relative
        // curve count from where the curve began.
        const Point base = relative ? current : Point{};
        const auto at = [&](int i) { return Point{base.x + v[i], base.y + v[i + 1]}; };
        switch (upper) {
            case 'M':
                // Remembers the start for a later Z. A relative move at the very beginning counts
                // from 0,0, so it acts as an absolute one.
                current = start = at(0);
                writer.move(current);
                // Pairs repeated after a move are lines.
                command = relative ? 'l' : 'L';
                break;
            case 'L':
                current = at(0);
                writer.line(current);
                break;
            case 'H':
                current = Point{relative ? current.x + v[0] : v[0], current.y};
                writer.line(current);
                break;
            case 'V':
                current = Point{current.x, relative ? current.y + v[0] : v[0]};
                writer.line(current);
                break;
            case 'C':
                writer.curve(at(0), at(2), at(4));
                lastCubic = at(2);
                current = at(4);
                break;
            case 'S': {
                // Mirrors the last control point in the current point: at 10,0 with the control at
                // 8,3 it gives 12,-3. After any other command the current point itself is used.
                const Point first =
                    previous == 'C' || previous == 'S' ? current + (current - lastCubic) : current;
                writer.curve(first, at(0), at(2));
                lastCubic = at(0);
                current = at(2);
                break;
            }
            case 'Q':
            case 'T': {
                const Point control = upper == 'Q' ? at(0)
                                      : previous == 'Q' || previous == 'T'
                                          ? current + (current - lastQuad)
                                          : current;
                const Point end = upper == 'Q' ? at(2) : at(0);
                // The same curve as a cubic: each control lies two thirds of the way from an end
                // to the quadratic's control. From 0,0 by 3,3 to 6,0 they are 2,2 and 4,2.
                writer.curve(current + (2.0 / 3.0) * (control - current),
                             end + (2.0 / 3.0) * (control - end), end);
                // Stored for T as well, so a run of T commands mirrors the control worked out
                // before it.
                lastQuad = control;
                current = end;
                break;
            }
            case 'A': {
                const Point end = at(5);
                writeArc(writer, current, v[0], v[1], v[2], v[3] != 0.0, v[4] != 0.0, end);
                current = end;
                break;
            }
            default:
                break;
        }
        // Kept in upper case, so the smooth forms need not ask whether the curve before was
        // relative.
        previous = upper;
    }
    out = writer.take();
    return true;
}
