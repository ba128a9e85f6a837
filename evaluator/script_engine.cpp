#include "script_engine.h"

#include <quickjs.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace quenzit {

struct ScriptEngine::State {
    Bounds bounds;
    JSRuntime* runtime = nullptr;
    JSContext* context = nullptr;
    // Set by the allocator when it refused an allocation at the bound (or the system refused one).
    bool memoryExhausted = false;
    // Set by the interrupt handler when it stopped the script at the deadline.
    bool outOfTime = false;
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

// Once the bound is reached, the script is stopped at the engine's next check, which may be
// thousands of steps away; until then it gets no block larger than this, so a script that catches
// the engine's error cannot fill what it freed again and again meanwhile. Smaller blocks are
// still had: the engine needs them to raise its errors.
constexpr std::size_t kLargestBlockWhenExhausted = std::size_t(4) << 10;

// Whether `more` bytes still fit under the runtime's memory limit.
bool fits(JSMallocState* memory, std::size_t more)
{
    if (stateOf(memory).memoryExhausted && more > kLargestBlockWhenExhausted)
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
// stopped even when it catches the engine's error, and one past the deadline is stopped. Both
// raise an error no script can catch.
int interrupt(JSRuntime*, void* opaque)
{
    auto& state = *static_cast<ScriptEngine::State*>(opaque);
    if (state.memoryExhausted)
        return 1;
    if (std::chrono::steady_clock::now() >= state.bounds.deadline) {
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

// The text of a value as JavaScript's String() gives it, or nothing when that fails (the failure
// is dropped).
std::optional<std::string> textOf(JSContext* context, JSValueConst value)
{
    std::size_t length = 0;
    const char* text = JS_ToCStringLen(context, &length, value);
    if (!text) {
        JS_FreeValue(context, JS_GetException(context));
        return std::nullopt;
    }
    std::string copy(text, length);
    JS_FreeCString(context, text);
    return copy;
}

// What a script writes with console.log and the like goes to the error output, which the client
// forwards to its own.
JSValue consoleWrite(JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i) {
        std::size_t length = 0;
        const char* text = JS_ToCStringLen(context, &length, argv[i]);
        if (!text)
            return JS_EXCEPTION;
        if (i > 0)
            line += ' ';
        line.append(text, length);
        JS_FreeCString(context, text);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    return JS_UNDEFINED;
}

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
    return JS_SetPropertyStr(context, global.get(), "console", console) >= 0;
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

// What a value is, in the words of the type error; "object" for a plain object.
std::string kindOf(JSContext* context, JSValueConst value, JSValueConst objectPrototype,
    JSValueConst promisePrototype, bool& failed)
{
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
    if (state_->context && !(addConsole(state_->context) && addLaterBuiltIns(state_->context))) {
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

    const auto ended = [&](Kind kind, std::string text = {}) -> ScriptOutcome {
        if (state.memoryExhausted)
            return {Kind::memory, {}};
        if (state.outOfTime)
            return {Kind::time, {}};
        return {kind, std::move(text)};
    };
    const auto raised = [&]() -> ScriptOutcome {
        const Value error(context, JS_GetException(context));
        std::optional<std::string> text = textOf(context, error.get());
        return ended(Kind::exception,
            text ? std::move(*text) : std::string("an exception that cannot be shown as text"));
    };

    // Taken before the script runs, so that nothing it replaces changes how its result is judged.
    const Value plain(context, JS_NewObject(context));
    const Value global(context, JS_GetGlobalObject(context));
    const Value promise(context, JS_GetPropertyStr(context, global.get(), "Promise"));
    if (plain.isException() || promise.isException())
        return raised();
    const Value objectPrototype(context, JS_GetPrototype(context, plain.get()));
    const Value promisePrototype(context, JS_GetPropertyStr(context, promise.get(), "prototype"));
    if (objectPrototype.isException() || promisePrototype.isException())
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

    const Value json(context, JS_JSONStringify(context, result.get(), JS_UNDEFINED, JS_UNDEFINED));
    if (json.isException())
        return raised();
    // An object whose toJSON gives no value.
    if (JS_IsUndefined(json.get()))
        return ended(Kind::type, "an object without a JSON form");
    std::size_t length = 0;
    const char* text = JS_ToCStringLen(context, &length, json.get());
    if (!text)
        return raised();
    std::string answer(text, length);
    JS_FreeCString(context, text);
    // An object whose toJSON gives something else.
    if (const std::string jsonKind = kindOfJson(answer); jsonKind != "object")
        return ended(Kind::type, jsonKind);
    return ended(Kind::object, std::move(answer));
}

} // namespace quenzit
