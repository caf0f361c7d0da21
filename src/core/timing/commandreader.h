#pragma once

#include <QtGlobal>

#include <string>
#include <string_view>
#include <vector>

// The commands of G-code as a Marlin printer reads them: of each line the command (G, M or T
// with its number) and the words after it up to the comment, each a letter with the number
// after it. Fed bytes in any pieces, it hands the commands on in batches, in order, each with the
// offset of its line in the bytes fed. Only the first 4096 bytes of a line count (the words come
// first).
class CommandReader
{
public:
    struct Word
    {
        char letter;
        double value;
    };
    struct Words
    {
        const Word *first;
        const Word *last;
        const Word *begin() const { return first; }
        const Word *end() const { return last; }
    };
    struct Command
    {
        qint64 offset;  // of its line
        quint32 length; // of its line as kept, without the line feed
        char letter;
        int code;
        quint32 firstWord;
        quint32 wordCount;
    };
    // Commands and their words, as many as the reader's batches hold.
    class Batch
    {
    public:
        const std::vector<Command> &commands() const { return list; }
        Words wordsOf(const Command &command) const
        {
            return {words.data() + command.firstWord, words.data() + command.firstWord + command.wordCount};
        }
        void clear();

    private:
        friend class CommandReader;
        std::vector<Command> list;
        std::vector<Word> words; // the first `wordCount` used, the rest room for more
        size_t wordCount = 0;
    };
    // Where full batches go; it takes the commands out and leaves the batch empty, to be filled
    // again.
    class Sink
    {
    public:
        virtual ~Sink() = default;
        virtual void take(Batch &batch) = 0;
    };

    // A line's words come first; what a longer line holds beyond this is a comment.
    static constexpr size_t keptLineLength = 4096;

    CommandReader(Sink &sink, size_t batchLines);

    // The next bytes of the file, any number of lines or pieces of them.
    void read(std::string_view bytes);
    // The end of the file: a last line without a line feed counts; the last batch goes out.
    void finish();

private:
    const char *readCommand(const char *p, const char *limit, const char *readable);
    void addCommand(qint64 offset, size_t length);
    const char *readRestOfLine(const char *p, const char *end);
    void readPartLine();

    Sink &sink;
    const size_t batchLines;
    Batch batch;
    Command command{}; // the line being read, its words at the end of the batch's
    std::string partLine; // a line that goes on in the next bytes, as kept
    qint64 partLineOffset = 0;
    qint64 fed = 0;
};
