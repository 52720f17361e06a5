// The free-format number reader on arbitrary text: a refusal leaves the value
// alone; an accepted number is the one strtof reads from the same item, is
// written back by the record writer in a form that reads as the same float,
// and fits the value dialog's tip text record.
#include "fuzz/fuzz_input.h"
#include "platform/text/free_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace std::literals;

namespace {

constexpr int kTipTextLength = 100;

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "free_format_fuzz: %s\n", what);
    std::abort();
}

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void CheckWrittenBack(float value, int nodeNumber) {
    char record[kTipTextLength];
    int status = 0;
    WriteFreeFormatRecord(record,
                          {TextItem("Point #"), IntegerItem(nodeNumber), TextItem("\r"),
                           TextItem(" Parameter value ="), RealItem(value), TextItem("\0"sv)},
                          status);
    Require(status == 0, "the tip text record does not fit 100 characters");
    const std::string_view text(record, kTipTextLength);
    const std::size_t valueAt = text.find('=') + 1;
    float back = 0.0f;
    ReadFreeFormatReal(text.substr(valueAt, text.find('\0') - valueAt), back, status);
    Require(status == 0 && SameBits(back, value), "the written value reads back differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    const int nodeNumber = 1 + TakeByte(in) % 30;
    const std::string_view text = TakeText(in, in.size);

    constexpr float kUntouched = -12345.5f;
    float value = kUntouched;
    int status = 1;
    ReadFreeFormatReal(text, value, status);
    Require(status == 0 || status == -1 || status == -2, "status outside 0, -1, -2");
    if (status != 0) {
        Require(SameBits(value, kUntouched), "a refused text changed the value");
        return 0;
    }
    Require(std::isfinite(value), "an accepted number is not finite");

    const std::size_t first = text.find_first_not_of(' ');
    const std::string item(text.substr(first, text.find(' ', first) - first));
    char* end = nullptr;
    const float expected = std::strtof(item.c_str(), &end);
    Require(end == item.c_str() + item.size(), "strtof does not read the whole accepted item");
    Require(SameBits(value, expected), "the value differs from strtof's");
    CheckWrittenBack(value, nodeNumber);
    return 0;
}
