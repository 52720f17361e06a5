// The batch renderer's output: standard output for "-", a device or a pipe
// written in place, and a regular file replaced only once its successor is
// complete, so that a failed write leaves an earlier file as it was.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

// One output being written. A regular file (or a new one) is written as a new
// file in the same folder, under a name of its own drawn at random and made
// exclusively (O_EXCL), with the mode a new file gets from the umask (or the
// permissions of the file it replaces), and renamed over the output by
// Close; it is not synced to the disk. Anything else that exists at path
// (/dev/null, a pipe) is opened in place. Error rule: every failure is a text
// "cannot write PATH: REASON" with the system's reason, and leaves no new file
// behind; the destructor removes one not yet closed.
class OutputFile {
  public:
    explicit OutputFile(std::string path) : path_(std::move(path)) {}
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Returns an empty text, or what went wrong; Stream() is then null.
    std::string Open();
    std::FILE* Stream() const { return stream_; }
    // The text of a failed write of the stream, errno reason.
    std::string Failure(int reason) const;
    // Flushes and closes the stream (standard output stays open) and puts
    // the new file in place. Returns an empty text, or what went wrong.
    std::string Close();

  private:
    std::string path_;
    std::string target_;    // what the new file replaces
    std::string temporary_; // the new file, while it is not in place
    std::FILE* stream_ = nullptr;
};

// Whether an output at path can be made, asked before the work starts: a file
// can be created in the folder of a file to be replaced (it is removed again),
// or what exists there can be written. Returns an empty text, or Open's text.
std::string CheckOutput(const std::string& path);

// Writes path through write(OutputFile&), which returns an empty text or what
// went wrong, between Open and Close.
template <typename Write>
std::string WriteOutput(const std::string& path, Write&& write) {
    OutputFile output(path);
    std::string failure = output.Open();
    if (failure.empty()) failure = write(output);
    return failure.empty() ? output.Close() : failure;
}
