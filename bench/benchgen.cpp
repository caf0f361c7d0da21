// Writes a G-code file in the slicer dialect that Zelvatrin converts: the slicer's header
// comments and start block, then chunk after chunk (one per layer) of travel, restart, inset,
// infill, connection, bridge and retract moves, the two extruders as A and B with a tool change
// every few layers, progress lines, and the end-of-print marker. The same seed and size always
// give the same bytes, so timings of different builds compare like with like.
//
// Usage: zelvatrin-benchgen OUTPUT MEGABYTES [SEED]   (1 MB = 1,000,000 bytes)

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Numbers are held as whole thousandths of a millimetre (coordinates) and hundred-thousandths
// (filament), so the text is exact and no locale or float formatting is involved.
constexpr int64_t milli = 1000;
constexpr int64_t filamentUnit = 100000;
constexpr int64_t retractLength = 130000; // 1.3 mm of filament
constexpr int64_t layerHeight = 200;      // 0.2 mm
constexpr int64_t firstLayerHeight = 270;
constexpr int64_t lineSpacing = 700;      // between infill lines

// A plain byte buffer: std::string appends cost more than the rest of the generator together.
class Output
{
public:
    // The buffer gets its full size here and is never resized, so end stays valid. Members
    // initialise in declaration order, so buffer must stay declared before end.
    explicit Output(FILE *file) : file(file), buffer(bufferSize + lineRoom), end(buffer.data()) {}
    ~Output() { flush(); }

    // Nothing checks for room here. endLine does that once per line, so whatever is appended
    // between two endLine calls has to fit in lineRoom.
    Output &operator<<(const char *text)
    {
        while (*text)
            *end++ = *text++;
        return *this;
    }
    Output &operator<<(char c)
    {
        *end++ = c;
        return *this;
    }
    Output &whole(int64_t v)
    {
        end = std::to_chars(end, end + 24, v).ptr;
        return *this;
    }
    // Prints v / scale exactly; scale has to be ten to the power of decimals. The sign goes first
    // because the division loses it between -1 and 0: -5 with scale 1000 gives "-", "0", ".", two
    // padding zeros and "5", so -0.005.
    Output &fixed(int64_t v, int64_t scale, int decimals)
    {
        if (v < 0) {
            *end++ = '-';
            v = -v;
        }
        whole(v / scale);
        *end++ = '.';
        char digits[24];
        char *last = std::to_chars(digits, digits + sizeof digits, v % scale).ptr;
        for (int pad = decimals - int(last - digits); pad > 0; --pad)
            *end++ = '0';
        for (const char *d = digits; d < last; ++d)
            *end++ = *d;
        return *this;
    }
    Output &mm(int64_t thousandths) { return fixed(thousandths, milli, 3); }
    Output &filament(int64_t units) { return fixed(units, filamentUnit, 5); }
    Output &endLine()
    {
        *end++ = ' '; // the slicer ends its lines with a blank
        *end++ = '\n';
        if (pending() >= bufferSize)
            flush();
        return *this;
    }
    uint64_t size() const { return flushed + pending(); }
    bool failed() const { return writeFailed; }
    void flush()
    {
        if (pending() && std::fwrite(buffer.data(), 1, pending(), file) != pending())
            writeFailed = true;
        // Advances even after a failed write: size() keeps growing, so run() still reaches its
        // target and ends, and failed() reports the loss afterwards.
        flushed += pending();
        end = buffer.data();
    }

private:
    static constexpr size_t bufferSize = 1 << 20;
    static constexpr size_t lineRoom = 4096; // every line is far shorter
    size_t pending() const { return size_t(end - buffer.data()); }

    FILE *file;
    std::vector<char> buffer;
    char *end;
    uint64_t flushed = 0;
    bool writeFailed = false;
};

struct Point
{
    int64_t x;
    int64_t y;
};

// One part of the model: an outline that wobbles a little from layer to layer.
struct Part
{
    Point centre;
    int64_t radius;
    int vertices;
};

class Generator
{
public:
    Generator(Output &out, uint64_t targetBytes, uint64_t seed)
        : out(out), target(targetBytes), random(seed)
    {
        // Gives three or four parts. The braces below evaluate left to right, so centre, radius
        // and vertices draw from random in a fixed order; plain function arguments would not
        // promise that.
        const int partCount = 3 + int(random() % 2);
        for (int i = 0; i < partCount; ++i)
            parts.push_back({{between(-70000, 70000), between(-45000, 45000)},
                             between(14000, 26000), int(between(90, 140))});
    }

    void run()
    {
        writeHeader();
        writeStartBlock();
        // The size is tested between layers only, so the file overshoots the target by the rest of
        // the last layer and the end block. A target already met by the header and start block
        // gives no layers.
        for (int chunk = 0; out.size() < target; ++chunk)
            writeChunk(chunk);
        writeEnd();
    }

private:
    // Both ends are included, and low must not exceed high. The standard fixes the engine's
    // sequence, so a plain remainder gives the same numbers with every library, which
    // std::uniform_int_distribution does not promise.
    int64_t between(int64_t low, int64_t high) { return low + int64_t(random() % uint64_t(high - low + 1)); }

    void writeHeader()
    {
        // Weights and time grow with the size, as they would for a bigger print.
        const int64_t megabytes = int64_t(target / 1000000) + 1;
        out << "; Bench input for Zelvatrin, generated" ;
        out.endLine();
        out << ";";
        out.endLine();
        out << "; Left Toolhead Weight (grams): ";
        out.fixed(megabytes * 2113 + between(0, 999), 10000, 4).endLine();
        out << "; Left Toolhead Distance (mm): ";
        out.mm(megabytes * 708512 + between(0, 999)).endLine();
        out << "; Right Toolhead Weight (grams): ";
        out.fixed(megabytes * 1987 + between(0, 999), 10000, 4).endLine();
        out << "; Right Toolhead Distance (mm): ";
        out.mm(megabytes * 666218 + between(0, 999)).endLine();
        out << "; Duration: ";
        out.fixed(megabytes * 41263 + between(0, 99), 100, 2) << " seconds";
        out.endLine();
        out << "; Active extruders in print: 0 1";
        out.endLine();
    }

    void writeStartBlock()
    {
        static const char *const lines[] = {
            "M136 (enable build)",
            "M73 P0",
            "G162 X Y F2000 (home XY axes maximum)",
            "G161 Z F900 (home Z axis minimum)",
            "G92 X0 Y0 Z-5 A0 B0 (set Z to -5)",
            "G1 Z0.0 F900 (move Z to '0')",
            "G161 Z F100 (home Z axis minimum)",
            "M132 X Y Z A B (recall stored home offsets for XYZAB axis)",
            "G92 X152 Y75 Z0 A0 B0",
            "G1 X-141 Y-74 Z40 F3300.0 (move to waiting position)",
            "G130 X20 Y20 A20 B20 (lower stepper Vrefs while heating)",
            "M109 S110 T0 (heat the build plate)",
            "M134 T0 (wait for the build plate)",
            "M104 S230 T0 (heat the left extruder)",
            "M104 S225 T1 (heat the right extruder)",
            "M133 T0 (wait for the left extruder)",
            "M133 T1 (wait for the right extruder)",
            "G130 X127 Y127 A127 B127 (default stepper Vrefs)",
            "M135 T0",
            "G1 Z0.4 F900 (position height)",
            "G1 X-141 Y-74 F3300 (move to the purge start)",
            "G1 X-141 Y-74 Z0.270 F1500 A4.0 (purge)",
            "G1 X-111 Y-74 Z0.270 F1500 A9.0 (purge)",
            "G92 A0 B0 (reset the extruders)",
        };
        // These lines skip endLine, so they get no trailing blank and no room check; the block
        // plus the next line has to fit in lineRoom.
        for (const char *line : lines)
            out << line << '\n';
    }

    void writeChunk(int chunk)
    {
        const int64_t lower = z;
        const int64_t thickness = chunk == 0 ? firstLayerHeight : layerHeight;
        z += thickness;
        out << "; Chunk " ;
        out.whole(chunk).endLine();
        out << "; Lower Position  ";
        trimmed(lower).endLine();
        out << "; Upper Position  ";
        trimmed(z).endLine();
        out << "; Thickness       ";
        trimmed(thickness).endLine();
        out << "; Width           0.4";
        out.endLine();

        // Runs before the tool change and at the old height, so the outgoing extruder pulls back
        // before the lift.
        retract(lower);
        // Layer 0 is not counted, so the initial 4 puts the first change at chunk 4; changeTool
        // then draws the next interval.
        if (chunk > 0 && --layersToToolChange == 0)
            changeTool();
        move(head, z, 1380, "Travel Move", false);
        if (chunk == 0) {
            out << "M73 P0; Update Progress";
            out.endLine();
            // progress() stayed silent for the retract and the lift above; set any earlier, a
            // small target could put P1 before P0.
            printing = true;
        }
        const bool bridging = chunk % 37 == 12;
        for (size_t i = 0; i < parts.size(); ++i)
            writePart(parts[i], chunk, bridging && i == 0);
    }

    // Heights as the slicer writes them in its chunk comments: no trailing zeros.
    Output &trimmed(int64_t thousandths)
    {
        std::string text = std::to_string(thousandths / milli);
        // 1070 splits into "1" and "70", is padded to "070" and trimmed to "1.07"; unpadded it
        // would read 1.7. Whole heights skip this block, so the trimming loop always stops at a
        // nonzero digit.
        if (thousandths % milli) {
            std::string fraction = std::to_string(thousandths % milli);
            fraction.insert(0, 3 - fraction.size(), '0');
            while (fraction.back() == '0')
                fraction.pop_back();
            text += '.' + fraction;
        }
        return out << text.c_str();
    }

    void changeTool()
    {
        tool = 1 - tool;
        layersToToolChange = int(between(3, 6));
        out << (tool == 0 ? "M135 T0; Extruder change" : "M135 T1; Extruder change");
        out.endLine();
    }

    void writePart(const Part &part, int chunk, bool bridge)
    {
        // The outline breathes with the height so no two layers are the same.
        const int64_t radius = part.radius + (chunk * 37 % 1500) - 750;
        // Kept in a variable because polygon draws new random numbers at each call: the travel
        // move and the first shell have to share one set of points.
        const std::vector<Point> outline = polygon(part, radius, chunk);
        move(outline[0], z, 9000, "Travel Move", false);
        restart();
        const int64_t speed = chunk == 0 ? 1200 : 1800 + between(0, 8) * 150;
        for (int shell = 0; shell < 2; ++shell) {
            const std::vector<Point> loop = shell == 0 ? outline : polygon(part, radius - 400, chunk);
            if (shell == 1)
                move(loop[0], z, speed, "Connection", true);
            // Starts at 1 because the head is already on vertex 0; the last index wraps to 0 and
            // closes the loop.
            for (size_t i = 1; i <= loop.size(); ++i)
                move(loop[i % loop.size()], z, speed, "Inset", true);
        }
        retract(z);

        // Seven tenths puts the square's corners at about 0.99 of the reduced radius, inside the
        // inner shell: radius 20000 gives half 13370 and corners at about 18908, against a shell
        // near 19600.
        const int64_t half = (radius - 900) * 7 / 10; // the infill square inside the shells
        const int64_t spacing = bridge || chunk < 3 || chunk % 10 == 0 ? lineSpacing : lineSpacing * 4;
        const char *fill = bridge ? "Bridge" : "Infill";
        const bool across = chunk % 2 == 0;
        Point p = at(part.centre, -half, -half, across);
        move(p, z, 9000, "Travel Move", false);
        restart();
        bool forward = true;
        // Lays the lines as a zigzag, each starting on the side where the previous one ended. With
        // half 13370 and spacing 2800 the offsets run from -13370 to 11830: ten lines and nine
        // connections.
        for (int64_t offset = -half; offset <= half; offset += spacing) {
            p = at(part.centre, forward ? half : -half, offset, across);
            move(p, z, bridge ? 1500 : speed + 900, fill, true);
            if (offset + spacing <= half) {
                p = at(part.centre, forward ? half : -half, offset + spacing, across);
                move(p, z, speed + 900, "Connection", true);
            }
            forward = !forward;
        }
        retract(z);
    }

    static Point at(Point centre, int64_t along, int64_t offset, bool across)
    {
        return across ? Point{centre.x + along, centre.y + offset} : Point{centre.x + offset, centre.y + along};
    }

    std::vector<Point> polygon(const Part &part, int64_t radius, int chunk)
    {
        std::vector<Point> points;
        points.reserve(part.vertices);
        const double turn = 6.283185307179586 / part.vertices;
        // Turns the outline by a sixteenth of a vertex step per layer, starting over after 16.
        // With 100 vertices a step is 3.6 degrees, so chunk 5 starts at 1.125.
        const double start = (chunk % 16) * turn / 16;
        for (int i = 0; i < part.vertices; ++i) {
            const double wobble = double(radius + between(-60, 60));
            points.push_back({part.centre.x + std::llround(wobble * std::cos(start + i * turn)),
                              part.centre.y + std::llround(wobble * std::sin(start + i * turn))});
        }
        return points;
    }

    void move(Point to, int64_t height, int64_t feed, const char *label, bool extrude)
    {
        if (extrude) {
            const double dx = double(to.x - head.x), dy = double(to.y - head.y);
            const double length = std::sqrt(dx * dx + dy * dy);
            // Comes to 3.5 units per thousandth moved: a 10 mm move adds 35000 units, or 0.35 mm.
            // It has to precede the update of head, which still holds the old position.
            filament[tool] += std::llround(length * 35.0 / milli * filamentUnit / milli);
        }
        head = to;
        line(height, feed, extrude, label);
    }

    void retract(int64_t height)
    {
        // Totals are absolute and may go negative: the first retract of the print takes tool 0
        // from 0 to -130000, written as A-1.30000.
        filament[tool] -= retractLength;
        line(height, 1500, true, "Retract");
        line(height, 3000, false, "Retract");
    }

    void restart()
    {
        filament[tool] += retractLength;
        line(z, 1500, true, "Restart");
    }

    // Prints the state as it stands, so callers update head and filament first.
    void line(int64_t height, int64_t feed, bool withFilament, const char *label)
    {
        out << "G1 X";
        out.mm(head.x) << " Y";
        out.mm(head.y) << " Z";
        out.mm(height) << " F";
        out.whole(feed);
        if (withFilament) {
            out << (tool == 0 ? " A" : " B");
            out.filament(filament[tool]);
        }
        out << "; " << label;
        out.endLine();
        progress();
    }

    void progress()
    {
        // At a target of 10,000,000 bytes, P1 comes once 100,000 are out. This loops because one
        // line can cross several percent of a small target, and stops after 99 because writeEnd
        // writes P100.
        while (printing && percent < 100 && out.size() * 100 >= percent * target) {
            out << "M73 P";
            out.whole(int64_t(percent)) << "; Update Progress";
            out.endLine();
            ++percent;
        }
    }

    void writeEnd()
    {
        out << "M73 P100; Update Progress";
        out.endLine();
        out << "; End of print";
        out.endLine();
        retract(z);
        static const char *const lines[] = {
            "M18 A B (turn off A and B steppers)",
            "G1 Z155 F900",
            "G162 X Y F2000",
            "M18 X Y Z (turn off steppers after a build)",
            "M104 S0 T0",
            "M104 S0 T1",
            "M109 S0 T0",
            "M73 P100 (end build progress)",
            "M137 (build end notification)",
        };
        for (const char *line : lines)
            out << line << '\n';
    }

    Output &out;
    const uint64_t target;
    // Every draw shifts all later ones, so adding, dropping or reordering a between() call changes
    // the rest of the file for a given seed.
    std::mt19937_64 random;
    std::vector<Part> parts;
    // Position, filament and tool match the state after the start block: the last purge move ends
    // at X-111 Y-74, G92 zeroes both extruders and M135 selects T0.
    Point head{-111000, -74000};
    int64_t z = 0;
    int64_t filament[2] = {0, 0};
    int tool = 0;
    int layersToToolChange = 4;
    bool printing = false; // progress lines start after the slicer's start block
    uint64_t percent = 1;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s OUTPUT MEGABYTES [SEED]\n", argv[0]);
        return 2;
    }
    char *end = nullptr;
    const double megabytes = std::strtod(argv[2], &end);
    const unsigned long long seed = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 1;
    // Written as a negation so that NaN is rejected too; an empty argument converts to 0 and also
    // ends here.
    if (*end != '\0' || !(megabytes > 0)) {
        std::fprintf(stderr, "%s: the size must be a positive number of megabytes\n", argv[0]);
        return 2;
    }
    FILE *file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    bool failed;
    {
        Output out(file);
        Generator(out, uint64_t(megabytes * 1e6), seed).run();
        // Flushed here and not left to the destructor, so that failed() covers the last block.
        out.flush();
        failed = out.failed();
    }
    // fclose stands first so that it runs even after a failed write; its own result catches errors
    // in data stdio still held.
    if (std::fclose(file) != 0 || failed) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
