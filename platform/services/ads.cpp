// One lock guards the whole service; actions fire under it and only change state and post, so
// game code never runs on the worker or under the lock. See ads.hpp for the guarantees.
//
// A show runs inside a game frame, so it asks nothing of the heap: its log line is written into
// the log's text, which takes its room ahead; its record was made with the ad at the load and is
// copied into the history's kept room; its answers are actions and posts that hold their captures
// in their own buffers. Creating a view and answering a load ask nothing either: states, ads and
// views take blocks the service keeps from its start, and names are kept inline.

#include "platform/services/ads.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/inline_function.hpp"
#include "platform/json_file.hpp"

namespace platform::ads {

// ---------------------------------------------------------------------------------------------
// Names

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "Banner";
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::Rewarded: return "Rewarded";
        case AdFormat::AppOpen: return "AppOpen";
    }
    // Falls through to here for a value that is none of the named enumerators. With no default in
    // the switch, a compiler that warns about unhandled enumerators can still point out a new one.
    return "?";
}

const char* FullScreenAnswerName(FullScreenAnswer answer) {
    switch (answer) {
        case FullScreenAnswer::EarnRewardAndClose: return "EarnRewardAndClose";
        case FullScreenAnswer::CloseEarly: return "CloseEarly";
        case FullScreenAnswer::FailToOpen: return "FailToOpen";
    }
    return "?";
}

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Obtained: return "Obtained";
    }
    return "?";
}

// Any size other than Banner is treated as the medium rectangle, here and in the two measures
// below: 320 x 50 for a banner, 300 x 250 for the rest.
const char* AdSizeName(AdSize size) { return size == AdSize::Banner ? "Banner" : "MediumRectangle"; }
int AdSizeWidth(AdSize size) { return size == AdSize::Banner ? 320 : 300; }
int AdSizeHeight(AdSize size) { return size == AdSize::Banner ? 50 : 250; }

std::string ResponseInfo::ToString() const {
    std::string text;
    AppendTo(text);
    return text;
}

// Adds to the end of the text without clearing it, so a caller can build a longer message in one
// string. ToString starts from an empty one.
void ResponseInfo::AppendTo(std::string& text) const {
    text.append("ResponseInfo { ResponseId: ").append(responseId.view()).append(", Format: ");
    text.append(AdFormatName(format)).append(", AdUnitId: ").append(adUnitId.view()).append(" }");
}

// A key given twice keeps the later value. Returning the request itself lets calls be chained.
AdRequest& AdRequest::AddExtra(std::string key, std::string value) {
    extras[std::move(key)] = std::move(value);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Settings

namespace {

using json = nlohmann::json;
using S = AdServiceSettings;
using Field = std::variant<bool S::*, double S::*, std::int64_t S::*, std::string S::*, std::optional<std::string> S::*,
                           FullScreenAnswer S::*, ConsentStatus S::*>;

// Ties a setting's public name to the member it fills. The alternative held by the field also
// picks how the value is checked in SetField and how a flag's text is read in FlagValue.
struct Key {
    std::string_view name;
    Field field;
};

// A dotted name stands for a path of nested JSON objects: {"reward": {"amount": 5}} and the flag
// reward.amount=5 both end at the same row. A new setting whose type is already in Field needs
// only a row here; a new type needs an overload in SetField's visitor too.
const Key kKeys[] = {
    {"fill.interstitial", &S::fillInterstitial},
    {"fill.rewarded", &S::fillRewarded},
    {"fill.appOpen", &S::fillAppOpen},
    {"fill.banner", &S::fillBanner},
    {"loadLatency", &S::loadLatency},
    {"showDuration", &S::showDuration},
    {"userAnswer", &S::userAnswer},
    {"userClicks", &S::userClicks},
    {"consent.error", &S::consentError},
    {"consent.status", &S::consentStatus},
    {"consent.canRequestAds", &S::canRequestAds},
    {"initializeSucceeds", &S::initializeSucceeds},
    {"reward.amount", &S::rewardAmount},
    {"reward.type", &S::rewardType},
    {"paid.valueMicros", &S::paidValueMicros},
    {"paid.currency", &S::currencyCode},
};

// The pointer is into the static table, so it stays valid for the whole run. Null means the name
// is unknown, which callers report as an error.
const Key* FindKey(std::string_view name) {
    for (const auto& k : kKeys)
        if (k.name == name) return &k;
    return nullptr;
}

std::string Fail(std::string_view key, std::string_view expects, const json& got) {
    return "ad settings: '" + std::string(key) + "' expects " + std::string(expects) + ", got " + json_file::Quote(got);
}

// Matches against the same function that prints the names, so a printed name can be read back. The
// match is exact, case included.
template <class E, std::size_t N>
std::optional<E> EnumFromName(std::string_view name, const E (&values)[N], const char* (*nameOf)(E)) {
    for (E v : values)
        if (name == nameOf(v)) return v;
    return std::nullopt;
}

// These lists are what EnumFromName searches. An enumerator missing from its list is refused as
// text even if its name function knows it.
constexpr FullScreenAnswer kAnswers[] = {FullScreenAnswer::EarnRewardAndClose, FullScreenAnswer::CloseEarly,
                                         FullScreenAnswer::FailToOpen};
constexpr ConsentStatus kStatuses[] = {ConsentStatus::Unknown, ConsentStatus::Required, ConsentStatus::NotRequired,
                                       ConsentStatus::Obtained};

// Checks the value against the member's type, then stores it. A returned text is the error, and
// the setting is then untouched; nullopt means it was stored.
std::optional<std::string> SetField(S& s, const Key& key, const json& v) {
    // One overload for each alternative of Field. std::visit needs them all, so a type added to
    // Field without its overload does not compile.
    struct Visitor {
        S& s;
        const Key& key;
        const json& v;
        std::optional<std::string> operator()(bool S::*m) const {
            if (!v.is_boolean()) return Fail(key.name, "true or false", v);
            s.*m = v.get<bool>();
            return std::nullopt;
        }
        std::optional<std::string> operator()(double S::*m) const {
            // Integers count as numbers too, so 3 is as good as 3.0. The finite test matters for
            // flags: std::from_chars reads "inf" and "nan" as doubles, and they are turned away
            // here.
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
                return Fail(key.name, "a number of 0 or more", v);
            s.*m = v.get<double>();
            return std::nullopt;
        }
        std::optional<std::string> operator()(std::int64_t S::*m) const {
            // The library keeps large positive integers as unsigned, so 9223372036854775808, one
            // past the signed maximum, would turn negative in the conversion below; it is refused
            // instead. Negative whole numbers are accepted, while 3.0 is a floating value and is
            // not.
            if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<std::uint64_t>() >
                                                                         static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))
                return Fail(key.name, "a whole number", v);
            s.*m = v.get<std::int64_t>();
            return std::nullopt;
        }
        std::optional<std::string> operator()(std::string S::*m) const {
            if (!v.is_string()) return Fail(key.name, "a text", v);
            s.*m = v.get<std::string>();
            return std::nullopt;
        }
        std::optional<std::string> operator()(std::optional<std::string> S::*m) const {
            // Null clears the setting, which is different from an empty text: an empty text is
            // stored as a present value.
            if (v.is_null()) {
                s.*m = std::nullopt;
                return std::nullopt;
            }
            if (!v.is_string()) return Fail(key.name, "a text or null", v);
            s.*m = v.get<std::string>();
            return std::nullopt;
        }
        std::optional<std::string> operator()(FullScreenAnswer S::*m) const {
            // A value that is not text and a text that names no enumerator both end as nullopt, so
            // one message covers both.
            auto e = v.is_string() ? EnumFromName(v.get<std::string>(), kAnswers, FullScreenAnswerName) : std::nullopt;
            if (!e) return Fail(key.name, "EarnRewardAndClose, CloseEarly or FailToOpen", v);
            s.*m = *e;
            return std::nullopt;
        }
        std::optional<std::string> operator()(ConsentStatus S::*m) const {
            auto e = v.is_string() ? EnumFromName(v.get<std::string>(), kStatuses, ConsentStatusName) : std::nullopt;
            if (!e) return Fail(key.name, "Unknown, Required, NotRequired or Obtained", v);
            s.*m = *e;
            return std::nullopt;
        }
    };
    return std::visit(Visitor{s, key, v}, key.field);
}

// Walks nested objects depth first, joining names with dots: "banner" inside "fill" is looked up
// as "fill.banner". It stops at the first error, and settings stored before that stay stored, so
// the caller passes a copy it can throw away.
std::optional<std::string> ApplyObject(S& s, const json& obj, const std::string& prefix) {
    for (const auto& [name, value] : obj.items()) {
        std::string full = prefix.empty() ? name : prefix + "." + name;
        if (value.is_object()) {
            if (auto err = ApplyObject(s, value, full)) return err;
            continue;
        }
        const Key* key = FindKey(full);
        // An unknown name is an error rather than being skipped, so a misspelt setting cannot pass
        // unnoticed.
        if (!key) return "ad settings: unknown key '" + full + "'";
        if (auto err = SetField(s, *key, value)) return err;
    }
    return std::nullopt;
}

// Turns a flag's text into the JSON value its field takes, so both inputs share one checker.
std::optional<json> FlagValue(const Key& key, std::string_view text) {
    // The variant's alternative decides how the text is read. Nullopt means the text cannot be
    // read as that type; ranges and enum names are left to SetField.
    return std::visit(
        [&](auto member) -> std::optional<json> {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, bool S::*>) {
                // Flags also take 1 and 0 for a switch, which a JSON document does not: there a
                // number is refused for a bool.
                if (text == "true" || text == "1") return json(true);
                if (text == "false" || text == "0") return json(false);
                return std::nullopt;
            } else if constexpr (std::is_same_v<M, double S::*>) {
                double d = 0;
                auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
                // The whole text must be used up. "1.5s" stops at the "s" and is refused, and so
                // are a leading space, a leading plus sign and a number too large for a double.
                if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
                return json(d);
            } else if constexpr (std::is_same_v<M, std::int64_t S::*>) {
                std::int64_t i = 0;
                auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
                if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
                return json(i);
            } else if constexpr (std::is_same_v<M, std::optional<std::string> S::*>) {
                // A flag has no way to write null, so an empty value stands for it:
                // "consent.error=" clears the error.
                if (text.empty()) return json(nullptr);
                return json(std::string(text));
            } else {
                // Texts and enum names both travel as JSON text. A wrong enum name is found by
                // SetField, whose message lists the accepted ones.
                return json(std::string(text));
            }
        },
        key.field);
}

}  // namespace

// Asked when a full-screen load is requested. A format outside the enum does not fill.
bool AdServiceSettings::Fills(AdFormat format) const {
    switch (format) {
        case AdFormat::Banner: return fillBanner;
        case AdFormat::Interstitial: return fillInterstitial;
        case AdFormat::Rewarded: return fillRewarded;
        case AdFormat::AppOpen: return fillAppOpen;
    }
    return false;
}

namespace {

// `file` is empty for a text given directly.
std::optional<std::string> ApplyDocument(S& s, const json_file::Document& doc, const std::string& file) {
    if (!doc) return "ad settings: " + doc.error;
    const std::string in = file.empty() ? "" : " (in " + file + ")";
    if (!doc.json->is_object()) return "ad settings: the top level must be a JSON object" + in;
    // Work is done on a copy that replaces the settings only after every key has passed, so a
    // document with one bad key changes nothing.
    S copy = s;
    if (auto err = ApplyObject(copy, *doc.json, "")) return *err + in;
    s = std::move(copy);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> AdServiceSettings::ApplyJson(std::string_view text) {
    return ApplyDocument(*this, json_file::Parse(text, "the text"), "");
}

// The quoted path serves twice: as the reader's label for the file and as the suffix on errors
// about its content.
std::optional<std::string> AdServiceSettings::LoadFile(const std::filesystem::path& path) {
    const std::string file = "'" + path.string() + "'";
    return ApplyDocument(*this, json_file::Read(path, file), file);
}

std::optional<std::string> AdServiceSettings::ApplyFlag(std::string_view keyValue) {
    // Refused before any part of it reaches a message or a setting that is written out later.
    if (!json_file::IsUtf8(keyValue))
        return "ad settings: flag " + json_file::Quote(std::string(keyValue)) + " is not valid UTF-8 text";
    // Split at the first equals sign, so the value may hold more of them: "reward.type=a=b" sets
    // reward.type to "a=b".
    auto eq = keyValue.find('=');
    if (eq == std::string_view::npos) return "ad settings: flag '" + std::string(keyValue) + "' is not key=value";
    std::string_view name = keyValue.substr(0, eq);
    std::string_view text = keyValue.substr(eq + 1);
    // The key has to be found before the value is read, because its type decides how the text is
    // understood.
    const Key* key = FindKey(name);
    if (!key) return "ad settings: unknown key '" + std::string(name) + "'";
    auto value = FlagValue(*key, text);
    if (!value) return Fail(name, "another value", json(std::string(text)));
    S copy = *this;
    if (auto err = SetField(copy, *key, *value)) return err;
    *this = std::move(copy);
    return std::nullopt;
}

// Flags apply in order, so a later one wins over an earlier one for the same key. They go to a
// copy first: if the third of three is wrong, the first two are not kept either.
std::optional<std::string> AdServiceSettings::ApplyFlags(const std::vector<std::string>& flags) {
    S copy = *this;
    for (const auto& f : flags)
        if (auto err = copy.ApplyFlag(f)) return err;
    *this = std::move(copy);
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Service core

namespace detail {

// The call log: its lines in one text with room taken ahead, so that a line written in a frame
// asks nothing of the heap. A session that fills it lets the older half go and goes on in the
// same room.
class LineLog {
public:
    static constexpr std::size_t kKeptLines = 4096;
    LineLog() {
        // Room for 262144 bytes over 4096 lines is 64 bytes a line on average. Longer lines still
        // work, but the string then grows in the usual way.
        text_.reserve(256 * 1024);
        ends_.reserve(kKeptLines);
    }
    // Pieces are texts and whole numbers, written one after the other.
    template <class... Parts>
    void Put(const Parts&... parts) {
        (Piece(parts), ...);
    }
    // A whole line: the pieces, then its end.
    template <class... Parts>
    void Add(const Parts&... parts) {
        Put(parts...);
        End();
    }
    // Marks the text written so far as a finished line. Whoever starts a line with Put must come
    // here, directly or through Add, before the next line starts, or the two run together. The
    // check comes before the push, so the list stays within its reserved room: at 4096 lines, 2048
    // go and the new one makes 2049.
    void End() {
        if (ends_.size() == kKeptLines) DropOlderHalf();
        ends_.push_back(text_.size());
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        lines.reserve(ends_.size());
        // Only the ends are stored: a line begins where the one before it ended. Text after the
        // last end is a line still being written and is not returned.
        std::size_t begin = 0;
        for (std::size_t end : ends_) {
            lines.emplace_back(text_, begin, end - begin);
            begin = end;
        }
        return lines;
    }

private:
    void Piece(std::string_view piece) { text_.append(piece); }
    void Piece(std::uint64_t n) {
        // The largest 64-bit number has 20 digits, so the conversion cannot run out of room and
        // its error code is not looked at.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        text_.append(digits, end);
    }
    // The line being written (after the last end) moves down with the lines kept.
    void DropOlderHalf() {
        const std::size_t dropped = kKeptLines / 2;
        // The end of the last dropped line is where the first kept one begins. In small: with ends
        // 10, 25, 40, 60 and two lines dropped, the cut is 25, the text loses its first 25 bytes
        // and the ends left become 15 and 35.
        const std::size_t cut = ends_[dropped - 1];
        text_.erase(0, cut);
        ends_.erase(ends_.begin(), ends_.begin() + static_cast<std::ptrdiff_t>(dropped));
        for (auto& end : ends_) end -= cut;
    }

    std::string text_;
    std::vector<std::size_t> ends_;
};

// Blocks for the service's states, ads and views, taken once when the service starts and given
// back when an object's last handle goes (on whatever thread that is). A session holds a handful
// of them at a time; past the kept ones, or for an object too big for a block, the heap serves.
class BlockPool {
public:
    static constexpr std::size_t kBlockSize = 512;
    static constexpr std::size_t kBlocks = 32;

    BlockPool() : slab_(std::make_unique<Block[]>(kBlocks)) {
        // Room for a pointer to each block is taken now, because Give is noexcept and must not
        // need memory when it puts one back.
        free_.reserve(kBlocks);
        // Pushed in reverse, so the blocks are first handed out from the start of the slab. After
        // that the block given back last is reused first.
        for (std::size_t i = kBlocks; i-- > 0;) free_.push_back(&slab_[i]);
    }
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // Returns raw memory for the caller to construct in. The lock covers only the free list and is
    // released before the heap is asked.
    void* Take(std::size_t bytes) {
        if (bytes <= kBlockSize) {
            std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                void* block = free_.back();
                free_.pop_back();
                return block;
            }
        }
        return ::operator new(bytes);
    }
    // Not the sized delete: a compiler may leave it out unless asked for.
    void Give(void* p, std::size_t) noexcept {
        // The address alone tells where the memory came from, so blocks and heap memory can be
        // mixed freely. This test needs no lock, since the slab does not move after construction.
        if (Owns(p)) {
            std::lock_guard lock(mutex_);
            free_.push_back(static_cast<Block*>(p));
            return;
        }
        ::operator delete(p);
    }

private:
    // The alignment makes a block fit for any object of ordinary alignment, which the assertion in
    // BlockAllocator relies on.
    struct alignas(std::max_align_t) Block {
        unsigned char bytes[kBlockSize];
    };
    bool Owns(const void* p) const {
        // std::less orders pointers even when they belong to different arrays, which the built-in
        // comparison does not promise; a heap pointer is just such a case here.
        const std::less<const void*> before;
        return !before(p, slab_.get()) && before(p, slab_.get() + kBlocks);
    }

    std::unique_ptr<Block[]> slab_;
    std::mutex mutex_;
    std::vector<Block*> free_;
};

// Hands std::allocate_shared the pool's blocks; each object and its count share one. It
// constructs in place itself, so the ads' and views' own constructors may stay private.
template <class T>
struct BlockAllocator {
    using value_type = T;
    // std::allocate_shared keeps a copy of the allocator beside the reference count, and through
    // it a share in the pool, so the slab is still there when the block is given back.
    std::shared_ptr<BlockPool> pool;

    explicit BlockAllocator(std::shared_ptr<BlockPool> p) noexcept : pool(std::move(p)) {}
    template <class U>
    BlockAllocator(const BlockAllocator<U>& other) noexcept : pool(other.pool) {}

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= alignof(std::max_align_t), "a block holds any ordinary alignment");
        // T here is not the ad or view itself: std::allocate_shared converts the allocator to its
        // own node type, holding the object and its counts together. That full size is what is
        // compared with the block size.
        return static_cast<T*>(pool->Take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { pool->Give(p, n * sizeof(T)); }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    void destroy(U* p) noexcept {
        p->~U();
    }
    template <class U>
    bool operator==(const BlockAllocator<U>& other) const noexcept {
        // Allocators are equal when they share a pool, because memory taken through one can then
        // be given back through the other.
        return pool == other.pool;
    }
};

// Shared by a handle, the actions queued for it and the posts on their way, so it can outlast the
// handle. Core's mutex guards what changes. The format, unit and size are set before a handle
// exists and stay as they are, which is why their getters take no lock.
struct AdState {
    std::uint64_t id = 0;
    AdFormat format = AdFormat::Banner;
    ShortName adUnitId;
    bool destroyed = false;
    bool shown = false;  // full-screen: Show was called once
    std::optional<ResponseInfo> response;
    // Banner views only.
    AdSize size = AdSize::Banner;
    // A view starts visible, so its first load counts an impression without any call to Show.
    bool visible = true;
    // Set by the first successful load and not cleared by a later failed one; the earlier response
    // stays as well.
    bool loaded = false;
    // Set by each successful load and cleared when the impression is posted. A creative loaded
    // while hidden keeps it set until Show.
    bool impressionDue = false;
    // Full-screen: made at the load, completed at the show, unchanged after it.
    ShownAd record;
};

// An action's name is "head.tail" (or just "head"), both static texts, so naming one costs nothing.
struct ActionName {
    const char* head = "";
    const char* tail = nullptr;
    // Compares piece by piece without building a string. For "Banner.Load", the length 11 must be
    // 6 + 1 + 4, then the head, the dot and the tail are matched in place.
    bool Is(std::string_view name) const {
        const std::string_view h = head;
        if (!tail) return name == h;
        const std::string_view t = tail;
        return name.size() == h.size() + 1 + t.size() && name.substr(0, h.size()) == h && name[h.size()] == '.' &&
               name.substr(h.size() + 1) == t;
    }
    std::string Text() const { return tail ? std::string(head) + "." + tail : std::string(head); }
};

struct Action {
    double due = 0;
    // Breaks ties: actions due at the same moment fire in the order they were scheduled. Show
    // depends on this for the order of its events.
    std::uint64_t seq = 0;
    std::uint64_t owner = 0;  // ad or view id; 0 for service-wide actions
    ActionName what;
    // Runs once, with the lock held; only changes state and posts. Room for a handler and its value.
    InlineFunction<void(), 160> fire;
};

// The state behind the service, its ads and its views, held by shared pointer so that a handle
// still works after the service is gone. Posts hold a strong pointer too, because they wait
// outside. Scheduled actions use a plain pointer instead: they live in this object's own list, and
// a strong one would keep it alive through itself.
struct Core : std::enable_shared_from_this<Core> {
    mutable std::mutex mutex;
    std::condition_variable wake;
    AdServiceSettings settings;
    DeliveryMode mode = DeliveryMode::Manual;
    // Not owned. It must outlive the service and the views kept after it, since BannerView::Show
    // can post straight to it without passing through Schedule.
    MainThreadDispatcher* dispatcher = nullptr;
    // In no particular order; Earliest searches it each time. Erasing and adding therefore need no
    // sorting.
    std::vector<Action> actions;
    std::uint64_t nextSeq = 1;
    // Starts at 1 because owner 0 marks actions that belong to no ad or view.
    std::uint64_t nextId = 1;
    // Moves forward only: Advance and FireEarliest both take the larger of the old and the new
    // time.
    double manualNow = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // Set once, by the service's destructor. From then on Schedule drops what it is given and the
    // worker leaves its loop.
    bool closed = false;
    std::thread worker;

    ConsentStatus consentStatus = ConsentStatus::Unknown;
    bool canRequestAds = false;
    bool initialized = false;
    LineLog log;
    // The records of the latest kKeptShows shows (past that, the older half is let go), in room
    // kept from the start.
    static constexpr std::size_t kKeptShows = 256;
    std::vector<ShownAd> shown;
    // Each object made in a block keeps the pool alive, so the pool outlasts whatever outlasts us.
    std::shared_ptr<BlockPool> blocks = std::make_shared<BlockPool>();
    Event<const ShownAd&> onShown;  // raised outside the lock
    // Raised by NewState and lowered by the two Destroy methods. Letting the last handle go
    // without a Destroy does not lower it.
    int live = 0;

    // Seconds on the service's clock, to be read with the lock held. Due times and show records
    // are on this same clock, which in threaded mode starts when this object is made.
    double NowLocked() const {
        if (mode == DeliveryMode::Manual) return manualNow;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    Core() {
        // Up to 64 waiting actions need no growth of the list.
        actions.reserve(64);
        shown.reserve(kKeptShows);
    }

    template <class Fire>
    void Schedule(double delay, std::uint64_t owner, ActionName what, Fire&& fire) {
        static_assert(decltype(Action::fire)::Fits<std::decay_t<Fire>>(), "an action fits its buffer");
        // Ads and views may outlive the service and still be shown or loaded, but nobody would
        // fire their actions any more.
        if (closed) return;
        actions.push_back({NowLocked() + delay, nextSeq++, owner, what, std::forward<Fire>(fire)});
        // The worker may be asleep until a later due time, or with no time set at all, so it has
        // to wake and look again in case this action comes first. In manual mode nobody is
        // waiting.
        wake.notify_all();
    }

    // Gives the end iterator for an empty list, so callers check for that before they use it or
    // call FireEarliest.
    std::vector<Action>::iterator Earliest() {
        return std::min_element(actions.begin(), actions.end(), [](const Action& a, const Action& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
    }

    void FireEarliest() {
        auto it = Earliest();
        // Taken out of the list before it runs. Anything that adds to or erases from the list
        // would make the iterator invalid, and an action should not be found among the waiting
        // ones while it fires.
        Action action = std::move(*it);
        actions.erase(it);
        // Firing ahead of time carries the clock to the action's due time: at 0, an action due at
        // 1.5 moves it to 1.5. One already overdue leaves the clock alone, so time does not run
        // back.
        if (mode == DeliveryMode::Manual) manualNow = std::max(manualNow, action.due);
        action.fire();
    }

    // With no name given, drops everything the owner has waiting. The name is needed for owner 0,
    // where consent, initialization and full-screen loads sit together.
    void DropActionsOf(std::uint64_t owner, std::string_view what = {}) {
        std::erase_if(actions, [&](const Action& a) { return a.owner == owner && (what.empty() || a.what.Is(what)); });
    }

    void RunWorker() {
        // The lock is held throughout, also while an action fires; only the two waits let it go.
        std::unique_lock lock(mutex);
        while (!closed) {
            if (actions.empty()) {
                // A wake-up proves nothing by itself. The loop checks the closed flag and the list
                // again, so a spurious one does no harm.
                wake.wait(lock);
                continue;
            }
            // Turns seconds since the start back into a clock time, the reverse of NowLocked. It
            // is worked out afresh on every turn, as the earliest action may have changed or been
            // dropped during the wait.
            auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(Earliest()->due));
            if (std::chrono::steady_clock::now() >= due)
                FireEarliest();
            else
                wake.wait_until(lock, due);
        }
    }

    template <class T, class... Args>
    std::shared_ptr<T> Make(Args&&... args) {
        return std::allocate_shared<T>(BlockAllocator<T>(blocks), std::forward<Args>(args)...);
    }

    // To be called with the lock held. The unit and format go into the show record already here,
    // so that Show has only the answer and the time to fill in.
    std::shared_ptr<AdState> NewState(AdFormat format, std::string_view unit) {
        auto st = Make<AdState>();
        st->id = nextId++;
        st->format = format;
        st->adUnitId = unit;
        st->record.format = format;
        st->record.adUnitId = unit;
        ++live;
        return st;
    }

    // "stand-in-<id>", and "-<n>" after it for a banner's creatives, which each load renews.
    ResponseInfo MakeResponse(const AdState& st, std::optional<std::uint64_t> creative = std::nullopt) {
        constexpr std::string_view head = "stand-in-";
        char text[64];  // the head and two numbers of 20 digits at most
        char* end = std::copy(head.begin(), head.end(), text);
        // The head's 9 characters and at most 20 digits end by 29, inside the 32 allowed here. A
        // dash and 20 more digits reach 50 at the most, inside the 64.
        end = std::to_chars(end, text + 32, st.id).ptr;
        if (creative) {
            text[end - text] = '-';
            end = std::to_chars(end + 1, text + sizeof text, *creative).ptr;
        }
        ResponseInfo info;
        info.responseId = std::string_view(text, static_cast<std::size_t>(end - text));
        info.adUnitId = st.adUnitId;
        info.format = st.format;
        return info;
    }

    // Posts a call on an ad or view; it runs at Drain only if the object still exists and was
    // not destroyed by then. The handler is copied first so it may replace itself.
    template <class Obj, class Call>
    void PostTo(std::weak_ptr<Obj> weak, std::shared_ptr<AdState> st, Call call) {
        // The weak pointer keeps a waiting post from holding the object alive. The state is held
        // strongly, so its destroyed flag can still be read, and the strong core keeps the mutex
        // in existence.
        auto post = [core = shared_from_this(), weak = std::move(weak), st = std::move(st), call = std::move(call)] {
            // This strong handle lasts until the call returns, so a handler may let go of the
            // game's own last handle while it runs.
            auto obj = weak.lock();
            if (!obj) return;
            {
                // Held for the check alone. The handler runs unlocked because it may well call
                // Show or Destroy on the same object, and those take this mutex, which cannot be
                // taken twice by one thread.
                std::lock_guard lock(core->mutex);
                if (st->destroyed) return;
            }
            call(*obj);
        };
        static_assert(MainThreadDispatcher::Callback::Fits<decltype(post)>(), "a post on an ad fits the dispatcher's buffer");
        dispatcher->Post(std::move(post));
    }

    template <class Ad>
    void Load(AdFormat format, const std::string& unit, const AdRequest& request, LoadCallback<Ad> onLoaded) {
        std::lock_guard lock(mutex);
        log.Put("Load ", AdFormatName(format), " unit=", unit);
        PutExtras(request);
        log.End();
        // Read when the load is requested, as is the latency below, so settings changed while the
        // load is in flight do not affect it.
        const bool fill = settings.Fills(format);
        // An action fires once, so it hands its completion on rather than copying it.
        Schedule(settings.loadLatency, 0, {AdFormatName(format), "Load"},
                 [this, format, unit = ShortName(unit), fill, onLoaded = std::move(onLoaded)]() mutable {
                     if (!fill) {
                         log.Add("LoadFailed ", AdFormatName(format), " unit=", unit.view(), " error=No fill.");
                         // The callback gets exactly one of the two: here no ad and an error, on
                         // success an ad and no error. A failed load uses up no id.
                         dispatcher->Post([onLoaded = std::move(onLoaded)] {
                             if (onLoaded) onLoaded(nullptr, LoadAdError{3, "No fill."});
                         });
                         return;
                     }
                     // The ad is made when the load completes, so ids follow the order of
                     // completion rather than of the requests.
                     auto st = NewState(format, unit);
                     st->response = MakeResponse(*st);
                     auto ad = Make<Ad>(shared_from_this(), st);
                     Line("Loaded ", AdFormatName(format), *st);
                     log.End();
                     // The post carries the one strong handle to the ad. If the callback does not
                     // keep it, the ad goes when the post does.
                     dispatcher->Post([onLoaded = std::move(onLoaded), ad = std::move(ad)] {
                         if (onLoaded) onLoaded(ad, std::nullopt);
                     });
                 });
    }

    // Extras go to the log as " key=value" and have no influence on whether a load fills.
    void PutExtras(const AdRequest& request) {
        for (const auto& [k, v] : request.extras) log.Put(" ", k, "=", v);
    }

    // The show as recorded, when this call recorded one: the ad's own record, unchanged from now on.
    const ShownAd* Show(FullScreenAd& ad, const std::shared_ptr<AdState>& st, std::function<void(Reward)> onReward) {
        std::lock_guard lock(mutex);
        const char* name = AdFormatName(st->format);
        // Checked before the shown flag: a destroyed ad gets no failure event, as PostTo would
        // drop one anyway.
        if (st->destroyed) {
            Line("ShowIgnored ", name, *st);
            log.Add(" (destroyed)");
            return nullptr;
        }
        std::weak_ptr<FullScreenAd> weak = ad.weak_from_this();
        if (st->shown) {
            Line("ShowRefused ", name, *st);
            log.Add(" (already shown)");
            // The refusal is reported as an event, like any other outcome, and not through the
            // return value to the game. Events still waiting from the first show go on
            // undisturbed.
            Schedule(0, st->id, {name, "OnAdFullScreenContentFailed"}, [this, weak, st]() mutable {
                PostTo(std::move(weak), std::move(st), [](FullScreenAd& a) {
                    if (auto h = a.OnAdFullScreenContentFailed) h(AdError{1, "The ad has already been shown."});
                });
            });
            return nullptr;
        }
        // Set before the answer is looked at, so an ad that fails to open is used up as well and
        // cannot be tried again.
        st->shown = true;
        const FullScreenAnswer answer = settings.userAnswer;
        st->record.answer = answer;
        st->record.time = NowLocked();
        // At 256 records the oldest 128 go, and the new one makes 129. Erasing keeps the vector's
        // room, so the push below does not allocate for it.
        if (shown.size() == kKeptShows) shown.erase(shown.begin(), shown.begin() + kKeptShows / 2);
        shown.push_back(st->record);
        Line("Show ", name, *st);
        log.Add(" answer=", FullScreenAnswerName(answer));

        // Queues one event of this show. The handles are copied into each action because several
        // are made from them; when an action fires, once, it moves its copies on into the post.
        // Being owned by the ad's id, they are dropped by Destroy.
        auto event = [&](double delay, const char* what, auto call) {
            Schedule(delay, st->id, {name, what}, [this, weak, st, call = std::move(call)]() mutable {
                PostTo(std::move(weak), std::move(st), std::move(call));
            });
        };
        // The show is recorded all the same, so the record is returned and onShown is raised for a
        // failed opening too.
        if (answer == FullScreenAnswer::FailToOpen) {
            event(0, "OnAdFullScreenContentFailed", [](FullScreenAd& a) {
                if (auto h = a.OnAdFullScreenContentFailed) h(AdError{0, "The ad failed to show full screen content."});
            });
            return &st->record;
        }
        // Opened, impression, click and paid are all due at once and arrive in this order through
        // their sequence numbers. Moving one of these calls changes what the game sees.
        event(0, "OnAdFullScreenContentOpened", [](FullScreenAd& a) {
            if (auto h = a.OnAdFullScreenContentOpened) h();
        });
        event(0, "OnAdImpressionRecorded", [](FullScreenAd& a) {
            if (auto h = a.OnAdImpressionRecorded) h();
        });
        if (settings.userClicks)
            event(0, "OnAdClicked", [](FullScreenAd& a) {
                if (auto h = a.OnAdClicked) h();
            });
        // The value is copied at the show, so a change of settings before delivery does not alter
        // it.
        event(0, "OnAdPaid", [value = AdValue{settings.paidValueMicros, settings.currencyCode}](FullScreenAd& a) {
            if (auto h = a.OnAdPaid) h(value);
        });
        // Scheduled ahead of the closing event with the same delay, so the lower sequence number
        // makes the reward arrive before the close. CloseEarly, other formats and an empty
        // callback skip it.
        if (answer == FullScreenAnswer::EarnRewardAndClose && st->format == AdFormat::Rewarded && onReward)
            event(settings.showDuration, "OnUserEarnedReward",
                  [onReward = std::move(onReward), reward = Reward{settings.rewardAmount, settings.rewardType}](FullScreenAd&) {
                      onReward(reward);
                  });
        event(settings.showDuration, "OnAdFullScreenContentClosed", [](FullScreenAd& a) {
            if (auto h = a.OnAdFullScreenContentClosed) h();
        });
        return &st->record;
    }

    // Calling it again does nothing, so the live count falls once. Actions not yet fired are
    // dropped here, and those already posted are stopped by PostTo's check of the flag; both are
    // needed for no event to reach a destroyed ad.
    void Destroy(const std::shared_ptr<AdState>& st) {
        std::lock_guard lock(mutex);
        if (st->destroyed) return;
        st->destroyed = true;
        --live;
        DropActionsOf(st->id);
        Line("Destroy ", AdFormatName(st->format), *st);
        log.End();
    }

    // Lock held. Once per loaded creative, the first time the view is visible.
    void BannerImpression(std::weak_ptr<BannerView> weak, const std::shared_ptr<AdState>& st) {
        // Called after a load and after Show, whichever makes the last condition true. Load while
        // hidden and then Show: the load's call returns here, and Show's call goes on. Showing
        // again afterwards finds nothing due.
        if (!st->loaded || !st->visible || !st->impressionDue) return;
        st->impressionDue = false;
        // Posted directly, with no action in between, so these follow in the order written and
        // come after the loaded event when a load leads here.
        PostTo(weak, st, [](BannerView& v) {
            if (auto h = v.OnAdImpressionRecorded) h();
        });
        PostTo(weak, st, [value = AdValue{settings.paidValueMicros, settings.currencyCode}](BannerView& v) {
            if (auto h = v.OnAdPaid) h(value);
        });
        // A banner click also opens and closes full-screen content, so the game sees three events
        // for it.
        if (settings.userClicks) {
            PostTo(weak, st, [](BannerView& v) {
                if (auto h = v.OnAdClicked) h();
            });
            PostTo(weak, st, [](BannerView& v) {
                if (auto h = v.OnAdFullScreenContentOpened) h();
            });
            PostTo(weak, st, [](BannerView& v) {
                if (auto h = v.OnAdFullScreenContentClosed) h();
            });
        }
    }

    // Starts a log line about one ad or banner view: what happened, its kind, unit and id.
    void Line(const char* what, const char* kind, const AdState& st) {
        // Leaves the line open so that a caller can add details; log.Add or log.End has to follow.
        // The first piece brings its own trailing space.
        log.Put(what, kind, " unit=", st.adUnitId.view(), " id=", st.id);
    }
    // Banner lines give the size where full-screen lines give the format.
    void BannerLine(const char* what, const AdState& st) { Line(what, AdSizeName(st.size), st); }
};

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Ads

FullScreenAd::FullScreenAd(std::shared_ptr<detail::Core> core, std::shared_ptr<detail::AdState> state)
    : core_(std::move(core)), state_(std::move(state)) {}

// Letting the last handle go is not a Destroy: nothing is logged and the count stays. Events still
// waiting find the weak pointer empty and do nothing.
FullScreenAd::~FullScreenAd() = default;

// There is no loaded flag to ask about, because a full-screen handle exists only after its load
// succeeded.
bool FullScreenAd::CanShowAd() const {
    std::lock_guard lock(core_->mutex);
    return !state_->destroyed && !state_->shown;
}

bool FullScreenAd::IsDestroyed() const {
    std::lock_guard lock(core_->mutex);
    return state_->destroyed;
}

void FullScreenAd::Destroy() { core_->Destroy(state_); }

std::optional<ResponseInfo> FullScreenAd::GetResponseInfo() const {
    std::lock_guard lock(core_->mutex);
    return state_->response;
}

AdFormat FullScreenAd::Format() const { return state_->format; }
// The view points into the ad's state, so it must not be kept longer than the ad.
std::string_view FullScreenAd::AdUnitId() const { return state_->adUnitId; }

void FullScreenAd::ShowWith(std::function<void(Reward)> onReward) {
    // Core::Show has let the lock go by now, so a listener may call the service. It runs on the
    // caller's thread before the show returns, ahead of anything that waits for a dispatcher drain
    // on that thread. The record is the ad's own, so halving the history cannot pull it away.
    if (const ShownAd* shown = core_->Show(*this, state_, std::move(onReward))) core_->onShown.Invoke(*shown);
}

void InterstitialAd::Show() { ShowWith(nullptr); }
void RewardedAd::Show(std::function<void(Reward)> onUserEarnedReward) { ShowWith(std::move(onUserEarnedReward)); }
void AppOpenAd::Show() { ShowWith(nullptr); }

// ---------------------------------------------------------------------------------------------
// Banner views

BannerView::BannerView(std::shared_ptr<detail::Core> core, std::shared_ptr<detail::AdState> state)
    : core_(std::move(core)), state_(std::move(state)) {}

BannerView::~BannerView() = default;

void BannerView::LoadAd(const AdRequest& request) {
    auto& core = *core_;
    std::lock_guard lock(core.mutex);
    core.BannerLine("BannerLoad ", *state_);
    core.PutExtras(request);
    // The line begun above is finished on either path, here with the reason and below with a plain
    // end.
    if (state_->destroyed) {
        core.log.Add(" (destroyed)");
        return;
    }
    core.log.End();
    // A new request replaces one still waiting, so two quick loads give one result. The name must
    // match the one given to Schedule below.
    core.DropActionsOf(state_->id, "Banner.Load");
    const bool fill = core.settings.fillBanner;
    std::weak_ptr<BannerView> weak = weak_from_this();
    auto st = state_;
    // Owned by the view's id, so Destroy drops it while it waits. The core is captured by
    // reference, since the action lives in the core's own list.
    core.Schedule(core.settings.loadLatency, st->id, {"Banner", "Load"}, [&core, weak, st, fill] {
        if (!fill) {
            core.BannerLine("BannerLoadFailed ", *st);
            core.log.Add(" error=No fill.");
            core.PostTo(weak, st, [](BannerView& v) {
                if (auto h = v.OnBannerAdLoadFailed) h(LoadAdError{3, "No fill."});
            });
            return;
        }
        st->loaded = true;
        st->impressionDue = true;
        // The next sequence number tells creatives apart. Scheduling a load raises it: a view's
        // first load, scheduled as 1, reads 2 here, and a following one, scheduled as 2, reads 3.
        st->response = core.MakeResponse(*st, core.nextSeq);
        core.BannerLine("BannerLoaded ", *st);
        core.log.End();
        core.PostTo(weak, st, [](BannerView& v) {
            if (auto h = v.OnBannerAdLoaded) h();
        });
        core.BannerImpression(weak, st);
    });
}

// May come before the load has finished; the flag is then simply kept, and the load's own call to
// BannerImpression finds it.
void BannerView::Show() {
    std::lock_guard lock(core_->mutex);
    if (state_->destroyed) return;
    state_->visible = true;
    core_->BannerLine("BannerShow ", *state_);
    core_->log.End();
    core_->BannerImpression(weak_from_this(), state_);
}

void BannerView::Hide() {
    std::lock_guard lock(core_->mutex);
    if (state_->destroyed) return;
    state_->visible = false;
    core_->BannerLine("BannerHide ", *state_);
    core_->log.End();
}

void BannerView::Destroy() {
    std::lock_guard lock(core_->mutex);
    if (state_->destroyed) return;
    state_->destroyed = true;
    // IsVisible looks at this flag alone, so it is cleared here. The loaded flag is left as it
    // was, which is why IsLoaded also asks about destruction.
    state_->visible = false;
    --core_->live;
    core_->DropActionsOf(state_->id);
    core_->BannerLine("BannerDestroy ", *state_);
    core_->log.End();
}

bool BannerView::IsVisible() const {
    std::lock_guard lock(core_->mutex);
    return state_->visible;
}

bool BannerView::IsLoaded() const {
    std::lock_guard lock(core_->mutex);
    return state_->loaded && !state_->destroyed;
}

bool BannerView::IsDestroyed() const {
    std::lock_guard lock(core_->mutex);
    return state_->destroyed;
}

AdSize BannerView::Size() const { return state_->size; }
AdPosition BannerView::Position() const { return AdPosition::Bottom; }
std::string_view BannerView::AdUnitId() const { return state_->adUnitId; }

std::optional<ResponseInfo> BannerView::GetResponseInfo() const {
    std::lock_guard lock(core_->mutex);
    // After a failed reload this is still the response of the creative loaded before it; before
    // any successful load it is empty.
    return state_->response;
}

// ---------------------------------------------------------------------------------------------
// Service

AdService::AdService(AdServiceSettings settings, DeliveryMode mode, MainThreadDispatcher& dispatcher)
    : core_(std::make_shared<detail::Core>()) {
    core_->settings = std::move(settings);
    core_->mode = mode;
    core_->dispatcher = &dispatcher;
    // The worker starts last, when the settings, mode and dispatcher are in place, because it
    // reads them at once. A plain pointer is enough, as the destructor joins the thread before the
    // service gives up its share of the core.
    if (mode == DeliveryMode::Threaded) core_->worker = std::thread([core = core_.get()] { core->RunWorker(); });
}

AdService::~AdService() {
    {
        // The flag must change under the lock, or the worker could check it, miss the notification
        // and sleep on.
        std::lock_guard lock(core_->mutex);
        core_->closed = true;
        // Loads, consent and initialization still waiting are dropped, and their callbacks are not
        // called.
        core_->actions.clear();
        core_->wake.notify_all();
    }
    // Outside the lock, because the worker needs the mutex to return from its wait and leave.
    if (core_->worker.joinable()) core_->worker.join();
}

DeliveryMode AdService::Mode() const { return core_->mode; }

AdServiceSettings AdService::Settings() const {
    std::lock_guard lock(core_->mutex);
    return core_->settings;
}

// Affects what is asked for from now on; loads in flight keep the answer and latency they were
// given. A banner's paid value and click are read later, when its impression is posted.
void AdService::SetSettings(AdServiceSettings settings) {
    std::lock_guard lock(core_->mutex);
    core_->settings = std::move(settings);
}

void AdService::GatherConsent(std::function<void(std::optional<std::string>)> onComplete) {
    auto& core = *core_;
    std::lock_guard lock(core.mutex);
    core.log.Add("GatherConsent");
    const auto error = core.settings.consentError;
    const auto status = core.settings.consentStatus;
    const bool canRequest = core.settings.canRequestAds;
    // Capturing with an initializer gives the closure a copy that is not const, so moving the
    // closure into the action moves the text instead of copying it.
    auto gather = [&core, error = error, status, canRequest, onComplete = std::move(onComplete)] {
        // The state changes when the action fires, ahead of the posted callback. GetConsentStatus
        // keeps the old answer until then.
        core.consentStatus = status;
        core.canRequestAds = canRequest;
        core.log.Add("ConsentGathered status=", ConsentStatusName(status), " canRequestAds=", canRequest ? "true" : "false",
                     " error=", error ? std::string_view(*error) : std::string_view("none"));
        core.dispatcher->Post([onComplete, error] {
            if (onComplete) onComplete(error);
        });
    };
    core.Schedule(core.settings.loadLatency, 0, {"Consent", "Gather"}, std::move(gather));
}

ConsentStatus AdService::GetConsentStatus() const {
    std::lock_guard lock(core_->mutex);
    return core_->consentStatus;
}

bool AdService::CanRequestAds() const {
    std::lock_guard lock(core_->mutex);
    return core_->canRequestAds;
}

void AdService::ResetConsentInformation() {
    std::lock_guard lock(core_->mutex);
    core_->consentStatus = ConsentStatus::Unknown;
    core_->canRequestAds = false;
    // A gathering still in flight belongs to the forgotten consent.
    core_->DropActionsOf(0, "Consent.Gather");
    core_->log.Add("ResetConsentInformation");
}

void AdService::Initialize(std::function<void(std::optional<InitializationStatus>)> onComplete) {
    auto& core = *core_;
    std::lock_guard lock(core.mutex);
    core.log.Add("Initialize");
    const bool ok = core.settings.initializeSucceeds;
    core.Schedule(core.settings.loadLatency, 0, {"Initialize"}, [&core, ok, onComplete] {
        // Once true it stays true: a later failed initialization reports nullopt to its callback
        // but does not take it back.
        if (ok) core.initialized = true;
        core.log.Add(ok ? "Initialized" : "InitializeFailed");
        core.dispatcher->Post([onComplete, ok] {
            if (!onComplete) return;
            if (ok)
                onComplete(InitializationStatus{"Ready"});
            else
                onComplete(std::nullopt);
        });
    });
}

bool AdService::IsInitialized() const {
    std::lock_guard lock(core_->mutex);
    return core_->initialized;
}

void AdService::LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                   LoadCallback<InterstitialAd> onLoaded) {
    core_->Load<InterstitialAd>(AdFormat::Interstitial, adUnitId, request, std::move(onLoaded));
}

void AdService::LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, LoadCallback<RewardedAd> onLoaded) {
    core_->Load<RewardedAd>(AdFormat::Rewarded, adUnitId, request, std::move(onLoaded));
}

void AdService::LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request, LoadCallback<AppOpenAd> onLoaded) {
    core_->Load<AppOpenAd>(AdFormat::AppOpen, adUnitId, request, std::move(onLoaded));
}

std::shared_ptr<BannerView> AdService::CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition) {
    std::lock_guard lock(core_->mutex);
    auto st = core_->NewState(AdFormat::Banner, adUnitId);
    // Set before the handle exists, which lets Size read it without the lock.
    st->size = size;
    core_->BannerLine("BannerCreate ", *st);
    core_->log.Add(" position=Bottom");
    // The view takes a share in the core, so it can still be used after the service is gone.
    // Nothing is loaded until LoadAd is called.
    return core_->Make<BannerView>(core_, st);
}

void AdService::Advance(double realNow) {
    std::lock_guard lock(core_->mutex);
    if (core_->mode != DeliveryMode::Manual) return;
    // A time earlier than the present one is ignored. With actions due at 1.0 and 2.5, Advance(2)
    // fires the first and leaves the second. The loop below searches again after each one, so an
    // action added by another would be taken in its turn.
    core_->manualNow = std::max(core_->manualNow, realNow);
    while (!core_->actions.empty() && core_->Earliest()->due <= core_->manualNow) core_->FireEarliest();
}

bool AdService::DeliverNext() {
    std::lock_guard lock(core_->mutex);
    // Fires the next action however far off it is, and the clock jumps to its due time. In
    // threaded mode actions belong to the worker, so the answer is false.
    if (core_->mode != DeliveryMode::Manual || core_->actions.empty()) return false;
    core_->FireEarliest();
    return true;
}

std::size_t AdService::DeliverAll(std::size_t limit) {
    // The lock is taken afresh for each action, not held over the run. The actions only post; game
    // callbacks wait for the dispatcher.
    std::size_t n = 0;
    while (n < limit && DeliverNext()) ++n;
    return n;
}

std::vector<PendingAction> AdService::Pending() const {
    std::lock_guard lock(core_->mutex);
    // Sorts pointers, as the actions themselves hold closures and stay where they are. The
    // pointers are good only while the lock is held. The order is the one Earliest uses, so the
    // first entry is what DeliverNext would fire.
    std::vector<const detail::Action*> sorted;
    for (const auto& a : core_->actions) sorted.push_back(&a);
    std::sort(sorted.begin(), sorted.end(),
              [](const auto* a, const auto* b) { return a->due != b->due ? a->due < b->due : a->seq < b->seq; });
    std::vector<PendingAction> out;
    for (const auto* a : sorted) out.push_back({a->due, a->what.Text()});
    return out;
}

double AdService::Now() const {
    std::lock_guard lock(core_->mutex);
    return core_->NowLocked();
}

std::vector<std::string> AdService::CallLog() const {
    std::lock_guard lock(core_->mutex);
    return core_->log.Lines();
}

std::vector<ShownAd> AdService::ShownAds() const {
    std::lock_guard lock(core_->mutex);
    // A copy, oldest first, since a show on another thread may change the history once the lock is
    // released.
    return core_->shown;
}

// Handed out without the lock, and raised by FullScreenAd::ShowWith on whichever thread called the
// show.
Event<const ShownAd&>& AdService::onAdShown() { return core_->onShown; }

int AdService::LiveAdCount() const {
    std::lock_guard lock(core_->mutex);
    return core_->live;
}

}  // namespace platform::ads
