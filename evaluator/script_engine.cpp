#include "script_engine.h"

#include "processor_clock.h"
#include "quenzit/text/one_line.h"
#include "quenzit/text/utf8.h"

#include <quickjs.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quenzit {

struct ScriptEngine::State {
    Bounds bounds;
    JSRuntime* runtime = nullptr;
    JSContext* context = nullptr;
    // Set by the allocator when it refused an allocation at the bound (or the system refused one).
    bool memoryExhausted = false;
    // Set by the interrupt handler when it stopped the script at its processor-time deadline.
    bool outOfTime = false;
    // The interrupt handler stops nothing before the run: making the engine takes no time of the
    // script's.
    bool running = false;
    // The engine's class of Proxy objects (found when the engine is made), whose targets are
    // followed without recursion.
    JSClassID proxyClass = 0;
    // What the console wrote in this run, and the lines it dropped for want of room.
    std::size_t consoleBytes = 0;
    std::size_t droppedLines = 0;
    std::size_t droppedCharacters = 0;
    // While the result is written: how deep each object met so far stands, and whether the
    // writer stopped at the depth bound.
    std::unordered_map<const void*, int> depths;
    bool tooDeep = false;
};

namespace {

using Kind = ScriptOutcome::Kind;

// What the allocator counts for each block beside its usable size, as the engine's own does.
constexpr std::size_t kBlockOverhead = 8;

std::size_t usableSize(const void* block)
{
#ifdef _WIN32
    return _msize(const_cast<void*>(block));
#else
    return malloc_usable_size(const_cast<void*>(block));
#endif
}

ScriptEngine::State& stateOf(JSMallocState* memory)
{
    return *static_cast<ScriptEngine::State*>(memory->opaque);
}

// The heap the script may grow before the engine first looks for cycles (a quarter of the bound
// when that is less).
constexpr std::size_t kFirstCollection = std::size_t(64) << 20;

// Whether `more` bytes still fit under the runtime's memory limit.
bool fits(JSMallocState* memory, std::size_t more)
{
    if (stateOf(memory).memoryExhausted && more > kScriptLargestBlockWhenExhausted)
        return false;
    return memory->malloc_size <= memory->malloc_limit && more <= memory->malloc_limit - memory->malloc_size;
}

// The engine's allocator, as its default one, except that a refusal is remembered: the script
// then counts as out of memory whatever it does with the engine's error.
void* allocate(JSMallocState* memory, std::size_t size)
{
    void* block = fits(memory, size + kBlockOverhead) ? std::malloc(size) : nullptr;
    if (!block) {
        stateOf(memory).memoryExhausted = true;
        return nullptr;
    }
    ++memory->malloc_count;
    memory->malloc_size += usableSize(block) + kBlockOverhead;
    return block;
}

void release(JSMallocState* memory, void* block)
{
    if (!block)
        return;
    --memory->malloc_count;
    memory->malloc_size -= usableSize(block) + kBlockOverhead;
    std::free(block);
}

void* reallocate(JSMallocState* memory, void* block, std::size_t size)
{
    if (!block)
        return size == 0 ? nullptr : allocate(memory, size);
    if (size == 0) {
        release(memory, block);
        return nullptr;
    }
    const std::size_t before = usableSize(block);
    void* moved = size <= before || fits(memory, size - before) ? std::realloc(block, size) : nullptr;
    if (!moved) {
        stateOf(memory).memoryExhausted = true;
        return nullptr;
    }
    memory->malloc_size = memory->malloc_size - before + usableSize(moved);
    return moved;
}

std::size_t blockSize(const void* block)
{
    return usableSize(block);
}

constexpr JSMallocFunctions kAllocator {allocate, release, reallocate, blockSize};

// Polled by the engine between the script's steps: a script that reached the memory bound is
// stopped even when it catches the engine's error, and one past its deadline is stopped. Both
// raise an error no script can catch.
int interrupt(JSRuntime*, void* opaque)
{
    auto& state = *static_cast<ScriptEngine::State*>(opaque);
    if (!state.running)
        return 0;
    if (state.memoryExhausted)
        return 1;
    if (processorTime() >= state.bounds.processorDeadline) {
        state.outOfTime = true;
        return 1;
    }
    return 0;
}

// A value the engine returned, freed when it goes.
class Value {
public:
    Value(JSContext* context, JSValue value)
        : context_(context)
        , value_(value)
    { }
    ~Value() { JS_FreeValue(context_, value_); }
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;

    JSValue get() const { return value_; }
    bool isException() const { return JS_IsException(value_); }

private:
    JSContext* context_;
    JSValue value_;
};

ScriptEngine::State& stateOf(JSContext* context)
{
    return *static_cast<ScriptEngine::State*>(JS_GetContextOpaque(context));
}

// `text` as well-formed UTF-8: every ill-formed part becomes U+FFFD, as a UTF-8 decoder reads it.
// The engine writes a surrogate without its partner as the three bytes of its code point; that is
// one U+FFFD too.
std::string mendUtf8(std::string_view text)
{
    return decodeUtf8Lossy(text, EncodedSurrogate::whole);
}

// The engine's JSON text with every escape of a lone surrogate ("\udXXX" without its partner)
// written as the escape of U+FFFD, so that any JSON reader takes it. A pair of escapes stays.
void mendLoneSurrogateEscapes(std::string& json)
{
    const auto hexAt = [&](std::size_t at) -> int {
        if (at + 6 > json.size() || json[at] != '\\' || json[at + 1] != 'u')
            return -1;
        int value = 0;
        for (std::size_t i = at + 2; i < at + 6; ++i) {
            const char c = json[i];
            const int digit = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'             ? c - 'a' + 10
                : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                                   : -1;
            if (digit < 0)
                return -1;
            value = value * 16 + digit;
        }
        return value;
    };
    for (std::size_t at = json.find('\\'); at != std::string::npos; at = json.find('\\', at)) {
        const int unit = hexAt(at);
        if (unit < 0xD800 || unit > 0xDFFF) {
            at += 2; // any other escape, "\\" included
            continue;
        }
        if (unit < 0xDC00) {
            const int next = hexAt(at + 6);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                at += 12;
                continue;
            }
        }
        json.replace(at + 2, 4, "fffd");
        at += 6;
    }
}

// The first `bytes` bytes of well-formed UTF-8 at most, not cutting a character, and how many
// UTF-16 units (JavaScript's characters) that keeps.
std::pair<std::string_view, std::size_t> headOf(std::string_view text, std::size_t bytes)
{
    std::size_t end = std::min(bytes, text.size());
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    std::size_t units = 0;
    for (std::size_t at = 0; at < end; ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    return {text.substr(0, end), units};
}

// The length of a string value in UTF-16 units (the engine's own, which no script replaces).
std::int64_t lengthOf(JSContext* context, JSValueConst string)
{
    const Value length(context, JS_GetPropertyStr(context, string, "length"));
    std::int64_t units = 0;
    if (length.isException() || JS_ToInt64(context, &units, length.get()) < 0)
        return -1;
    return units;
}

// The text of a value as JavaScript's String() gives it, in well-formed UTF-8, or nothing when
// that fails (the failure is dropped). A text longer than `limit` bytes keeps its head, followed
// by how much was cut; `slice` (String.prototype.slice as the engine made it) takes that head
// without writing the whole text out first.
std::optional<std::string> textOf(
    JSContext* context, JSValueConst value, std::size_t limit, JSValueConst slice = JS_UNDEFINED)
{
    const Value string(context, JS_ToString(context, value));
    if (string.isException()) {
        JS_FreeValue(context, JS_GetException(context));
        return std::nullopt;
    }
    const std::int64_t units = lengthOf(context, string.get());
    JSValue head = JS_DupValue(context, string.get());
    if (units > static_cast<std::int64_t>(limit) && JS_IsFunction(context, slice)) {
        JSValue range[] = {JS_NewInt32(context, 0), JS_NewInt64(context, static_cast<std::int64_t>(limit))};
        JS_FreeValue(context, head);
        head = JS_Call(context, slice, string.get(), 2, range);
        if (JS_IsException(head)) {
            JS_FreeValue(context, JS_GetException(context));
            return std::nullopt;
        }
    }
    const Value owned(context, head);
    std::size_t length = 0;
    const char* text = JS_ToCStringLen(context, &length, owned.get());
    if (!text) {
        JS_FreeValue(context, JS_GetException(context));
        return std::nullopt;
    }
    std::string mended = mendUtf8(std::string_view(text, length));
    JS_FreeCString(context, text);
    const auto [kept, keptUnits] = headOf(mended, limit);
    if (units < 0 || keptUnits >= static_cast<std::size_t>(units))
        return mended;
    return std::string(kept) + " \xE2\x80\xA6 (" + std::to_string(static_cast<std::size_t>(units) - keptUnits)
        + " more characters cut)";
}

// What marks each line a script writes: the client's error output carries its own lines and its
// tests read them, so no line of a script's may read as one of those.
constexpr std::string_view kConsolePrefix = "[script] ";

// What a script writes with console.log and the like, and with print, goes to the error output,
// which the client forwards to its own: one line per call, marked, and escaped as the client's own
// lines are (appendOneLine), up to the bound for the run. A line that does not fit in what is left
// is dropped (and counted for the line run() ends with) before it is written out, so a huge value
// costs nothing here; a later line that fits is written. Should an allocation fail all the same,
// the script is out of memory, and no C++ exception crosses the engine's C frames.
JSValue consoleWrite(JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    ScriptEngine::State& state = stateOf(context);
    try {
        // Every argument is turned into text, as console.log does, even for a line then dropped.
        std::vector<JSValue> strings;
        strings.reserve(static_cast<std::size_t>(std::max(argc, 0)));
        const auto freeAll = [&] {
            for (const JSValue string : strings)
                JS_FreeValue(context, string);
        };
        std::size_t characters = static_cast<std::size_t>(std::max(argc, 1)); // spaces and the line break
        for (int i = 0; i < argc; ++i) {
            const JSValue string = JS_ToString(context, argv[i]);
            if (JS_IsException(string)) {
                freeAll();
                return JS_EXCEPTION;
            }
            strings.push_back(string);
            characters += static_cast<std::size_t>(std::max<std::int64_t>(lengthOf(context, string), 0));
        }
        // Each character takes at least one byte.
        const std::size_t room = kScriptConsoleOutput - std::min(state.consoleBytes, kScriptConsoleOutput);
        std::string line;
        if (kConsolePrefix.size() + characters <= room) {
            line.reserve(kConsolePrefix.size() + characters);
            line += kConsolePrefix;
            for (std::size_t i = 0; i < strings.size(); ++i) {
                std::size_t length = 0;
                const char* text = JS_ToCStringLen(context, &length, strings[i]);
                if (!text) {
                    freeAll();
                    return JS_EXCEPTION;
                }
                if (i > 0)
                    line += ' ';
                appendOneLine(line, std::string_view(text, length), EncodedSurrogate::whole);
                JS_FreeCString(context, text);
            }
            line += '\n';
        }
        freeAll();
        if (line.empty() || line.size() > room) {
            ++state.droppedLines;
            state.droppedCharacters += characters;
            return JS_UNDEFINED;
        }
        std::fwrite(line.data(), 1, line.size(), stderr);
        state.consoleBytes += line.size();
        return JS_UNDEFINED;
    } catch (const std::bad_alloc&) {
        state.memoryExhausted = true;
        return JS_ThrowOutOfMemory(context);
    }
}

// console.log and its siblings, and print, which scripts written for other engines call.
bool addConsole(JSContext* context)
{
    const Value global(context, JS_GetGlobalObject(context));
    JSValue console = JS_NewObject(context);
    if (JS_IsException(console))
        return false;
    for (const char* name : {"log", "info", "warn", "error", "debug"}) {
        if (JS_SetPropertyStr(context, console, name, JS_NewCFunction(context, consoleWrite, name, 1)) < 0) {
            JS_FreeValue(context, console);
            return false;
        }
    }
    return JS_SetPropertyStr(context, global.get(), "console", console) >= 0
        && JS_SetPropertyStr(
               context, global.get(), "print", JS_NewCFunction(context, consoleWrite, "print", 1))
        >= 0;
}

// The layout of the engine's data of a Proxy object, in this release (quickjs.c): its target
// first. The engine's own array check follows a chain of proxies by recursion without a stack
// check, so the result's writer follows it here instead; findProxyClass checks the layout.
struct ProxyData {
    JSValue target;
    JSValue handler;
    std::uint8_t isFunction;
    std::uint8_t isRevoked;
};

// The engine's class of Proxy objects: the class under which a new proxy holds data whose target
// is the object it was made for. 0 when none is found, and the engine is then not used.
JSClassID findProxyClass(JSContext* context)
{
    constexpr std::string_view source = "(() => { const t = {}; return [t, new Proxy(t, {})]; })()";
    const Value made(
        context, JS_Eval(context, source.data(), source.size(), "<proxy class>", JS_EVAL_TYPE_GLOBAL));
    if (made.isException()) {
        JS_FreeValue(context, JS_GetException(context));
        return 0;
    }
    const Value target(context, JS_GetPropertyUint32(context, made.get(), 0));
    const Value proxy(context, JS_GetPropertyUint32(context, made.get(), 1));
    for (JSClassID id = 1; id < 256; ++id) {
        const auto* data = static_cast<const ProxyData*>(JS_GetOpaque(proxy.get(), id));
        if (!data)
            continue;
        const bool isTarget = JS_VALUE_GET_TAG(data->target) == JS_TAG_OBJECT
            && JS_VALUE_GET_PTR(data->target) == JS_VALUE_GET_PTR(target.get()) && data->isRevoked == 0;
        return isTarget && !JS_GetOpaque(target.get(), id) ? id : 0;
    }
    return 0;
}

// How many proxies stand in a row before the object `value` finally is (0 for an object that is no
// proxy), counting no further than `limit` + 1. A revoked proxy ends the row: the engine refuses
// it at once.
int proxyChain(JSClassID proxyClass, JSValueConst value, int limit)
{
    int length = 0;
    for (const auto* data = static_cast<const ProxyData*>(JS_GetOpaque(value, proxyClass));
         data && length <= limit;
         data = static_cast<const ProxyData*>(JS_GetOpaque(data->target, proxyClass))) {
        ++length;
        if (data->isRevoked)
            break;
    }
    return length;
}

// Called by the engine's JSON writer for every value it writes, with the object holding it as
// `this`, before it writes it: the writer recurses once per level, and its array check once per
// proxy in a chain, so an object whose depth (proxies counted) passes the bound stops it.
JSValue measureDepth(JSContext* context, JSValueConst holder, int, JSValueConst* argv)
{
    ScriptEngine::State& state = stateOf(context);
    const JSValueConst value = argv[1];
    if (JS_IsObject(value)) {
        try {
            const auto found = state.depths.find(JS_VALUE_GET_PTR(holder));
            const int depth = (found == state.depths.end() ? 0 : found->second) + 1
                + proxyChain(state.proxyClass, value, kScriptAnswerDepth);
            if (depth > kScriptAnswerDepth) {
                state.tooDeep = true;
                return JS_ThrowRangeError(context, "nested too deep");
            }
            state.depths[JS_VALUE_GET_PTR(value)] = depth;
        } catch (const std::bad_alloc&) {
            state.memoryExhausted = true;
            return JS_ThrowOutOfMemory(context);
        }
    }
    return JS_DupValue(context, value);
}

// Built-ins of later editions that shared scripts use and this release of the engine lacks, as
// the standard defines them (not enumerable, as built-ins are).
constexpr const char* kLaterBuiltIns = R"JS((function () {
    "use strict";
    function define(target, name, value) {
        if (!(name in target))
            Object.defineProperty(target, name, { value, writable: true, configurable: true, enumerable: false });
    }
    function relativeIndex(length, index) {
        let k = Math.trunc(+index) || 0;
        if (k < 0) k += length;
        return k < 0 || k >= length ? -1 : k;
    }
    const at = { at(index) {
        if (this == null) throw new TypeError("at called on null or undefined");
        const object = Object(this), k = relativeIndex(Math.min(Math.max(Math.trunc(+object.length) || 0, 0), Number.MAX_SAFE_INTEGER), index);
        return k < 0 ? undefined : object[k];
    } }.at;
    const stringAt = { at(index) {
        if (this == null) throw new TypeError("at called on null or undefined");
        const text = String(this), k = relativeIndex(text.length, index);
        return k < 0 ? undefined : text[k];
    } }.at;
    define(Array.prototype, "at", at);
    define(Object.getPrototypeOf(Int8Array.prototype), "at", at);
    define(String.prototype, "at", stringAt);
    const hasOwnProperty = Object.prototype.hasOwnProperty;
    define(Object, "hasOwn", { hasOwn(object, key) {
        if (object == null) throw new TypeError("cannot convert null or undefined to object");
        return hasOwnProperty.call(object, key);
    } }.hasOwn);
})();)JS";

bool addLaterBuiltIns(JSContext* context)
{
    const std::string_view text(kLaterBuiltIns);
    const Value done(context, JS_Eval(context, text.data(), text.size(), "<built-ins>", JS_EVAL_TYPE_GLOBAL));
    if (done.isException()) {
        JS_FreeValue(context, JS_GetException(context));
        return false;
    }
    return true;
}

// What the type error says of a result nested deeper than the bound.
std::string tooDeep()
{
    return "an object nested deeper than " + std::to_string(kScriptAnswerDepth) + " levels";
}

// What a value is, in the words of the type error; "object" for a plain object.
std::string kindOf(JSContext* context, JSValueConst value, JSValueConst objectPrototype,
    JSValueConst promisePrototype, bool& failed)
{
    const ScriptEngine::State& state = stateOf(context);
    failed = false;
    if (JS_IsUndefined(value))
        return "undefined";
    if (JS_IsNull(value))
        return "null";
    if (JS_IsFunction(context, value))
        return "a function";
    if (JS_IsNumber(value))
        return "a number";
    if (JS_IsString(value))
        return "a string";
    if (JS_IsBool(value))
        return "a boolean";
    if (JS_IsSymbol(value))
        return "a symbol";
    if (JS_IsBigInt(context, value))
        return "a bigint";
    if (!JS_IsObject(value))
        return "a value that is not an object";
    // The engine's array check recurses once per proxy in a row.
    if (proxyChain(state.proxyClass, value, kScriptAnswerDepth) >= kScriptAnswerDepth)
        return tooDeep();
    const int array = JS_IsArray(context, value);
    if (array != 0) {
        failed = array < 0;
        return "an array";
    }
    // A proxy answers with its own trap; what it throws is the script's exception.
    const Value prototype(context, JS_GetPrototype(context, value));
    if (prototype.isException()) {
        failed = true;
        return {};
    }
    const auto same = [](JSValueConst a, JSValueConst b) {
        return JS_VALUE_GET_TAG(a) == JS_TAG_OBJECT && JS_VALUE_GET_TAG(b) == JS_TAG_OBJECT
            && JS_VALUE_GET_PTR(a) == JS_VALUE_GET_PTR(b);
    };
    if (same(prototype.get(), promisePrototype))
        return "a promise";
    if (!JS_IsNull(prototype.get()) && !same(prototype.get(), objectPrototype))
        return "an object that is not plain";
    return "object";
}

// The kind of the value a JSON text holds, in the words of the type error.
std::string kindOfJson(std::string_view json)
{
    const std::size_t first = json.find_first_not_of(" \t\r\n");
    const char c = first == std::string_view::npos ? '\0' : json[first];
    switch (c) {
    case '{':
        return "object";
    case '[':
        return "an array";
    case '"':
        return "a string";
    case 't':
    case 'f':
        return "a boolean";
    case 'n':
        return "null";
    default:
        return "a number";
    }
}

} // namespace

ScriptEngine::ScriptEngine(const Bounds& bounds)
    : state_(std::make_unique<State>())
{
    state_->bounds = bounds;
    state_->runtime = JS_NewRuntime2(&kAllocator, state_.get());
    if (!state_->runtime)
        return;
    JS_SetInterruptHandler(state_->runtime, interrupt, state_.get());
    state_->context = JS_NewContext(state_->runtime);
    if (!state_->context)
        return;
    JS_SetContextOpaque(state_->context, state_.get());
    state_->proxyClass = findProxyClass(state_->context);
    if (state_->proxyClass == 0 || !addConsole(state_->context) || !addLaterBuiltIns(state_->context)) {
        JS_FreeContext(state_->context);
        state_->context = nullptr;
    }
}

ScriptEngine::~ScriptEngine()
{
    if (state_->context)
        JS_FreeContext(state_->context);
    if (state_->runtime)
        JS_FreeRuntime(state_->runtime);
}

ScriptEngine::operator bool() const
{
    return state_->context != nullptr;
}

ScriptOutcome ScriptEngine::run(std::string_view script, std::string_view configJson)
{
    State& state = *state_;
    JSContext* context = state.context;
    JSRuntime* runtime = state.runtime;
    if (!context)
        return {Kind::memory, {}};
    // The engine reads both texts up to a terminating zero.
    const std::string scriptText(script);
    const std::string configText(configJson);

    // The stack is measured from here, and the memory from what the engine holds now.
    JS_UpdateStackTop(runtime);
    JS_SetMaxStackSize(runtime, state.bounds.stack);
    JSMemoryUsage usage {};
    JS_ComputeMemoryUsage(runtime, &usage);
    JS_SetMemoryLimit(runtime, static_cast<std::size_t>(usage.malloc_size) + state.bounds.memory);
    // Values are freed as their last reference goes; the collector only finds cycles, and each of
    // its passes walks every live object. From the engine's 256 KiB it ran a dozen times while a
    // configuration of 10,000 proxies was read, for nothing to free.
    JS_SetGCThreshold(runtime,
        static_cast<std::size_t>(usage.malloc_size) + std::min(state.bounds.memory / 4, kFirstCollection));
    state.running = true;

    const auto ended = [&](Kind kind, std::string text = {}) -> ScriptOutcome {
        state.running = false;
        if (state.droppedLines > 0) {
            const bool one = state.droppedLines == 1;
            const std::string note = "quenzitScript: " + std::to_string(state.droppedLines)
                + (one ? " line" : " lines") + " of the script's console output ("
                + std::to_string(state.droppedCharacters) + " characters) did not fit in its bound of "
                + std::to_string(kScriptConsoleOutput / 1024) + " KiB and " + (one ? "was" : "were")
                + " dropped\n";
            std::fwrite(note.data(), 1, note.size(), stderr);
            state.droppedLines = 0;
        }
        std::fflush(stderr);
        if (state.memoryExhausted)
            return {Kind::memory, {}};
        if (state.outOfTime)
            return {Kind::time, {}};
        return {kind, std::move(text)};
    };
    // String.prototype.slice as the engine made it, once it is taken.
    JSValue slice = JS_UNDEFINED;
    const auto raised = [&]() -> ScriptOutcome {
        const Value error(context, JS_GetException(context));
        std::optional<std::string> text = textOf(context, error.get(), kScriptExceptionText, slice);
        return ended(Kind::exception,
            text ? std::move(*text) : std::string("an exception that cannot be shown as text"));
    };

    // Taken before the script runs, so that nothing it replaces changes how its result is judged.
    const Value plain(context, JS_NewObject(context));
    const Value global(context, JS_GetGlobalObject(context));
    const Value promise(context, JS_GetPropertyStr(context, global.get(), "Promise"));
    const Value string(context, JS_GetPropertyStr(context, global.get(), "String"));
    if (plain.isException() || promise.isException() || string.isException())
        return raised();
    const Value objectPrototype(context, JS_GetPrototype(context, plain.get()));
    const Value promisePrototype(context, JS_GetPropertyStr(context, promise.get(), "prototype"));
    const Value stringPrototype(context, JS_GetPropertyStr(context, string.get(), "prototype"));
    if (objectPrototype.isException() || promisePrototype.isException() || stringPrototype.isException())
        return raised();
    const Value stringSlice(context, JS_GetPropertyStr(context, stringPrototype.get(), "slice"));
    if (stringSlice.isException())
        return raised();
    slice = stringSlice.get();
    const Value depthMeasure(context, JS_NewCFunction(context, measureDepth, "measureDepth", 2));
    if (depthMeasure.isException())
        return raised();

    const Value config(
        context, JS_ParseJSON(context, configText.c_str(), configText.size(), "<configuration>"));
    if (config.isException())
        return raised();

    const Value evaluated(context,
        JS_Eval(context, scriptText.c_str(), scriptText.size(), "<override script>", JS_EVAL_TYPE_GLOBAL));
    if (evaluated.isException())
        return raised();
    // `main` as the script's own global code would name it, however it is declared.
    const Value main(context, JS_Eval(context, "main", 4, "<override script>", JS_EVAL_TYPE_GLOBAL));
    if (main.isException())
        return raised();
    JSValue argument = config.get();
    const Value result(context, JS_Call(context, main.get(), JS_UNDEFINED, 1, &argument));
    if (result.isException())
        return raised();

    bool failed = false;
    const std::string kind
        = kindOf(context, result.get(), objectPrototype.get(), promisePrototype.get(), failed);
    if (failed)
        return raised();
    if (kind != "object")
        return ended(Kind::type, kind);

    // Written with the depth measured on the way, before the writer recurses any deeper.
    state.depths.clear();
    state.tooDeep = false;
    const Value json(context, JS_JSONStringify(context, result.get(), depthMeasure.get(), JS_UNDEFINED));
    state.depths = {};
    if (json.isException()) {
        if (state.tooDeep) {
            JS_FreeValue(context, JS_GetException(context));
            return ended(Kind::type, tooDeep());
        }
        return raised();
    }
    // An object whose toJSON gives no value.
    if (JS_IsUndefined(json.get()))
        return ended(Kind::type, "an object without a JSON form");
    std::size_t length = 0;
    const char* text = JS_ToCStringLen(context, &length, json.get());
    if (!text)
        return raised();
    std::string answer;
    try {
        answer.assign(text, length);
    } catch (const std::bad_alloc&) {
        JS_FreeCString(context, text);
        state.memoryExhausted = true;
        return ended(Kind::memory);
    }
    JS_FreeCString(context, text);
    // An object whose toJSON gives something else.
    if (const std::string jsonKind = kindOfJson(answer); jsonKind != "object")
        return ended(Kind::type, jsonKind);
    mendLoneSurrogateEscapes(answer);
    return ended(Kind::object, std::move(answer));
}

} // namespace quenzit
