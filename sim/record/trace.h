// The trace of every call the plug-in makes out of itself: one line of JSON a
// call, written by one encoder from the call's slots and the host's table of
// operations, to a file and/or kept in memory (for tests) as entries read
// back from the very lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/ops/native_call.h"
#include "sim/ops/op_table.h"
#include "sim/record/call_observer.h"

namespace sim {

// One call the plug-in made out of itself, as its trace line reads.
struct TraceEntry {
    int frame = 0;
    std::string op;     // operation or host function name
    uint64_t hash = 0;  // 0 for the host functions and GetAsyncKeyState
    nlohmann::json args = nlohmann::json::array();
    nlohmann::json ret;  // null when nothing is returned
};

// The trace line as an object, keys in the order frame, op, hash, args, ret.
nlohmann::json TraceEntryJson(const TraceEntry& entry);
// The entry a trace line holds.
TraceEntry TraceEntryFromLine(const std::string& line);

// The trace line of an operation call after it ran, without its newline.
// Values are read as the plug-in passed them, out-parameters and the result
// as the host wrote them; `handlesBefore` holds, per slot, the handle behind
// a handle address before the call (a delete clears it).
void AppendOperationLine(std::string& out, int frame, const OpSpec& op, const NativeCall& call,
                         const int32_t* handlesBefore);
// The trace line of a host function call, without its newline.
void AppendHostFunctionLine(std::string& out, int frame, const HostFunctionCall& call);
// A float as the trace writes it: its shortest decimal that reads back as
// the same float, as nlohmann-json writes that decimal (0.55, -3.0, 1e-07);
// null when not finite.
void AppendFloat(std::string& out, float value);

class TraceWriter final : public CallObserver {
public:
    ~TraceWriter() override;

    // Whether anyone reads the trace (memory or file); no line is made if not.
    bool Wanted() const { return keepInMemory_ || file_ != nullptr; }

    void KeepInMemory(bool keep) { keepInMemory_ = keep; }
    const std::vector<TraceEntry>& Memory() const { return memory_; }
    void ClearMemory() { memory_.clear(); }

    // Binary, so that every platform writes the same bytes.
    bool OpenFile(const std::string& path);
    void CloseFile();
    void Flush();

    void BeforeOperation(const OpSpec& op, const NativeCall& call) override;
    void AfterOperation(int frame, const OpSpec& op, const NativeCall& call) override;
    void AfterHostFunction(int frame, const HostFunctionCall& call) override;

private:
    // Takes the line just appended at `start` of the pending text: keeps it
    // in memory if wanted, and leaves it for the file if there is one.
    void LineDone(size_t start);
    void WritePending();

    bool keepInMemory_ = false;
    std::vector<TraceEntry> memory_;
    std::FILE* file_ = nullptr;
    // Lines not yet written to the file; written in large blocks.
    std::string pending_;
    int32_t handlesBefore_[MaxArgumentSlots] = {};
};

}  // namespace sim
