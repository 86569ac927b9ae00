// The trace: one encoder for every line, the file and the memory sinks.
//
// Lines are written without building JSON values: integers with
// std::to_chars, floats as their shortest decimal written by nlohmann-json's
// number writer, texts directly unless they need escaping or mending, in
// which case nlohmann-json writes them. A line reads back with nlohmann-json as the same values,
// and nlohmann-json writes those values as the same line (a test holds this).
//
// Index:
// [SECTION] Encoding
// [SECTION] Lines
// [SECTION] The writer
#include "sim/record/trace.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace sim {

//-----------------------------------------------------------------------------
// [SECTION] Encoding
//-----------------------------------------------------------------------------

namespace {

const size_t PendingLimit = size_t{1} << 20;

std::string Dump(const nlohmann::json& value) {
    // Texts come from the plug-in's buffers and need not be valid UTF-8.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int32_t ReadInt32(const void* address) {
    int32_t value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

float ReadFloat(const void* address) {
    float value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

void AppendSigned(std::string& out, int64_t value) {
    char text[24];
    std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    out.append(text, end.ptr);
}

void AppendVec3(std::string& out, const void* address) {
    const char* p = static_cast<const char*>(address);
    out += '[';
    AppendFloat(out, ReadFloat(p));
    out += ',';
    AppendFloat(out, ReadFloat(p + 8));
    out += ',';
    AppendFloat(out, ReadFloat(p + 16));
    out += ']';
}

void AppendText(std::string& out, const char* text) {
    if (text == nullptr) {
        out += "null";
        return;
    }
    const char* end = text;
    bool plain = true;
    for (; *end != '\0'; ++end) {
        const unsigned char c = static_cast<unsigned char>(*end);
        plain = plain && c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
    }
    if (!plain) {
        out += Dump(nlohmann::json(std::string(text, end)));
        return;
    }
    out += '"';
    out.append(text, end);
    out += '"';
}

void AppendHashText(std::string& out, uint64_t hash) {
    static const char digits[] = "0123456789ABCDEF";
    char text[18] = {'0', 'x'};
    for (int i = 0; i < 16; ++i) {
        text[2 + i] = digits[(hash >> (60 - 4 * i)) & 0xF];
    }
    out.append(text, sizeof text);
}

void AppendVehicleBuffer(std::string& out, const int32_t* buffer, int32_t count) {
    const int32_t capacity = buffer[0];
    if (count > capacity) {
        count = capacity;
    }
    out += '[';
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0) {
            out += ',';
        }
        AppendSigned(out, buffer[2 * (i + 1)]);
    }
    out += ']';
}

void AppendArgument(std::string& out, const OpSpec& op, const NativeCall& call,
                    const int32_t* handlesBefore, int slot) {
    const void* address = call.Ptr<const void>(slot);
    switch (op.args[static_cast<size_t>(slot)]) {
        case ArgKind::Int:
        case ArgKind::Handle:
            AppendSigned(out, call.Int(slot));
            return;
        case ArgKind::Bool:
            out += call.Bool(slot) ? '1' : '0';
            return;
        case ArgKind::Hash:
            AppendSigned(out, call.Hash(slot));
            return;
        case ArgKind::Float:
            AppendFloat(out, call.Float(slot));
            return;
        case ArgKind::String:
            AppendText(out, call.Str(slot));
            return;
        case ArgKind::HandleRef:
            if (address == nullptr) {
                out += "null";
            } else {
                AppendSigned(out, handlesBefore[slot]);
            }
            return;
        case ArgKind::HandleOut:
        case ArgKind::IntOut:
        case ArgKind::BoolOut:
        case ArgKind::FloatOut:
        case ArgKind::Vec3Out:
        case ArgKind::VehicleBuffer:
            break;
    }
    if (address == nullptr) {
        out += "null";
        return;
    }
    switch (op.args[static_cast<size_t>(slot)]) {
        case ArgKind::HandleOut:
        case ArgKind::IntOut:
            AppendSigned(out, ReadInt32(address));
            break;
        case ArgKind::BoolOut:
            out += ReadInt32(address) != 0 ? '1' : '0';
            break;
        case ArgKind::FloatOut:
            AppendFloat(out, ReadFloat(address));
            break;
        case ArgKind::Vec3Out:
            AppendVec3(out, address);
            break;
        case ArgKind::VehicleBuffer:
            AppendVehicleBuffer(out, static_cast<const int32_t*>(address),
                                op.result == ResultKind::Int
                                    ? static_cast<int32_t>(static_cast<uint32_t>(call.result[0]))
                                    : ReadInt32(address));
            break;
        default:
            break;
    }
}

void AppendResult(std::string& out, ResultKind kind, const NativeCall& call) {
    const uint32_t low = static_cast<uint32_t>(call.result[0]);
    switch (kind) {
        case ResultKind::None:
            out += "null";
            return;
        case ResultKind::Int:
        case ResultKind::Handle:
            AppendSigned(out, static_cast<int32_t>(low));
            return;
        case ResultKind::Bool:
            out += low != 0 ? '1' : '0';
            return;
        case ResultKind::Hash:
            AppendSigned(out, low);
            return;
        case ResultKind::Float:
            AppendFloat(out, ReadFloat(&call.result[0]));
            return;
        case ResultKind::Vec3:
            AppendVec3(out, call.result);
            return;
        case ResultKind::String:
            AppendText(out, reinterpret_cast<const char*>(static_cast<uintptr_t>(call.result[0])));
            return;
    }
    out += "null";
}

}  // namespace

void AppendFloat(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The float's shortest decimal, read as a double and written by
    // nlohmann-json's own number writer: a line is then byte for byte what
    // the library writes of the same value (its writer now and then gives a
    // double more digits than the shortest, and the recorded traces hold
    // those digits). Its public dump() would do the same at twice the cost.
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text - 1, value);
    *end.ptr = '\0';
    char printed[64];
    char* last =
        nlohmann::detail::to_chars(printed, printed + sizeof printed, std::strtod(text, nullptr));
    out.append(printed, last);
}

//-----------------------------------------------------------------------------
// [SECTION] Lines
//-----------------------------------------------------------------------------

nlohmann::json TraceEntryJson(const TraceEntry& entry) {
    nlohmann::json json = {{"frame", entry.frame}, {"op", entry.op}};
    if (entry.hash != 0) {
        std::string hash;
        AppendHashText(hash, entry.hash);
        json["hash"] = hash;
    }
    json["args"] = entry.args;
    json["ret"] = entry.ret;
    return json;
}

TraceEntry TraceEntryFromLine(const std::string& line) {
    const nlohmann::json json = nlohmann::json::parse(line);
    TraceEntry entry;
    entry.frame = json.at("frame").get<int>();
    entry.op = json.at("op").get<std::string>();
    if (json.contains("hash")) {
        entry.hash = std::strtoull(json["hash"].get<std::string>().c_str(), nullptr, 16);
    }
    entry.args = json.at("args");
    entry.ret = json.at("ret");
    return entry;
}

void AppendOperationLine(std::string& out, int frame, const OpSpec& op, const NativeCall& call,
                         const int32_t* handlesBefore) {
    out += "{\"frame\":";
    AppendSigned(out, frame);
    out += ",\"op\":\"";
    out += op.name;
    out += "\",\"hash\":\"";
    AppendHashText(out, op.hash);
    out += "\",\"args\":[";
    for (size_t i = 0; i < op.args.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        AppendArgument(out, op, call, handlesBefore, static_cast<int>(i));
    }
    out += "],\"ret\":";
    AppendResult(out, op.result, call);
    out += '}';
}

void AppendHostFunctionLine(std::string& out, int frame, const HostFunctionCall& call) {
    using Kind = HostFunctionCall::Kind;
    static const char* const Names[] = {"scriptRegister", "scriptUnregister", "scriptRestart",
                                        "scriptWait",     "GetAsyncKeyState", "worldGetAllPeds"};
    out += "{\"frame\":";
    AppendSigned(out, frame);
    out += ",\"op\":\"";
    out += Names[static_cast<size_t>(call.kind)];
    out += "\",\"args\":[";
    switch (call.kind) {
        case Kind::Register:
        case Kind::Unregister:
        case Kind::Restart:
            // Addresses differ from run to run and between platforms, so the
            // trace records only that the call happened.
            out += "],\"ret\":null}";
            return;
        case Kind::Wait:
            AppendSigned(out, call.waitMs);
            out += "],\"ret\":null}";
            return;
        case Kind::KeyState:
            AppendSigned(out, call.key);
            out += "],\"ret\":";
            AppendSigned(out, static_cast<uint16_t>(call.keyState));
            out += '}';
            return;
        case Kind::AllPeds:
            // In the order of the parameters: the array as written, the capacity.
            out += '[';
            for (int i = 0; i < call.written; ++i) {
                if (i > 0) {
                    out += ',';
                }
                AppendSigned(out, call.handles[i]);
            }
            out += "],";
            AppendSigned(out, call.capacity);
            out += "],\"ret\":";
            AppendSigned(out, call.count);
            out += '}';
            return;
    }
}

//-----------------------------------------------------------------------------
// [SECTION] The writer
//-----------------------------------------------------------------------------

TraceWriter::~TraceWriter() {
    CloseFile();
}

bool TraceWriter::OpenFile(const std::string& path) {
    CloseFile();
    file_ = std::fopen(path.c_str(), "wb");
    pending_.reserve(PendingLimit + 4096);
    return file_ != nullptr;
}

void TraceWriter::CloseFile() {
    if (file_ != nullptr) {
        WritePending();
        std::fclose(file_);
        file_ = nullptr;
    }
}

void TraceWriter::Flush() {
    if (file_ != nullptr) {
        WritePending();
        std::fflush(file_);
    }
}

void TraceWriter::WritePending() {
    if (file_ != nullptr && !pending_.empty()) {
        std::fwrite(pending_.data(), 1, pending_.size(), file_);
    }
    pending_.clear();
}

void TraceWriter::LineDone(size_t start) {
    if (keepInMemory_) {
        memory_.push_back(TraceEntryFromLine(pending_.substr(start)));
    }
    if (file_ == nullptr) {
        pending_.resize(start);
        return;
    }
    pending_ += '\n';
    if (pending_.size() >= PendingLimit) {
        WritePending();
    }
}

void TraceWriter::BeforeOperation(const OpSpec& op, const NativeCall& call) {
    for (size_t i = 0; i < op.args.size() && i < static_cast<size_t>(MaxArgumentSlots); ++i) {
        if (op.args[i] == ArgKind::HandleRef) {
            const int32_t* handle = call.Ptr<const int32_t>(static_cast<int>(i));
            handlesBefore_[i] = handle == nullptr ? 0 : *handle;
        }
    }
}

void TraceWriter::AfterOperation(int frame, const OpSpec& op, const NativeCall& call) {
    const size_t start = pending_.size();
    AppendOperationLine(pending_, frame, op, call, handlesBefore_);
    LineDone(start);
}

void TraceWriter::AfterHostFunction(int frame, const HostFunctionCall& call) {
    const size_t start = pending_.size();
    AppendHostFunctionLine(pending_, frame, call);
    LineDone(start);
}

}  // namespace sim
