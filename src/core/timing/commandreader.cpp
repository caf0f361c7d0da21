#include "core/timing/commandreader.h"

#include "core/numbers/eightdigits.h"
#include "core/numbers/numbertext.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {


bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A number as Marlin reads it: an optional sign, digits and a point. Up to fifteen digits make
// an exact double, and one division by an exact power of ten rounds as a full parse does.
const char *readNumberSlowly(const char *p, const char *end, double &value)
{
    const char *start = p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (isDigit(*p)) {
            digits = digits * 10 + std::uint64_t(*p - '0');
            ++count;
            decimals += point;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (count == 0) {
        value = 0;
        return p;
    }
    if (count <= numbertext::maxExactDigits) {
        value = double(digits) / numbertext::exactPowersOfTen[decimals];
    } else {
        const char *from = start + (*start == '-' || *start == '+');
        std::from_chars(from, p, value);
    }
    if (negative)
        value = -value;
    return p;
}

// The usual shape (up to seven digits, a point and up to seven more) eight bytes at a time,
// where sixteen bytes can be read; the same value as readNumberSlowly.
const char *readNumber(const char *p, const char *end, const char *readable, double &value)
{
    const bool negative = p < end && *p == '-';
    const char *q = p + negative;
    if (readable - q < 17)
        return readNumberSlowly(p, end, value);
    const std::uint64_t head = eightdigits::load(q);
    const int whole = eightdigits::leadingDigits(head);
    if (whole == 8)
        return readNumberSlowly(p, end, value);
    std::uint64_t digits = whole > 0 ? eightdigits::value(head, whole) : 0;
    int decimals = 0;
    q += whole;
    if (*q == '.') {
        const std::uint64_t tail = eightdigits::load(q + 1);
        decimals = eightdigits::leadingDigits(tail);
        if (decimals == 8)
            return readNumberSlowly(p, end, value);
        if (decimals > 0)
            digits = digits * eightdigits::powersOfTen[decimals] + eightdigits::value(tail, decimals);
        q += 1 + decimals;
    }
    if (whole + decimals == 0)
        return readNumberSlowly(p, end, value);
    if (q > end) // digits of the comment after the words
        return readNumberSlowly(p, end, value);
    value = double(digits) / numbertext::exactPowersOfTen[decimals];
    if (negative)
        value = -value;
    return q;
}

} // namespace

void CommandReader::Batch::clear()
{
    list.clear();
    wordCount = 0;
}

CommandReader::CommandReader(Sink &sink, size_t batchLines)
    : sink(sink)
    , batchLines(batchLines)
{
}

void CommandReader::read(std::string_view bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    if (!partLine.empty())
        p = readRestOfLine(p, end);
    while (p < end) {
        const char *const limit = size_t(end - p) > keptLineLength ? p + keptLineLength : end;
        const char *stop = readCommand(p, limit, end);
        const char *const lineFeed = stop < end && *stop == '\n'
                                         ? stop
                                         : static_cast<const char *>(std::memchr(stop, '\n', size_t(end - stop)));
        if (!lineFeed) {
            // The line goes on in the next bytes.
            partLine.assign(p, limit);
            partLineOffset = fed + (p - bytes.data());
            break;
        }
        addCommand(fed + (p - bytes.data()), std::min(size_t(lineFeed - p), keptLineLength));
        p = lineFeed + 1;
    }
    fed += qint64(bytes.size());
}

void CommandReader::finish()
{
    if (!partLine.empty())
        readPartLine();
    sink.take(batch);
}

// The bytes at `p` go on with the line the last bytes ended in. Returns where the next line
// starts, or `end`.
const char *CommandReader::readRestOfLine(const char *p, const char *end)
{
    const char *const lineFeed = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    const char *const to = lineFeed ? lineFeed : end;
    partLine.append(p, std::min(size_t(to - p), keptLineLength - partLine.size()));
    if (!lineFeed)
        return end;
    readPartLine();
    return lineFeed + 1;
}

void CommandReader::readPartLine()
{
    const char *const end = partLine.data() + partLine.size();
    readCommand(partLine.data(), end, end);
    addCommand(partLineOffset, partLine.size());
    partLine.clear();
}

// The command at the start of the line at `p` and the words after it, read up to `limit` into
// `command` and the batch's free words. Returns where the reading stopped: at the comment or the
// line feed, where the line turned out to hold no command, or at `limit`. The bytes up to
// `readable` may be read.
const char *CommandReader::readCommand(const char *p, const char *limit, const char *readable)
{
    command.letter = 0;
    while (p < limit && (*p == ' ' || *p == '\t'))
        ++p;
    if (p == limit || (*p != 'G' && *p != 'M' && *p != 'T'))
        return p;
    const char *q = p + 1;
    int code = 0;
    while (q < limit && isDigit(*q) && code < 100000)
        code = code * 10 + (*q++ - '0');
    if (q == p + 1)
        return q;
    command.letter = *p;
    command.code = code;
    command.firstWord = quint32(batch.wordCount);
    size_t next = batch.wordCount;
    size_t room = batch.words.size();
    while (q < limit) {
        const char letter = *q++;
        if (letter >= 'A' && letter <= 'Z') {
            if (next == room) {
                room = 2 * next + 64;
                batch.words.resize(room);
            }
            Word &word = batch.words[next++];
            word.letter = letter;
            q = readNumber(q, limit, readable, word.value);
        } else if (letter == ';' || letter == '\n') {
            --q;
            break;
        }
    }
    command.wordCount = quint32(next - command.firstWord);
    return q;
}

// The line just read goes into the batch, if it holds a command, and a full batch goes out.
void CommandReader::addCommand(qint64 offset, size_t length)
{
    if (command.letter == 0)
        return;
    // Written field by field: a record copied in whole would wait for the stores just made.
    batch.list.emplace_back();
    Command &added = batch.list.back();
    added.offset = offset;
    added.length = quint32(length);
    added.letter = command.letter;
    added.code = command.code;
    added.firstWord = command.firstWord;
    added.wordCount = command.wordCount;
    batch.wordCount += command.wordCount;
    if (batch.list.size() == batchLines)
        sink.take(batch);
}
