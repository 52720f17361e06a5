// Reading the data mode's node lines: blocks of the input, each block's whole
// lines in chunks on several threads.
#include "batch/data_lines.h"

#include "batch/node_lines.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace {

constexpr const char* kFieldNames[3] = {"x", "y", "the value"};
// Below this many bytes a chunk is not worth a thread.
constexpr std::size_t kMinChunkBytes = 1 << 20;
constexpr std::size_t kFirstBlockBytes = 1 << 16;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool EndsField(char c) {
    return IsBlank(c) || c == ',' || c == ';';
}

// Splits line into fields, the quotes of a quoted one taken off; an empty
// text, or why the line does not split.
std::string SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < line.size() && IsBlank(line[i])) ++i;
    };
    skipBlanks();
    while (true) {
        if (i < line.size() && line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return "a quote that is not closed";
            fields.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            if (i < line.size() && !EndsField(line[i])) return "text after a closing quote";
        } else {
            const std::size_t start = i;
            while (i < line.size() && !EndsField(line[i])) ++i;
            fields.push_back(line.substr(start, i - start));
        }
        skipBlanks();
        if (i == line.size()) break;
        if (line[i] == ',' || line[i] == ';') {
            ++i;
            skipBlanks();
            // A separator at the end leaves an empty field after it.
            if (i == line.size()) {
                fields.push_back({});
                break;
            }
        }
    }
    return {};
}

enum class RealStatus { kRead, kMissing, kNotNumber, kNotFinite, kOutOfRange };

bool IsMissing(std::string_view field) {
    if (field.size() > 4) return false;
    char lower[4];
    for (std::size_t k = 0; k < field.size(); ++k)
        lower[k] = static_cast<char>(field[k] | (field[k] >= 'A' && field[k] <= 'Z' ? 0x20 : 0));
    const std::string_view word(lower, field.size());
    return word.empty() || word == "na" || word == "n/a" || word == "nan" || word == "null";
}

RealStatus ReadReal(std::string_view field, double& real) {
    if (IsMissing(field)) return RealStatus::kMissing;
    const char* first = field.data();
    const char* end = first + field.size();
    // from_chars takes a '-' but no '+'; one sign only.
    if (end - first > 1 && *first == '+' && first[1] != '-') ++first;
    const auto [stop, error] = std::from_chars(first, end, real);
    if (stop != end || (error != std::errc() && error != std::errc::result_out_of_range))
        return RealStatus::kNotNumber;
    if (error == std::errc::result_out_of_range) {
        // An overflow, or an underflow that strtod rounds to its nearest
        // double (from_chars leaves real as it was in both).
        real = std::strtod(std::string(first, end).c_str(), nullptr);
        return std::isfinite(real) ? RealStatus::kRead : RealStatus::kOutOfRange;
    }
    return std::isfinite(real) ? RealStatus::kRead : RealStatus::kNotFinite;
}

// "1,5;2,5;3": numbers with a decimal comma, in fields separated by semicolons.
bool UsesDecimalComma(std::string_view line) {
    if (line.find(',') == std::string_view::npos) return false;
    int fields = 0;
    for (std::size_t start = 0; start <= line.size(); ++fields) {
        const std::size_t end = std::min(line.find(';', start), line.size());
        std::string field(line.substr(start, end - start));
        field.erase(0, field.find_first_not_of(" \t\""));
        field.erase(field.find_last_not_of(" \t\"") + 1);
        std::replace(field.begin(), field.end(), ',', '.');
        double real = 0;
        if (ReadReal(field, real) != RealStatus::kRead) return false;
        start = end + 1;
    }
    return fields >= 2;
}

std::string DescribeDecimalComma() {
    return "a number with a decimal comma (\"1,5\"); write it with a decimal point (\"1.5\")";
}

std::string DescribeBadReal(int field, std::string_view text, RealStatus status) {
    std::string message = kFieldNames[field];
    switch (status) {
    case RealStatus::kMissing:
        return message.append(" is missing (")
            .append(text.empty() ? "an empty field" : QuoteForMessage(text))
            .append("); --skip-missing leaves out such lines");
    case RealStatus::kNotNumber:
        return message.append(" ")
            .append(QuoteForMessage(text))
            .append(" does not read as a real number");
    case RealStatus::kNotFinite:
        return message.append(" ").append(QuoteForMessage(text)).append(" is not a finite number");
    case RealStatus::kOutOfRange:
    case RealStatus::kRead:
        break;
    }
    return message.append(" ")
        .append(QuoteForMessage(text))
        .append(" is out of the range of a double");
}

// Which fields hold x, y and the value, and how many a line must have.
struct FieldChoice {
    int field[3];
    int exactCount; // 0: at least as many as the highest field chosen
};

struct LineCursor {
    LineSplitter lines;
    std::int64_t number; // of the line last taken

    bool Next(std::string_view& line) {
        if (!lines.Next(line)) return false;
        ++number;
        return true;
    }
};

// The lines LineSplitter finds in text.
std::int64_t CountLines(std::string_view text) {
    std::int64_t ends = std::count(text.begin(), text.end(), '\n');
    for (std::size_t cr = text.find('\r'); cr != std::string_view::npos;
         cr = text.find('\r', cr + 1))
        if (cr + 1 == text.size() || text[cr + 1] != '\n') ++ends;
    return ends + (!text.empty() && text.back() != '\n' && text.back() != '\r');
}

// Where the line that holds byte from of text ends, after its line end.
std::size_t EndOfLineAt(std::string_view text, std::size_t from) {
    LineSplitter lines(text.substr(from));
    std::string_view line;
    lines.Next(line);
    return text.size() - lines.rest.size();
}

static_assert(kMaxDataLineBytes == 1 << 20);
const char kLongLine[] = "longer than 1 MiB, more than any node's line needs";

std::string NameLine(std::int64_t number) {
    return "line " + std::to_string(number) + ": ";
}

bool IsSkipped(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || line[first] == '#';
}

// The nodes of one chunk of lines, stored from slot first on.
struct Chunk {
    std::string_view text;
    std::int64_t firstLine; // the number of its first line
    std::size_t firstSlot;  // where its nodes go
    std::size_t nodeCount;  // nodes stored
    std::int64_t skipped;   // lines left out for a missing field
    std::int64_t errorLine; // 0, or the first bad line
    std::string error;
};

// Why line is no node, or an empty text with its numbers in reals.
std::string ReadNode(std::string_view line, const FieldChoice& choice,
                     std::vector<std::string_view>& fields, double (&reals)[3], bool& missing) {
    missing = false;
    if (std::string error = SplitFields(line, fields); !error.empty()) return error;
    const auto count = static_cast<int>(fields.size());
    if (choice.exactCount != 0 && count != choice.exactCount) {
        if (UsesDecimalComma(line)) return DescribeDecimalComma();
        return count < choice.exactCount
                   ? "fewer than three fields (x, y and value)"
                   : "more than three fields (x, y and value); --columns chooses three";
    }
    int firstMissing = -1;
    for (int k = 0; k < 3; ++k) {
        const int f = choice.field[k];
        if (f >= count)
            return "fewer than " + std::to_string(f + 1) + " fields (" + kFieldNames[k] +
                   " is field " + std::to_string(f + 1) + ")";
        const RealStatus status = ReadReal(fields[f], reals[k]);
        if (status == RealStatus::kMissing) {
            if (firstMissing < 0) firstMissing = k;
        } else if (status != RealStatus::kRead) {
            if (fields[f].find(',') != std::string_view::npos || UsesDecimalComma(line))
                return DescribeDecimalComma();
            return DescribeBadReal(k, fields[f], status);
        }
    }
    if (firstMissing < 0) return {};
    missing = true;
    return DescribeBadReal(firstMissing, fields[choice.field[firstMissing]], RealStatus::kMissing);
}

void ReadChunk(Chunk& chunk, const FieldChoice& choice, bool skipMissing, DataNodes& nodes) {
    std::vector<std::string_view> fields;
    LineCursor cursor{LineSplitter(chunk.text), chunk.firstLine - 1};
    std::size_t slot = chunk.firstSlot;
    for (std::string_view line; cursor.Next(line);) {
        const bool tooLong = line.size() > kMaxDataLineBytes;
        if (!tooLong && IsSkipped(line)) continue;
        double reals[3];
        bool missing = false;
        std::string error = tooLong ? kLongLine : ReadNode(line, choice, fields, reals, missing);
        if (missing && skipMissing) {
            ++chunk.skipped;
            continue;
        }
        if (!error.empty()) {
            chunk.errorLine = cursor.number;
            chunk.error = std::move(error);
            break;
        }
        nodes.x[slot] = reals[0];
        nodes.y[slot] = reals[1];
        nodes.value[slot] = reals[2];
        nodes.line[slot] = static_cast<std::int32_t>(cursor.number);
        ++slot;
    }
    chunk.nodeCount = slot - chunk.firstSlot;
}

bool ReadFieldNumber(const std::string& text, int& field) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), field);
    return error == std::errc() && end == text.data() + text.size() && field >= 1;
}

// The fields chosen by reading.columns, names looked up in header's fields
// (exactly, then ignoring case); an empty text or why they cannot be chosen.
std::string ChooseFields(const DataReading& reading, const std::vector<std::string_view>& header,
                         FieldChoice& choice) {
    choice = {{0, 1, 2}, 3};
    if (reading.columns[0].empty()) return {};
    choice.exactCount = 0;
    for (int k = 0; k < 3; ++k) {
        const std::string& wanted = reading.columns[k];
        int number = 0;
        if (ReadFieldNumber(wanted, number)) {
            choice.field[k] = number - 1;
            continue;
        }
        const auto same = [&](bool ignoreCase) {
            return std::find_if(header.begin(), header.end(), [&](std::string_view name) {
                return name.size() == wanted.size() &&
                       std::equal(name.begin(), name.end(), wanted.begin(), [&](char a, char b) {
                           const auto lower = [](char c) {
                               return std::tolower(static_cast<unsigned char>(c));
                           };
                           return ignoreCase ? lower(a) == lower(b) : a == b;
                       });
            });
        };
        auto found = same(false);
        if (found == header.end()) found = same(true);
        if (found == header.end()) {
            std::string names;
            for (std::string_view name : header)
                names.append(names.empty() ? "" : ", ").append(QuoteForMessage(name));
            return "no field named " + QuoteForMessage(wanted) + " in the header (" + names + ")";
        }
        choice.field[k] = static_cast<int>(found - header.begin());
    }
    return {};
}

bool NamesAColumn(const DataReading& reading) {
    int number = 0;
    return std::any_of(reading.columns.begin(), reading.columns.end(), [&](const std::string& c) {
        return !c.empty() && !ReadFieldNumber(c, number);
    });
}

// The input's whole lines, a block at a time: the partial last line of a
// block waits in buffer for the rest of it from the next. Bytes beyond those
// read are never set, so a large block costs only what it holds.
struct LineBlocks {
    enum class Status { kLines, kEnd, kFailed, kLongLine };

    LineBlocks(const DataInput& from, std::size_t bytes) : input(from), blockBytes(bytes) {}

    const DataInput& input;
    std::size_t blockBytes;
    std::unique_ptr<char[]> buffer; // the lines handed out last, then the partial line
    std::size_t capacity = 0;       // [bytes] of buffer
    std::size_t size = 0;           // [bytes] read into buffer
    std::size_t handedOut = 0;      // [bytes] of buffer
    bool ended = false;

    // The next whole lines, at the end those left, ended or not. kLongLine:
    // the next line goes on past kMaxDataLineBytes.
    Status Next(std::string_view& lines) {
        size -= handedOut;
        if (size > 0) std::memmove(buffer.get(), buffer.get() + handedOut, size);
        handedOut = 0;
        while (!ended) {
            // The partial line holds no line end but maybe a last CR, which
            // ends it unless an LF follows.
            if (size > kMaxDataLineBytes + (size > 0 && buffer[size - 1] == '\r'))
                return Status::kLongLine;
            // A small first block keeps a small input cheap.
            const std::size_t block =
                capacity == 0 ? std::min(blockBytes, kFirstBlockBytes) : blockBytes;
            Reserve(size + block);
            const std::size_t carried = size;
            std::size_t got = 0;
            do {
                if (!input({buffer.get() + size, carried + block - size}, got))
                    return Status::kFailed;
                size += got;
            } while (got != 0 && size < carried + block);
            ended = got == 0;
            const std::size_t end = ended ? size : EndOfWholeLines(carried);
            if (end > 0) {
                lines = {buffer.get(), end};
                handedOut = end;
                return Status::kLines;
            }
        }
        return Status::kEnd;
    }

    void Reserve(std::size_t bytes) {
        if (bytes <= capacity) return;
        capacity = std::max(bytes, capacity * 2);
        auto larger = std::make_unique_for_overwrite<char[]>(capacity);
        if (size > 0) std::memcpy(larger.get(), buffer.get(), size);
        buffer = std::move(larger);
    }

    // After the last line end in buffer that no later byte can change: an
    // LF, or a CR with a byte after it. 0 when there is none; the first
    // carried bytes hold none.
    std::size_t EndOfWholeLines(std::size_t carried) const {
        if (buffer[size - 1] == '\n') return size;
        for (std::size_t k = size - 1; k-- > carried - (carried > 0);)
            if (buffer[k] == '\n' || buffer[k] == '\r') return k + 1;
        return 0;
    }
};

// Resizes the vectors of nodes together; on std::bad_alloc they keep the
// size they had.
void ResizeNodes(DataNodes& nodes, std::size_t size) {
    const std::size_t before = nodes.x.size();
    try {
        nodes.x.resize(size);
        nodes.y.resize(size);
        nodes.value.resize(size);
        nodes.line.resize(size);
    } catch (const std::bad_alloc&) {
        ResizeNodes(nodes, before);
        throw;
    }
}

// Decides the fields from the first line of text with content (text holds
// the lines after line lineCount) and takes off text the lines before it and
// the line itself when it is a header. chosen stays false, text all taken,
// when there is no such line.
std::string ReadHeader(std::string_view& text, const DataReading& reading, std::int64_t& lineCount,
                       FieldChoice& choice, bool& chosen) {
    LineCursor cursor{LineSplitter(text), lineCount};
    std::string_view line, fromLine;
    do {
        fromLine = cursor.lines.rest;
        if (!cursor.Next(line)) {
            text = {};
            lineCount = cursor.number;
            return {};
        }
        if (line.size() > kMaxDataLineBytes) return NameLine(cursor.number) + kLongLine;
    } while (IsSkipped(line));
    chosen = true;
    const std::string where = NameLine(cursor.number);
    if (line.find('\0') != std::string_view::npos)
        return where + "a NUL byte; UTF-16 text must be saved as UTF-8 (or ASCII) to read it";
    std::vector<std::string_view> fields;
    const std::string splitError = SplitFields(line, fields);
    bool header = true;
    if (NamesAColumn(reading)) {
        if (!splitError.empty()) return where + splitError;
        if (std::string error = ChooseFields(reading, fields, choice); !error.empty())
            return where + error;
    } else {
        ChooseFields(reading, fields, choice);
        double real = 0;
        const auto x = static_cast<std::size_t>(choice.field[0]);
        header = splitError.empty() && x < fields.size() &&
                 ReadReal(fields[x], real) == RealStatus::kNotNumber &&
                 fields[x].find(',') == std::string_view::npos;
    }
    // A node's line is read again with the others.
    text = header ? cursor.lines.rest : fromLine;
    lineCount = cursor.number - (header ? 0 : 1);
    return {};
}

// Reads the nodes of text, whole lines after line lineCount, onto the end of
// nodes: chunks of lines, each on a thread of its own into the slots after
// those of the lines before it, then moved together.
std::string ReadBlockNodes(std::string_view text, const FieldChoice& choice,
                           const DataReading& reading, std::int64_t& lineCount, DataNodes& nodes,
                           std::int64_t& skipped) {
    // Line numbers are counted in 32 bits.
    constexpr std::int64_t kMaxLines = std::numeric_limits<std::int32_t>::max();
    const int chunkCount = static_cast<int>(std::clamp<std::size_t>(
        text.size() / kMinChunkBytes, 1, static_cast<std::size_t>(reading.threads)));
    std::vector<Chunk> chunks(chunkCount);
    const std::size_t base = nodes.x.size();
    std::size_t start = 0;
    std::int64_t lines = 0;
    for (int c = 0; c < chunkCount; ++c) {
        const std::size_t end =
            c + 1 == chunkCount
                ? text.size()
                : EndOfLineAt(text, std::max(text.size() / chunkCount * (c + 1), start));
        chunks[c] = {
            text.substr(start, end - start), lineCount + lines + 1, base + lines, 0, 0, 0, {}};
        lines += CountLines(chunks[c].text);
        start = end;
    }
    if (lineCount + lines > kMaxLines)
        return NameLine(kMaxLines + 1) + "more lines than the reader counts";
    ResizeNodes(nodes, base + static_cast<std::size_t>(lines));
    // The chunks wait for whichever threads could be started.
    std::atomic<int> nextChunk{0};
    std::atomic<bool> outOfMemory{false};
    const auto readChunks = [&] {
        try {
            for (int c; (c = nextChunk.fetch_add(1)) < chunkCount;)
                ReadChunk(chunks[c], choice, reading.skipMissing, nodes);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    };
    std::vector<std::thread> helpers;
    try {
        for (int c = 1; c < chunkCount; ++c) helpers.emplace_back(readChunks);
    } catch (const std::system_error&) {}
    readChunks();
    for (std::thread& helper : helpers) helper.join();
    if (outOfMemory) {
        ResizeNodes(nodes, base);
        throw std::bad_alloc();
    }

    std::size_t count = base;
    for (const Chunk& chunk : chunks) {
        if (chunk.errorLine != 0) return NameLine(chunk.errorLine) + chunk.error;
        skipped += chunk.skipped;
        const auto move = [&](auto& values) {
            std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(chunk.firstSlot),
                        chunk.nodeCount, values.begin() + static_cast<std::ptrdiff_t>(count));
        };
        // Left in place while no line before was left out.
        if (chunk.firstSlot != count) {
            move(nodes.x);
            move(nodes.y);
            move(nodes.value);
            move(nodes.line);
        }
        count += chunk.nodeCount;
    }
    ResizeNodes(nodes, count);
    lineCount += lines;
    return {};
}

} // namespace

std::string ReadDataLines(const DataInput& input, const DataReading& reading, DataNodes& nodes,
                          std::int64_t& skipped, std::size_t blockBytes) {
    nodes = {};
    skipped = 0;
    LineBlocks blocks(input, std::max<std::size_t>(blockBytes, 1));
    std::int64_t lineCount = 0; // lines before those of the block
    FieldChoice choice{};
    bool started = false, chosen = false;
    std::string_view text;
    for (LineBlocks::Status status; (status = blocks.Next(text)) != LineBlocks::Status::kEnd;) {
        if (status == LineBlocks::Status::kFailed) return "the input cannot be read";
        if (status == LineBlocks::Status::kLongLine) return NameLine(lineCount + 1) + kLongLine;
        if (!started) {
            started = true;
            if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
                return "line 1: the input is UTF-16 text; save it as UTF-8 (or ASCII) to read it";
            if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
        }
        // The header decides the fields of all lines.
        if (!chosen) {
            if (std::string error = ReadHeader(text, reading, lineCount, choice, chosen);
                !error.empty())
                return error;
            if (!chosen) continue;
        }
        if (std::string error = ReadBlockNodes(text, choice, reading, lineCount, nodes, skipped);
            !error.empty())
            return error;
    }
    return {};
}

std::string ReadDataLines(std::string_view text, const DataReading& reading, DataNodes& nodes,
                          std::int64_t& skipped, std::size_t blockBytes) {
    return ReadDataLines(ReadFromText(text), reading, nodes, skipped, blockBytes);
}

DataInput ReadFromText(std::string_view text) {
    return [text](std::span<char> block, std::size_t& got) mutable {
        got = std::min(block.size(), text.size());
        std::copy_n(text.data(), got, block.data());
        text.remove_prefix(got);
        return true;
    };
}
