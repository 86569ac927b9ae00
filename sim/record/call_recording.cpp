// Recording the host calls a script makes and answering them again from the
// recording.
//
// Index:
// [SECTION] Recording
// [SECTION] Replaying
#include "sim/record/call_recording.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

// The largest vehicle buffer whose contents a recording keeps.
const int32_t MaxRecordedBufferCapacity = 4096;

// The bytes the host may write through an address argument of this kind.
size_t WrittenBytes(ArgKind kind, const void* address) {
    switch (kind) {
        case ArgKind::HandleRef:
        case ArgKind::HandleOut:
        case ArgKind::FloatOut:
        case ArgKind::IntOut:
        case ArgKind::BoolOut:
            return 4;
        case ArgKind::Vec3Out:
            return 24;
        case ArgKind::VehicleBuffer: {
            int32_t capacity;
            std::memcpy(&capacity, address, sizeof capacity);
            capacity = std::clamp(capacity, int32_t{0}, MaxRecordedBufferCapacity);
            return (static_cast<size_t>(capacity) + 1) * 8;
        }
        default:
            return 0;
    }
}

// The next recorded call, if it is of `kind` (and `hash`); null, with the
// replay marked astray, otherwise.
const RecordedCall* Next(CallReplay& tap, RecordedCall::Kind kind, uint64_t hash) {
    if (tap.from == nullptr || tap.position >= tap.from->calls.size()) {
        if (!tap.astray) {
            tap.astray = true;
            tap.mismatch = "call " + std::to_string(tap.position) + " is past the recording's end";
        }
        return nullptr;
    }
    const RecordedCall& next = tap.from->calls[tap.position];
    if (next.kind != kind || (kind == RecordedCall::Kind::Operation && next.hash != hash)) {
        if (!tap.astray) {
            tap.astray = true;
            tap.mismatch = "call " + std::to_string(tap.position) + " is not the recorded " +
                           (next.op != nullptr ? next.op->name : "host function");
        }
        return nullptr;
    }
    ++tap.position;
    return &next;
}

void Mismatch(CallReplay& tap, const RecordedCall& recorded, const std::string& what) {
    if (!tap.astray) {
        tap.astray = true;
        tap.mismatch = "call " + std::to_string(tap.position - 1) + " (" +
                       (recorded.op != nullptr ? recorded.op->name : "host function") +
                       "): " + what;
    }
}

// Compares the call in full with the recorded one.
bool Matches(CallReplay& tap, const RecordedCall& recorded, const NativeCall& call) {
    if (call.slots.size() != recorded.slots.size()) {
        Mismatch(tap, recorded, "another number of argument slots");
        return false;
    }
    size_t text = 0;
    for (size_t i = 0; i < call.slots.size(); ++i) {
        const ArgKind kind = recorded.op->args[i];
        if (kind == ArgKind::String) {
            const char* now = call.Str(static_cast<int>(i));
            if (recorded.argumentTexts[text++] != (now != nullptr ? now : "")) {
                Mismatch(tap, recorded, "another text in slot " + std::to_string(i));
                return false;
            }
        } else if (!IsAddress(kind) && call.slots[i] != recorded.slots[i]) {
            Mismatch(tap, recorded, "another value in slot " + std::to_string(i));
            return false;
        }
    }
    return true;
}

uint64_t* Zeros(CallReplay& tap) {
    tap.answer[0] = tap.answer[1] = tap.answer[2] = 0;
    return tap.answer;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Recording
//-----------------------------------------------------------------------------

void CallRecorder::AfterOperation(int, const OpSpec& op, const NativeCall& call) {
    RecordedCall recorded;
    recorded.kind = RecordedCall::Kind::Operation;
    recorded.hash = op.hash;
    recorded.op = &op;
    recorded.slots = call.slots;
    std::memcpy(recorded.result, call.result, sizeof recorded.result);
    if (op.result == ResultKind::String) {
        const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(call.result[0]));
        recorded.textResult = text != nullptr;
        recorded.text = text != nullptr ? text : "";
    }
    for (size_t i = 0; i < op.args.size(); ++i) {
        const void* address = call.Ptr<const void>(static_cast<int>(i));
        if (op.args[i] == ArgKind::String) {
            recorded.argumentTexts.push_back(address != nullptr ? static_cast<const char*>(address)
                                                                : "");
            continue;
        }
        if (address == nullptr) {
            continue;
        }
        const size_t size = WrittenBytes(op.args[i], address);
        if (size > 0) {
            const unsigned char* bytes = static_cast<const unsigned char*>(address);
            recorded.writes.push_back(
                RecordedCall::Write{static_cast<int>(i), {bytes, bytes + size}});
        }
    }
    into_->calls.push_back(std::move(recorded));
}

void CallRecorder::AfterHostFunction(int, const HostFunctionCall& call) {
    using Kind = HostFunctionCall::Kind;
    RecordedCall recorded;
    switch (call.kind) {
        case Kind::Register:
        case Kind::Unregister:
        case Kind::Restart:
            return;  // not the script's calls to answer
        case Kind::Wait:
            recorded.kind = RecordedCall::Kind::Wait;
            recorded.waitMs = call.waitMs;
            break;
        case Kind::KeyState:
            recorded.kind = RecordedCall::Kind::KeyState;
            recorded.key = call.key;
            recorded.keyState = call.keyState;
            break;
        case Kind::AllPeds:
            recorded.kind = RecordedCall::Kind::AllPeds;
            recorded.capacity = call.capacity;
            if (call.handles != nullptr && call.written > 0) {
                recorded.peds.assign(call.handles, call.handles + call.written);
            }
            break;
    }
    into_->calls.push_back(std::move(recorded));
}

//-----------------------------------------------------------------------------
// [SECTION] Replaying
//-----------------------------------------------------------------------------

uint64_t* ReplayNativeCall(CallReplay& tap, NativeCall& call) {
    const RecordedCall* recorded = Next(tap, RecordedCall::Kind::Operation, call.hash);
    if (recorded == nullptr || (tap.check && !Matches(tap, *recorded, call))) {
        return Zeros(tap);
    }
    const size_t pushed = call.slots.size();
    for (const RecordedCall::Write& write : recorded->writes) {
        if (static_cast<size_t>(write.slot) < pushed) {
            if (void* address = call.Ptr<void>(write.slot)) {
                std::memcpy(address, write.bytes.data(), write.bytes.size());
            }
        }
    }
    tap.answer[0] = recorded->textResult ? reinterpret_cast<uintptr_t>(recorded->text.c_str())
                                         : recorded->result[0];
    tap.answer[1] = recorded->result[1];
    tap.answer[2] = recorded->result[2];
    return tap.answer;
}

void ReplayWait(CallReplay& tap, uint32_t ms) {
    const RecordedCall* recorded = Next(tap, RecordedCall::Kind::Wait, 0);
    if (recorded != nullptr && tap.check && recorded->waitMs != ms) {
        Mismatch(tap, *recorded, "a wait of another length");
    }
}

int16_t ReplayKeyState(CallReplay& tap, int key) {
    const RecordedCall* recorded = Next(tap, RecordedCall::Kind::KeyState, 0);
    if (recorded == nullptr) {
        return 0;
    }
    if (tap.check && recorded->key != key) {
        Mismatch(tap, *recorded, "another key");
        return 0;
    }
    return recorded->keyState;
}

int ReplayAllPeds(CallReplay& tap, int* handles, int capacity) {
    const RecordedCall* recorded = Next(tap, RecordedCall::Kind::AllPeds, 0);
    if (recorded == nullptr) {
        return 0;
    }
    if (tap.check && recorded->capacity != capacity) {
        Mismatch(tap, *recorded, "another capacity");
        return 0;
    }
    const int count = std::min(static_cast<int>(recorded->peds.size()), capacity);
    if (handles != nullptr && count > 0) {
        std::memcpy(handles, recorded->peds.data(), static_cast<size_t>(count) * sizeof(int));
    }
    return count;
}

}  // namespace sim
