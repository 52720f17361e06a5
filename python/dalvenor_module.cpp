// dalvenor, the Python module: the data mode's engine on NumPy arrays. The
// arrays are read in place; every call does its work on a thread of its own
// with the GIL released, while the calling thread looks for signals, so that
// Ctrl-C stops it. Error rule: input or options refused raise ValueError with
// the command's message, nodes named by their index (from 0).
#include "batch/data_job.h"
#include "batch/data_mesh.h"
#include "common/cancel.h"
#include "field/contours.h"
#include "platform/gdi/bitmap_pixels.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace py = pybind11;
using namespace py::literals;

namespace {

// As the command takes them.
constexpr int kMaxLevels = 1000;
constexpr int kMaxThreads = 1024;
constexpr int kMaxSide = 4096; // [pixels]
constexpr int kDefaultSide = 800;

// How often the calling thread looks for signals while the work runs.
constexpr auto kSignalPoll = std::chrono::milliseconds(50);

// Runs work on a thread of its own, with the GIL released, and rethrows
// what it throws. Meanwhile the calling thread takes the GIL every
// kSignalPoll to run the signal handlers: when one raises (Ctrl-C's
// KeyboardInterrupt), the work's cancel flag is raised, the work stops at
// its next safe point, and the handler's exception goes on from here.
template <typename Work>
void RunReleased(Work&& work) {
    // Lives on the calling thread's stack and is shared with the work by reference, so the
    // function must not return or throw before the work has ended; the wait below sees to that.
    CancelFlag cancel{false};
    bool signalled = false;
    {
        // The block ends before the throw at the bottom, so the GIL is held again when the pending
        // Python error is picked up.
        const py::gil_scoped_release released;
        // std::launch::async forces a real thread; the default policy may defer the work until
        // get(), and wait_for would then never report a timeout or an end. Whatever work() throws
        // is kept in the future. The work runs without the GIL, so it must not touch Python
        // objects.
        std::future<void> done = std::async(std::launch::async, [&] {
            // Installed on the work's own thread before it starts, so that the CancelRequested()
            // calls made by work() see this call's flag.
            const CancelScope scope(&cancel);
            work();
        });
        // wait_for returns as soon as the work ends, so a short call does not sit out the full
        // poll interval.
        while (!signalled && done.wait_for(kSignalPoll) == std::future_status::timeout) {
            // Held for one check only and released at the end of each turn, so other Python
            // threads can run in between.
            const py::gil_scoped_acquire held;
            // A nonzero result means that a handler raised and its exception is now pending.
            // Python runs signal handlers on the main thread alone, so a call made from another
            // Python thread gets 0 here and runs to its end.
            signalled = PyErr_CheckSignals() != 0;
        }
        cancel = signalled;
        // Needed after a signal too: the work still reads and writes the caller's locals until it
        // reaches a point where it stops.
        done.wait();
        // Rethrows the work's exception here. After a signal it is skipped, so an error from the
        // interrupted work cannot replace the handler's exception.
        if (!signalled) done.get();
    }
    // Takes over the Python error that the handler left pending, which is why nothing between the
    // check and this line may clear it.
    if (signalled) throw py::error_already_set();
}

// A refusal of the engine's. Its messages on the nodes start with the
// input's name and a colon, and the arrays have no name.
[[noreturn]] void Refuse(std::string message) {
    // ": some text" becomes "some text"; a message without that prefix passes unchanged. This is
    // called on the work's thread without the GIL, which is fine for py::value_error: it is a
    // plain C++ exception, and pybind11 makes the Python one when it leaves the bound function.
    if (message.starts_with(": ")) message.erase(0, 2);
    throw py::value_error(message);
}

// ---- Reading the arrays ----

// The reals of object, in place when it is a 1-D array of float64 or
// float32 in any stride, else converted to float64; keep holds the array.
RealColumn ReadColumn(py::handle object, const char* name, py::object& keep, std::size_t& count) {
    py::array array;
    // With 0 as the flags the test looks at the element type and not at the memory layout, so a
    // view such as a[::2] is taken as it is. An integer array, for example, fails both tests and
    // is converted.
    if (py::isinstance<py::array_t<double, 0>>(object) ||
        py::isinstance<py::array_t<float, 0>>(object))
        array = py::reinterpret_borrow<py::array>(object);
    else
        array = py::array_t<double, py::array::forcecast>::ensure(object);
    // ensure() clears the Python error and returns an empty object when the conversion fails, so
    // the refusal is raised here with the argument's name.
    if (!array) throw py::value_error(std::string(name) + " is not an array of real numbers");
    // A plain number becomes an array of 0 dimensions and is refused here as well.
    if (array.ndim() != 1)
        throw py::value_error(std::string(name) + " has " + std::to_string(array.ndim()) +
                              " dimensions; it takes one");
    count = static_cast<std::size_t>(array.shape(0));
    // The returned column is only a pointer. Without this reference a converted array would be
    // freed on return, and a borrowed one could be freed by other Python code while the GIL is
    // released.
    keep = array;
    // The stride is in bytes and may be negative: for a[::-1] on float64, data() is the last
    // element in memory and the stride is -8. The last field tells float32 from float64.
    return {static_cast<const std::byte*>(array.data()), array.strides(0),
            py::isinstance<py::array_t<float, 0>>(array)};
}

// The columns point into the arrays that kept holds, so this must outlive the work that reads
// them. Destroying it drops Python references and needs the GIL; callers therefore declare it
// outside the function they hand to RunReleased.
struct NodeArrays {
    DataNodeColumns columns;
    py::object kept[3];
};

// x, y and values (None: zeros) as the mesh reads them.
NodeArrays ReadNodes(py::handle x, py::handle y, py::handle values) {
    // Static because the returned columns may point at it after this function has ended.
    static constexpr double kZero = 0;
    NodeArrays nodes{};
    std::size_t counts[3] = {};
    nodes.columns.x = ReadColumn(x, "x", nodes.kept[0], counts[0]);
    nodes.columns.y = ReadColumn(y, "y", nodes.kept[1], counts[1]);
    // For None a stride of 0 makes every index read the same zero, so no array of zeros is
    // allocated however many nodes there are.
    nodes.columns.value = values.is_none()
                              ? RealColumn{reinterpret_cast<const std::byte*>(&kZero), 0, false}
                              : ReadColumn(values, "values", nodes.kept[2], counts[2]);
    // counts[2] stays 0 when values is None, so it is compared only when values were given;
    // otherwise any nonempty x would be refused.
    if (counts[1] != counts[0] || (!values.is_none() && counts[2] != counts[0]))
        throw py::value_error(
            values.is_none()
                ? "x and y differ in length: " + std::to_string(counts[0]) + " and " +
                      std::to_string(counts[1])
                : "x, y and values differ in length: " + std::to_string(counts[0]) + ", " +
                      std::to_string(counts[1]) + " and " + std::to_string(counts[2]));
    nodes.columns.count = counts[0];
    nodes.columns.mergeOption = "merge_duplicates=True";
    return nodes;
}

// On the work's thread: mesh from nodes, or a refusal; unspecified when cancelled.
void BuildMesh(const NodeArrays& nodes, bool mergeDuplicates, DataMesh& mesh) {
    std::int64_t merged = 0;
    const std::string error = BuildDataMesh(nodes.columns, mergeDuplicates, mesh, merged);
    // After a cancel an error text is not reported as a refusal and the function returns normally.
    // Callers must therefore test CancelRequested() before they read mesh.
    if (!error.empty() && !CancelRequested()) Refuse(error);
}

// A NumPy array of shape on data, whose elements are made of Ts without
// padding; the array owns data and frees it.
template <typename T, typename Element>
py::array_t<T> OwningArray(std::vector<Element>&& data, std::vector<py::ssize_t> shape) {
    // For example std::array<std::int32_t, 3> as int32: 12 bytes are a multiple of 4 and both
    // align to 4, so M triangles can be read as 3 * M integers.
    static_assert(sizeof(Element) % sizeof(T) == 0 && alignof(Element) == alignof(T));
    // Moving the vector to the heap keeps its buffer, so no elements are copied even for a large
    // result.
    auto* owned = new std::vector<Element>(std::move(data));
    // The capsule deletes the vector when its last reference goes. The local reference ends with
    // this function; the one that the array holds remains.
    const py::capsule free(owned, [](void* p) { delete static_cast<std::vector<Element>*>(p); });
    // Passing the capsule as the base makes pybind11 wrap the pointer; without a base it would
    // copy the data. The shape is taken as row-major and is not checked here, so its product must
    // equal the number of Ts in data.
    return py::array_t<T>(shape, reinterpret_cast<const T*>(owned->data()), free);
}

// ---- The options ----

// The options that a call takes as keywords, and which of them it was given.
class Options {
  public:
    // Keeps a reference, not a copy, so an Options must not outlive the kwargs of the call it was
    // made in.
    explicit Options(const py::kwargs& given) : given_(given) {}

    // An option passed as None counts as given here, while Get() returns None both for it and for
    // an absent one. So max_edge=None means the default, but levels=None goes to ReadLevels and is
    // refused.
    bool Has(const char* name) const { return given_.contains(name); }
    py::object Get(const char* name) const {
        return Has(name) ? py::reinterpret_borrow<py::object>(given_[name])
                         : py::object(py::none());
    }
    // Absent and None both read as false; other objects go by their truth value, so 1 is true.
    bool Flag(const char* name) const { return Has(name) && py::cast<bool>(given_[name]); }

    // Every keyword given is one of names; a TypeError otherwise.
    void Allow(std::initializer_list<const char*> names, const char* function) const {
        // pybind11 collects every unmatched keyword into the kwargs without complaint. Without
        // this check a misspelt option would silently have no effect.
        for (const auto& [key, value] : given_) {
            const std::string name = py::cast<std::string>(key);
            bool known = false;
            for (const char* n : names) known = known || name == n;
            if (!known)
                throw py::type_error(std::string(function) +
                                     "() got an unexpected keyword argument '" + name + "'");
        }
    }

  private:
    const py::kwargs& given_;
};

// bool is a subclass of int in Python and would pass the index check, so that True would be read
// as the number 1; it is excluded first. A float has no index conversion, so 7.0 is not a whole
// number here.
bool IsWhole(py::handle object) {
    return !py::isinstance<py::bool_>(object) && PyIndex_Check(object.ptr());
}

// #rrggbb.
FieldColour ReadColour(py::handle object, const char* refusal) {
    if (!py::isinstance<py::str>(object)) throw py::value_error(refusal);
    const std::string text = py::cast<std::string>(object);
    unsigned rgb = 0;
    const char* end = text.data() + text.size();
    // Parsing starts after the '#'. The min keeps the start within the text when it has no
    // characters. For an unsigned target from_chars takes neither a sign nor a 0x prefix.
    const auto [at, error] =
        std::from_chars(text.data() + std::min<std::size_t>(1, text.size()), end, rgb, 16);
    // The length and the end position are both needed: "#12345g" has 7 characters, but parsing
    // stops at the g, and "#123" parses to its end but is too short.
    if (text.size() != 7 || text[0] != '#' || error != std::errc() || at != end)
        throw py::value_error(refusal);
    // The casts keep the low 8 bits: 0x2040FF gives 0x20, 0x40 and 0xFF.
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb)};
}

// A whole number from low to high, or a refusal.
int ReadWhole(py::handle object, int low, int high, const char* refusal) {
    if (!IsWhole(object)) throw py::value_error(refusal);
    const auto number = py::cast<long long>(py::int_(py::reinterpret_borrow<py::object>(object)));
    // The range is tested in long long before narrowing; 2^32 + 7 is refused here, where a cast to
    // int first would make it 7.
    if (number < low || number > high) throw py::value_error(refusal);
    return static_cast<int>(number);
}

// Reals, one-dimensional.
std::vector<double> ReadReals(py::handle object, const char* refusal) {
    // Copies the values into a vector of its own, so the result is independent of the Python
    // object. Finiteness is left to the callers.
    const auto array = py::array_t<double, py::array::forcecast>::ensure(object);
    if (!array || array.ndim() != 1) throw py::value_error(refusal);
    std::vector<double> reals(static_cast<std::size_t>(array.shape(0)));
    for (std::size_t k = 0; k < reals.size(); ++k) reals[k] = array.at(k);
    return reals;
}

// levels: a count, or the levels themselves, finite and increasing.
void ReadLevels(py::handle object, DataJob& job) {
    constexpr char kRefusal[] = "levels takes a count from 2 to 1000, or at least two increasing "
                                "finite levels";
    // After this function either levels is empty and levelCount holds the count, or levels holds
    // the list and levelCount keeps its earlier value.
    job.levels.clear();
    if (IsWhole(object)) {
        job.levelCount = ReadWhole(object, 2, kMaxLevels, kRefusal);
        return;
    }
    if (py::isinstance<py::str>(object)) throw py::value_error(kRefusal);
    job.levels = ReadReals(object, kRefusal);
    // The list has the same upper limit as the count. The loop then wants each level strictly
    // above the one before: 1, 2, 2 fails at its third entry because 2 > 2 is false. A NaN or
    // infinity fails the finiteness test.
    bool increasing = job.levels.size() >= 2 && job.levels.size() <= kMaxLevels;
    for (std::size_t k = 0; k < job.levels.size(); ++k)
        increasing = increasing && std::isfinite(job.levels[k]) &&
                     (k == 0 || job.levels[k] > job.levels[k - 1]);
    if (!increasing) throw py::value_error(kRefusal);
}

// colours: a named map, or a list of #rrggbb.
void ReadColours(py::handle object, DataJob& job) {
    constexpr char kRefusal[] = "colours takes window, viridis, cividis, gray or a list of at "
                                "least two colours '#rrggbb'";
    job.colourStops.clear();
    // A string is itself a sequence in Python, so names must be handled before the sequence test
    // below, or 'gray' would be read letter by letter.
    if (py::isinstance<py::str>(object)) {
        job.colourStops = NamedDataColours(py::cast<std::string>(object));
        // No stops for a name is taken to mean that the name is unknown.
        if (job.colourStops.empty()) throw py::value_error(kRefusal);
        return;
    }
    // Only sequences are taken, so a set or a generator is refused. Each element must then pass
    // ReadColour, which refuses anything but a string.
    if (!py::isinstance<py::sequence>(object)) throw py::value_error(kRefusal);
    for (const py::handle colour : py::reinterpret_borrow<py::sequence>(object))
        job.colourStops.push_back(ReadColour(colour, kRefusal));
    if (job.colourStops.size() < 2) throw py::value_error(kRefusal);
}

// Reals, count of them, all finite.
std::vector<double> ReadFiniteReals(py::handle object, std::size_t count, const char* refusal) {
    if (py::isinstance<py::str>(object)) throw py::value_error(refusal);
    std::vector<double> reals = ReadReals(object, refusal);
    if (reals.size() != count) throw py::value_error(refusal);
    // Refuses infinity along with NaN, so a caller cannot pass max_edge=inf; leaving the option
    // out gives that effect.
    for (const double r : reals)
        if (!std::isfinite(r)) throw py::value_error(refusal);
    return reals;
}

// The job of options as the command makes it of its own; size (width,
// height) None for the default.
DataJob ReadJob(const Options& options, py::handle size) {
    // Each option is read and checked by itself first, and the combinations are checked at the
    // end. A malformed value is therefore reported before a conflict between options.
    DataJob job{};
    job.width = job.height = kDefaultSide;
    if (!size.is_none()) {
        constexpr char kRefusal[] = "size takes (width, height), each from 1 to 4096";
        // The length is asked only of a sequence. A text of two characters gets past this test but
        // fails in ReadWhole, since its characters are not whole numbers.
        if (!py::isinstance<py::sequence>(size) || py::len(size) != 2)
            throw py::value_error(kRefusal);
        const py::sequence pair = py::reinterpret_borrow<py::sequence>(size);
        job.width = ReadWhole(pair[0], 1, kMaxSide, kRefusal);
        job.height = ReadWhole(pair[1], 1, kMaxSide, kRefusal);
    }
    // hardware_concurrency() may return 0 when the number is not known, hence the floor of 1. The
    // limit of kMaxThreads applies to a given count only.
    job.threads = !options.Get("threads").is_none()
                      ? ReadWhole(options.Get("threads"), 1, kMaxThreads,
                                  "threads takes a whole number from 1 to 1024")
                      : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    job.reading.threads = job.threads;
    job.levelCount = 7;
    // No finite edge is longer than infinity, so by default no triangle is left out for its
    // length.
    job.maxEdge = std::numeric_limits<double>::infinity();
    job.mergeDuplicates = options.Flag("merge_duplicates");
    job.drawMarks = options.Flag("marks");
    if (const py::object world = options.Get("world"); !world.is_none()) {
        constexpr char kRefusal[] = "world takes (x0, y0, x1, y1) with x0 < x1 and y0 < y1";
        const std::vector<double> w = ReadFiniteReals(world, 4, kRefusal);
        // The comparisons are strict, so a window without width or height, such as (0, 0, 0, 1),
        // is refused.
        if (!(w[0] < w[2] && w[1] < w[3])) throw py::value_error(kRefusal);
        job.hasWorld = true;
        job.worldX0 = w[0];
        job.worldY0 = w[1];
        job.worldX1 = w[2];
        job.worldY1 = w[3];
    }
    if (const py::object style = options.Get("style"); !style.is_none()) {
        const std::string name = py::isinstance<py::str>(style) ? py::cast<std::string>(style) : "";
        if (name != "smooth" && name != "bands" && name != "window")
            throw py::value_error("style takes 'smooth', 'bands' or 'window'");
        // The check above has left three possible names, so the last branch can only be 'window'.
        job.style = name == "smooth"  ? DataStyle::kSmooth
                    : name == "bands" ? DataStyle::kBands
                                      : DataStyle::kWindow;
    }
    // When the option is absent the map named "window" is read, so colourStops is filled for every
    // job. Here "window" names a colour map, not the style of the same name.
    ReadColours(options.Has("colours") ? options.Get("colours") : py::str("window"), job);
    if (options.Has("levels")) ReadLevels(options.Get("levels"), job);
    if (const py::object edge = options.Get("max_edge"); !edge.is_none()) {
        constexpr char kRefusal[] = "max_edge takes a length above 0 in the data's units";
        // Wrapping the single value in a tuple lets the list reader check that it is one finite
        // real; a list given as max_edge becomes two-dimensional and is refused.
        job.maxEdge = ReadFiniteReals(py::make_tuple(edge), 1, kRefusal)[0];
        if (!(job.maxEdge > 0)) throw py::value_error(kRefusal);
    }
    job.decor.isolines = options.Flag("isolines");
    job.decor.legend = options.Flag("legend");
    job.decor.isolineColour = {0x20, 0x20, 0x20};
    if (const py::object title = options.Get("title"); !title.is_none()) {
        if (!py::isinstance<py::str>(title)) throw py::value_error("title takes a text");
        job.decor.title = py::cast<std::string>(title);
    }
    const bool colouredIsolines = !options.Get("isoline_colour").is_none();
    if (colouredIsolines)
        job.decor.isolineColour =
            ReadColour(options.Get("isoline_colour"), "isoline_colour takes a colour '#rrggbb'");

    // Tested by whether the keywords were passed, since colourStops and levelCount hold defaults
    // anyway. So style='window' with levels=7 is refused, although 7 is the default count.
    if (job.style == DataStyle::kWindow && (options.Has("levels") || options.Has("colours")))
        throw py::value_error("levels and colours are not for style='window', which has the "
                              "window's own");
    // Picks the first option in conflict, in this order, to name in the message. The title is
    // judged by its presence, not by its text.
    const char* decor = job.decor.isolines                ? "isolines"
                        : job.decor.legend                ? "legend"
                        : !options.Get("title").is_none() ? "title"
                                                          : nullptr;
    if (job.style == DataStyle::kWindow && decor != nullptr)
        throw py::value_error(std::string(decor) +
                              " is not for style='window', whose levels are the window's own");
    // Refused instead of ignored, so that a colour without lines to draw it on does not pass
    // unnoticed.
    if (colouredIsolines && !job.decor.isolines)
        throw py::value_error("isoline_colour needs isolines=True");
    return job;
}

// The options of the picture that are given, the first of them, or null.
const char* FirstPictureOption(const Options& options, bool sized) {
    // An option counts as given unless it is absent, None or False, so isolines=False is accepted
    // with .geojson while style='smooth' is not, even if it changes nothing. levels, colours,
    // max_edge, threads and merge_duplicates are left out because the contours take them.
    for (const char* name :
         {"world", "style", "isolines", "legend", "title", "isoline_colour", "marks"})
        if (!options.Get(name).is_none() &&
            !(py::isinstance<py::bool_>(options.Get(name)) && !options.Flag(name)))
            return name;
    return sized ? "size" : nullptr;
}

// size is missing because render() has it as a parameter of its own; save() receives it among the
// keywords and lists it itself.
const std::initializer_list<const char*> kPictureOptions = {
    "style", "levels",   "colours", "isolines", "isoline_colour",   "legend",
    "title", "max_edge", "threads", "world",    "merge_duplicates", "marks"};

// ---- The calls ----

// x's 16 bits spread to the even bits of 32.
constexpr std::uint32_t SpreadBits(std::uint32_t x) {
    // Each step doubles the number of groups and halves their width: 8, 4, 2, then 1 bit, with a
    // gap as wide after each. For example 5 (binary 101) becomes 17 (binary 10001). Bits of x
    // above the 16th would corrupt the result, so x must be below 2^16.
    x = (x | x << 8) & 0x00FF00FFu;
    x = (x | x << 4) & 0x0F0F0F0Fu;
    x = (x | x << 2) & 0x33333333u;
    return (x | x << 1) & 0x55555555u;
}

// The mesh's triangles in the order of a Z curve over their centres.
// matplotlib's contouring walks from triangle to neighbouring triangle, and
// neighbours near each other in the rows keep its walk in the cache: at a
// million random nodes its tricontourf takes 2.1 s on them against 5.7 s in
// the triangulation's own order (and 4.2 s in qhull's). A stable radix sort,
// two digits of 16 bits, keeps the order of triangles in one cell.
void OrderAlongCurve(DataMesh& mesh) {
    auto& triangles = mesh.triangles;
    const std::size_t count = triangles.size();
    std::vector<std::uint32_t> key(count), order(count), sorted(count);
    for (std::size_t t = 0; t < count; ++t) {
        // Three times the centre: below 3 * 2^30, 16 bits from bit 16 on.
        std::uint32_t x = 0, y = 0;
        for (const std::int32_t corner : triangles[t]) {
            x += static_cast<std::uint32_t>(mesh.nodes[static_cast<std::size_t>(corner)].x);
            y += static_cast<std::uint32_t>(mesh.nodes[static_cast<std::size_t>(corner)].y);
        }
        // x takes the even bits and y the odd ones: with 3 and 1 after the shift the key is 5 | 2
        // = 7. The sum of the corners need not be divided by three, since every triangle has the
        // same factor. The shifted sum is below 3 * 2^14 = 49152 and so fits 16 bits.
        key[t] = SpreadBits(x >> 16) | SpreadBits(y >> 16) << 1;
        order[t] = static_cast<std::uint32_t>(t);
    }
    // The low digit goes first; the second pass then keeps that order among keys with equal high
    // digits.
    for (const int shift : {0, 16}) {
        // The extra slot lets counts be stored one place up, so that the running sum gives where
        // each digit begins. With digits 0, 0 and 2, digit 0 begins at 0 and digit 2 at 2.
        std::vector<std::size_t> start((1 << 16) + 1, 0);
        for (const std::uint32_t t : order) ++start[(key[t] >> shift & 0xFFFFu) + 1];
        for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
        // Reading order from front to back and stepping each start forward keeps equal digits in
        // their earlier order, on which the two-pass sort depends.
        for (const std::uint32_t t : order) sorted[start[key[t] >> shift & 0xFFFFu]++] = t;
        // order now holds this pass's result for the next pass or the final copy, and sorted
        // becomes scratch space.
        order.swap(sorted);
    }
    std::vector<std::array<std::int32_t, 3>> reordered(count);
    // Whole triangles are moved, with their corners in the same order, so their orientation is
    // unchanged.
    for (std::size_t k = 0; k < count; ++k) reordered[k] = triangles[order[k]];
    triangles = std::move(reordered);
}

py::array_t<std::int32_t> Triangulate(py::handle x, py::handle y, bool mergeDuplicates) {
    const NodeArrays nodes = ReadNodes(x, y, py::none());
    DataMesh mesh;
    RunReleased([&] {
        BuildMesh(nodes, mergeDuplicates, mesh);
        // A cancelled build leaves the mesh unspecified, so its corner indices must not be used to
        // look up nodes.
        if (CancelRequested()) return;
        // Must come before the corners are renumbered below: it looks them up in mesh.nodes, and
        // an index into the caller's arrays could point at another node or past the end.
        OrderAlongCurve(mesh);
        // An empty source means that the mesh's node numbers are already the caller's. Otherwise
        // source maps each mesh node to an index in the input arrays, and the corners are
        // translated through it.
        if (mesh.source.empty()) return;
        for (auto& t : mesh.triangles)
            for (std::int32_t& corner : t)
                corner = static_cast<std::int32_t>(mesh.source[static_cast<std::size_t>(corner)]);
    });
    const auto rows = static_cast<py::ssize_t>(mesh.triangles.size());
    return OwningArray<std::int32_t>(std::move(mesh.triangles), {rows, 3});
}

py::array_t<std::uint8_t> Render(py::handle x, py::handle y, py::handle values, py::handle size,
                                 const py::kwargs& given) {
    const Options options(given);
    options.Allow(kPictureOptions, "render");
    // The options are read before the arrays, so a bad option is refused without converting any
    // data.
    DataJob job = ReadJob(options, size);
    job.transparentOutside = true;
    const NodeArrays nodes = ReadNodes(x, y, values);
    // Filled on the work's thread and read on this one only after RunReleased has returned, so it
    // needs no lock.
    std::vector<std::uint8_t> rgba;
    RunReleased([&] {
        DataMesh mesh;
        BuildMesh(nodes, job.mergeDuplicates, mesh);
        if (CancelRequested()) return;
        HBITMAP bitmap = nullptr;
        const std::string error = DrawDataMesh(mesh, "", job, bitmap);
        if (bitmap != nullptr && !CancelRequested()) {
            const BitmapPixels pixels = GetBitmapPixels(bitmap);
            rgba.resize(std::size_t(pixels.width) * pixels.height * 4);
            for (std::size_t k = 0; k < rgba.size() / 4; ++k) {
                // A pixel is one 32-bit word with alpha in the top byte, then red, green and blue;
                // NumPy gets the bytes in the order R, G, B, A. 0xFF204060 becomes 32, 64, 96,
                // 255.
                const std::uint32_t p = pixels.pixels[k];
                rgba[4 * k] = static_cast<std::uint8_t>(p >> 16);
                rgba[4 * k + 1] = static_cast<std::uint8_t>(p >> 8);
                rgba[4 * k + 2] = static_cast<std::uint8_t>(p);
                rgba[4 * k + 3] = static_cast<std::uint8_t>(p >> 24);
            }
        }
        // Freed before Refuse, which throws; the pixels have been copied into rgba by then.
        if (bitmap != nullptr) DeleteObject(bitmap);
        if (!error.empty() && !CancelRequested()) Refuse(error);
    });
    // Rows come first in the array, so a size of (600, 400) gives the shape (400, 600, 4).
    return OwningArray<std::uint8_t>(std::move(rgba), {job.height, job.width, 4});
}

// The command's output by the path's extension, in any case.
DataOutput ChooseOutput(const std::filesystem::path& path) {
    DataOutput output{};
    if (!ChooseDataOutputByExtension(path.string(), output))
        throw py::value_error("the data mode writes .png, .svg, .pdf or .geojson, which '" +
                              path.filename().string() + "' does not name");
    return output;
}

void Save(py::handle pathLike, py::handle x, py::handle y, py::handle values,
          const py::kwargs& given) {
    // os.fsdecode takes str, bytes and os.PathLike objects, so a pathlib.Path works too. It is
    // called here, while the GIL is held.
    const std::filesystem::path path =
        py::cast<std::string>(py::module_::import("os").attr("fsdecode")(pathLike));
    const Options options(given);
    options.Allow({"size", "style", "levels", "colours", "isolines", "isoline_colour", "legend",
                   "title", "max_edge", "threads", "world", "merge_duplicates", "marks"},
                  "save");
    const py::object size = options.Get("size");
    DataJob job = ReadJob(options, size);
    job.output = ChooseOutput(path);
    job.outputPath = path.string();
    // Picture options are refused for contours instead of being ignored; the first one found is
    // named.
    if (job.output == DataOutput::kGeoJson)
        if (const char* option = FirstPictureOption(options, !size.is_none()))
            throw py::value_error(std::string(option) +
                                  " is for pictures, not .geojson, which holds the contours");
    // When both marks and style='window' are given, the message names marks.
    if ((job.style == DataStyle::kWindow || job.drawMarks) && job.output != DataOutput::kPng)
        throw py::value_error(std::string(job.drawMarks ? "marks" : "style='window'") +
                              " draws into a .png only");
    const NodeArrays nodes = ReadNodes(x, y, values);
    RunReleased([&] {
        DataMesh mesh;
        BuildMesh(nodes, job.mergeDuplicates, mesh);
        // Stops before the output step, since a cancelled build leaves nothing valid to write.
        if (CancelRequested()) return;
        const std::string error = RenderDataMesh(mesh, "", job);
        if (!error.empty() && !CancelRequested()) Refuse(error);
    });
}

// The mesh of the nodes with the options that contours take, its levels and shown triangles.
struct ContourPlan {
    DataMesh mesh;
    std::vector<double> levels;
    std::vector<std::array<std::int32_t, 3>> shown;
    // Pairs the mesh's nodes and values with the shown triangles instead of all of them, so
    // contours end where max_edge leaves a gap. Valid only after PlanContours has filled the plan.
    FieldMesh Field() const { return {mesh.nodes, mesh.values, shown}; }
};

DataJob ReadContourJob(py::handle levels, const py::kwargs& given, const char* function) {
    const Options options(given);
    options.Allow({"max_edge", "merge_duplicates"}, function);
    // Only two keywords can have passed Allow, so everything else in the job is at its default and
    // none of the conflicts between options can arise.
    DataJob job = ReadJob(options, py::none());
    // levels is a positional argument here and not among the keywords, so it is read separately
    // and replaces the default count of 7.
    ReadLevels(levels, job);
    return job;
}

// On the work's thread.
void PlanContours(const NodeArrays& nodes, const DataJob& job, ContourPlan& plan) {
    BuildMesh(nodes, job.mergeDuplicates, plan.mesh);
    if (CancelRequested()) return;
    // Needs the finished mesh, since a count of levels is spread over its values.
    plan.levels = ChooseLevels(job, plan.mesh);
    plan.shown = ShownTriangles(plan.mesh, job.maxEdge);
}

// points in the data's coordinates as a (K, 2) array.
py::array_t<double> DataPoints(const DataMesh& mesh, const std::vector<ContourPoint>& points) {
    std::vector<double> xy(2 * points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        // Contour points are in grid units measured from the frame's origin, so each is scaled to
        // the data's units and then shifted by the origin.
        xy[2 * k] = mesh.frame.originX + GridToData(mesh, points[k].x);
        xy[2 * k + 1] = mesh.frame.originY + GridToData(mesh, points[k].y);
    }
    return OwningArray<double>(std::move(xy), {static_cast<py::ssize_t>(points.size()), 2});
}

py::list Isolines(py::handle x, py::handle y, py::handle values, py::handle levels,
                  const py::kwargs& given) {
    const DataJob job = ReadContourJob(levels, given, "isolines");
    const NodeArrays nodes = ReadNodes(x, y, values);
    ContourPlan plan;
    std::vector<LevelIsolines> traced;
    RunReleased([&] {
        PlanContours(nodes, job, plan);
        // Tracing uses no Python objects; the lists are built after RunReleased, when the GIL is
        // held again.
        if (!CancelRequested()) traced = TraceIsolines(plan.Field(), plan.levels);
    });
    py::list result;
    for (const LevelIsolines& level : traced) {
        py::list lines;
        // Lines of fewer than two points are dropped, which keeps the promise of K >= 2. A level
        // that loses all its lines still gets its entry, with an empty list.
        for (const Isoline& line : level.lines)
            if (line.points.size() >= 2)
                lines.append(py::make_tuple(DataPoints(plan.mesh, line.points), line.closed));
        result.append(py::make_tuple(level.level, lines));
    }
    return result;
}

py::list Bands(py::handle x, py::handle y, py::handle values, py::handle levels,
               const py::kwargs& given) {
    const DataJob job = ReadContourJob(levels, given, "bands");
    const NodeArrays nodes = ReadNodes(x, y, values);
    ContourPlan plan;
    std::vector<FieldBand> traced;
    RunReleased([&] {
        PlanContours(nodes, job, plan);
        if (!CancelRequested()) traced = TraceBands(plan.Field(), plan.levels);
    });
    py::list result;
    for (const FieldBand& band : traced) {
        py::list polygons;
        // As in the GeoJSON: a ring takes at least three corners, and a
        // polygon without its outer ring is none.
        for (const BandPolygon& polygon : band.polygons) {
            // Skips the polygon's holes along with it, since the first ring of each returned
            // polygon must be its outer one.
            if (polygon.outer.size() < 3) continue;
            py::list rings;
            rings.append(DataPoints(plan.mesh, polygon.outer));
            for (const ContourRing& hole : polygon.holes)
                if (hole.size() >= 3) rings.append(DataPoints(plan.mesh, hole));
            polygons.append(rings);
        }
        result.append(py::make_tuple(band.lower, band.upper, polygons));
    }
    return result;
}

// Appended to the docstrings of render and save. The defaults and limits are written out as text,
// so a change in ReadJob or the constants has to be repeated here.
constexpr char kOptionsDoc[] = R"(
The options, as keywords, are the command's (dalvenor-render --data):
  style='smooth'      'smooth', 'bands' or 'window'
  levels=7            a count from 2 to 1000 spread from the smallest value to
                      the largest, or the levels, increasing
  colours='window'    'window', 'viridis', 'cividis', 'gray' or a list of
                      '#rrggbb', resampled to the levels
  isolines=False      every level's isolines over the field
  isoline_colour      '#rrggbb' (default '#202020'), with isolines
  legend=False        a colour bar and a frame with ticks
  title=None          a text above the field
  max_edge=None       triangles with a longer edge [data units] stay unpainted
  threads=None        the threads to work on (default: one per core); the
                      result is the same for every count
  world=None          (x0, y0, x1, y1): the data window shown
  merge_duplicates=False
                      nodes at one position become one node with their mean
                      value (otherwise they are a ValueError naming both)
  marks=False         the window's node crosses, markers and mesh outline
The window style takes none of levels, colours, isolines, legend and title.
)";

} // namespace

PYBIND11_MODULE(dalvenor, m) {
    m.doc() = R"(The exact contouring engine of dalvenor-render's data mode on NumPy arrays.

x, y and values are 1-D arrays of one length (float64 or float32 are read in
place in any stride; other reals are converted). The nodes are snapped to a
grid of 2^30 steps over their box and triangulated there by exact predicates.
Input refused raises ValueError with the command's message, nodes named by
their index from 0. The GIL is released while the work runs; Ctrl-C stops it
(KeyboardInterrupt).

    import dalvenor, matplotlib.pyplot as plt, matplotlib.tri as mtri
    triangles = dalvenor.triangulate(x, y)
    plt.tricontourf(mtri.Triangulation(x, y, triangles), z, levels=7)
    plt.imshow(dalvenor.render(x, y, z, (600, 400), style='bands'))
)";
    // merge_duplicates is a declared keyword here, so pybind11 itself rejects unknown ones; the
    // other functions take kwargs and rely on Options::Allow.
    m.def("triangulate", &Triangulate, "x"_a, "y"_a, py::kw_only(), "merge_duplicates"_a = false,
          R"(The Delaunay triangulation of the nodes (x[k], y[k]).

Returns an (M, 3) int32 array of node indices (from 0), each triangle
counter-clockwise, as matplotlib.tri.Triangulation(x, y, triangles) takes
it, in the order of a curve through their centres (in which matplotlib's
contouring runs fastest). Decided on the grid by exact predicates: no triangle is inverted or
flat, no node lies strictly inside a triangle's circumcircle, nodes on a
straight hull side are joined along it, and four nodes on one circle are
split by an order that depends on the grid points alone.

Nodes at one grid point raise ValueError naming both indices, unless
merge_duplicates=True: then the triangles use the first node of each
position, and the others are in none.)");
    // The joined docstring is a temporary that lives until the end of this statement; that is
    // enough because pybind11 keeps its own copy of the text.
    m.def("render", &Render, "x"_a, "y"_a, "values"_a, "size"_a = py::make_tuple(800, 800),
          (std::string(R"(The data mode's picture of the field as an (H, W, 4) uint8 RGBA array.

size is (W, H) [pixels], each from 1 to 4096. The RGB channels are those of
the PNG that save() writes with the same options. Alpha is 0 on the field's
pixels that nothing paints (no shown triangle holds their centre, no mark
covers them), which the PNG shows black (or, next to the hull, with the
isolines' anti-aliased edge), and 255 everywhere else, legend and title
included.
)") + kOptionsDoc)
              .c_str());
    m.def("save", &Save, "path"_a, "x"_a, "y"_a, "values"_a,
          (std::string(R"(Writes the nodes' picture or contours to path as dalvenor-render does.

The extension says what: .png, .svg, .pdf (the picture, size=(W, H),
default (800, 800)) or .geojson (the bands and isolines in the data's
coordinates; takes only levels, colours, max_edge, threads and
merge_duplicates). The file holds the command's bytes for the same nodes and
options.
)") + kOptionsDoc)
              .c_str());
    m.def("isolines", &Isolines, "x"_a, "y"_a, "values"_a, "levels"_a,
          R"(The isolines of every level, in the data's coordinates.

levels: a count from 2 to 1000 spread from the smallest value to the
largest, or the levels, increasing. Keywords: max_edge, merge_duplicates.

Returns a list, one (level, lines) a level in order; lines is a list of
(points, closed): points a (K, 2) float64 array of (x, y), K >= 2, closed True for
a ring (its first point not repeated at the end), False for a line that
ends on the outline of the triangles (the hull, or a max_edge gap). Each
line keeps the values at or above the level on its left.)");
    m.def("bands", &Bands, "x"_a, "y"_a, "values"_a, "levels"_a,
          R"(The region of every band between two levels, as polygons in the data's coordinates.

levels as for isolines(); keywords: max_edge, merge_duplicates.

Returns a list, one (lower, upper, polygons) a band that holds area: band
lower <= v < upper (the last band between levels closed), and where the
field goes beyond the levels a band (-inf, levels[0]) first and one
(levels[-1], inf) last. polygons is a list of polygons, each a list of
rings, (K, 2) float64 arrays of (x, y), K >= 3, the first point not repeated:
the outer ring first, counter-clockwise, then its holes, clockwise. The
polygons of all bands tile the shown triangles.)");
}
