// Recording the calls the script makes out of itself, and answering them
// again from the recording without a world.
//
// While recording, every host call the script makes (operations, waits, key
// states, the ped list) is kept with what the host answered: the result
// slots, the text behind a text result, and the bytes it wrote through the
// addresses the script passed. While replaying, the same host functions take
// the calls in the same order and answer each from the next recorded call:
// results are handed back and the recorded bytes are written through the
// addresses the script passes now. No world is touched and nothing is
// allocated, so what a replayed pass costs beyond the bare calls is the
// script's own work. The benchmarks measure the plug-in that way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/ops/native_call.h"
#include "sim/ops/op_table.h"
#include "sim/record/call_observer.h"

namespace sim {

struct RecordedCall {
    enum class Kind : uint8_t { Operation, Wait, KeyState, AllPeds };
    Kind kind = Kind::Operation;

    // Operations.
    uint64_t hash = 0;
    const OpSpec* op = nullptr;
    std::vector<uint64_t> slots;  // as pushed; addresses as they were then
    uint64_t result[3] = {0, 0, 0};
    bool textResult = false;  // result[0] pointed at text, kept in `text`
    std::string text;
    // The texts behind the string arguments, for checking a replay.
    std::vector<std::string> argumentTexts;
    struct Write {
        int slot = 0;
        std::vector<unsigned char> bytes;
    };
    // What the host wrote through the address slots, after the call.
    std::vector<Write> writes;

    // Waits, key states and the ped list.
    uint32_t waitMs = 0;
    int key = 0;
    int16_t keyState = 0;
    int capacity = 0;
    std::vector<int32_t> peds;  // as written; the count is their number
};

struct CallRecording {
    std::vector<RecordedCall> calls;
};

// Where a replay stands: the recording it answers from, the calls answered
// so far and the first mismatch. Part of the host's state.
struct CallReplay {
    const CallRecording* from = nullptr;
    size_t position = 0;
    // With `check` each call is compared with the recorded one in full (kind,
    // hash, every value slot, texts); without it only the kind and hash are,
    // which is what the benchmarks' timed replays use. A call that does not
    // match, or one past the end, is answered with zeros and marks the replay
    // as gone astray.
    bool check = false;
    bool astray = false;
    std::string mismatch;
    uint64_t answer[3] = {0, 0, 0};
};

// Appends every call it observes to a recording. The calls still act on
// the world as always.
class CallRecorder final : public CallObserver {
public:
    explicit CallRecorder(CallRecording* into) : into_(into) {}
    void BeforeOperation(const OpSpec&, const NativeCall&) override {}
    void AfterOperation(int frame, const OpSpec& op, const NativeCall& call) override;
    void AfterHostFunction(int frame, const HostFunctionCall& call) override;

private:
    CallRecording* into_;
};

// The host functions' answers while replaying: each from the next recorded
// call, the recorded bytes written through the addresses passed now.
uint64_t* ReplayNativeCall(CallReplay& replay, NativeCall& call);
void ReplayWait(CallReplay& replay, uint32_t ms);
int16_t ReplayKeyState(CallReplay& replay, int key);
int ReplayAllPeds(CallReplay& replay, int* handles, int capacity);

}  // namespace sim
