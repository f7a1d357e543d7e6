// draw2d_import/GTFReceiver.cpp - the receiver of a filter's token stream and the nine token
// functions the program exports to filters.
#include "draw2d_import/TFilterRegistry.h"

#include "draw2d/TDrawingSink.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kFinishToken = 3;
constexpr uint16_t kNoPieceToken = 4;
constexpr uint16_t kBeginObjectToken = 256;
constexpr uint16_t kEndObjectToken = 257;
constexpr uint16_t kFirstHeaderWordToken = 258;
constexpr uint16_t kLastHeaderWordToken = 261;
constexpr uint16_t kStreamNameToken = 262;
constexpr size_t kBeginObjectSize = 10;
constexpr uint32_t kDefaultPieceSize = 1024;
/// Class ids below this open no node; of those, ids up to the header's are accepted.
constexpr uint32_t kFirstNodeClass = 0x1000000;
constexpr uint32_t kLastHeaderClass = 0x10001;

/// The tokens whose record starts with a 16-bit count of the elements that follow.
bool IsLengthPrefixed(uint16_t token) {
    return (token >= 262 && token <= 267) || token == 279 || token == 290 || token == 343 || token == 344 ||
           token == 345 || token == 347 || token == 358;
}

TImportFilter& Receiver(void* handle) {
    return *static_cast<TImportFilter*>(handle);
}

} // namespace

// The receiver ------------------------------------------------------------------------------------

bool ReceiveGTFToken(TImportFilter& filter, uint16_t token, uint16_t count, const void* data, size_t size) {
    return filter.ReceiveToken(token, count, data, size);
}

bool TImportFilter::ReceiveToken(uint16_t token, uint16_t count, const void* data, size_t size) {
    switch (token) {
    case kFinishToken:
        // Without a document there is nothing to draw.
        if (!fDocument) return false;
        fDocument->Draw(fSink);
        return true;
    case kBeginObjectToken:
        if (!GTFDataHolds(data, size, 1, kBeginObjectSize)) return false;
        BeginObject(static_cast<const uint8_t*>(data));
        return true;
    case kEndObjectToken:
        return EndObject();
    case kStreamNameToken:
        return ReceiveGTFText(fStreamName, count, data, size);
    default:
        break;
    }
    if (token >= kFirstHeaderWordToken && token <= kLastHeaderWordToken) {
        if (!GTFDataHolds(data, size, 1, 2)) return false;
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        fHeaderWords[token - kFirstHeaderWordToken] = uint16_t(bytes[0] | bytes[1] << 8);
        return true;
    }
    if (!fCurrent) return false;
    return fCurrent->Receive(static_cast<TGTFDocument*>(fDocument), token, count, data, size);
}

void TImportFilter::BeginObject(const uint8_t* record) {
    if (fStack.size() >= kGTFMaxOpenObjects) return Failure(-1, 0);
    const uint32_t classId = ReadLittle32(record);
    if (classId < kFirstNodeClass) {
        // The stream's header object opens no node: the open node is pushed again, so that the
        // header's end-object finds it on top.
        if (classId > kLastHeaderClass) return Failure(-1, 0);
        fStack.push_back(fCurrent);
        return;
    }
    const int32_t tag = int32_t(ReadLittle32(record + 4));
    const uint16_t flags = uint16_t(record[8] | record[9] << 8);
    std::unique_ptr<TGTFNode> node = NewGTFNode(classId, tag, flags);
    if (!node) return;
    fCurrent = node.get();
    if (node->GetFamily() == 0x01) fDocument = fCurrent;
    fLoose.push_back(std::move(node));
    fStack.push_back(fCurrent);
}

bool TImportFilter::EndObject() {
    if (fStack.empty()) {
        Failure(-1, 0);
        return false;
    }
    TGTFNode* closed = fCurrent;
    fStack.pop_back();
    fCurrent = fStack.empty() ? nullptr : fStack.back();
    // The end of a header object begun inside a node gives back that same node: nothing to add.
    if (!closed || !fCurrent || closed == fCurrent) return true;
    auto loose = std::find_if(fLoose.begin(), fLoose.end(), [&](const auto& node) { return node.get() == closed; });
    if (fCurrent->AddChild(closed)) {
        if (loose != fLoose.end()) {
            loose->release(); // the parent owns it now
            fLoose.erase(loose);
        }
        return true;
    }
    // A refused node goes, except the document: it stays the document and goes with the tree.
    if (closed != fDocument && loose != fLoose.end()) fLoose.erase(loose);
    return false;
}

bool TImportFilter::BeginPieces(uint16_t token, uint32_t size, void** buffer) {
    FreeBlock(fPieceBuffer);
    fPieceBuffer = nullptr;
    fPieceSize = 0;
    const size_t wanted = size ? size : kDefaultPieceSize;
    void* block = nullptr;
    TFailureFrame frame;
    try {
        block = AllocBlock(wanted);
        frame.Remove();
    } catch (const TFailure& failure) {
        PassOnAbort(failure);
    }
    if (buffer) *buffer = block;
    if (!block) return false;
    fPieceBuffer = block;
    fPieceSize = wanted;
    fPieceToken = token;
    return true;
}

void TImportFilter::EndPieces(uint16_t count) {
    // The buffer stays the receiver's until the token is handled, so a failure frees it with the
    // filter; the count may claim more than the buffer holds, which the node then refuses.
    ReceiveToken(fPieceToken, count, fPieceBuffer, fPieceSize);
    AbortPieces();
}

void TImportFilter::AbortPieces() {
    FreeBlock(fPieceBuffer);
    fPieceBuffer = nullptr;
    fPieceSize = 0;
    fPieceToken = kNoPieceToken;
}

// The exported token functions --------------------------------------------------------------------

extern "C" {

__attribute__((visibility("default"))) int16_t GTFReceiveTokenNoData(void* handle, uint32_t token) {
    return RunForModule([&] {
        Receiver(handle).ReceiveToken(uint16_t(token), 0, nullptr, 0);
        return int16_t(0);
    });
}

__attribute__((visibility("default"))) int16_t GTFReceiveTokenWordData(void* handle, uint32_t token,
                                                                        uint32_t word) {
    return RunForModule([&] {
        const uint16_t value = uint16_t(word);
        Receiver(handle).ReceiveToken(uint16_t(token), 1, &value, sizeof value);
        return int16_t(0);
    });
}

__attribute__((visibility("default"))) int16_t GTFReceiveTokenDWordData(void* handle, uint32_t token,
                                                                         uint32_t value) {
    return RunForModule([&] {
        Receiver(handle).ReceiveToken(uint16_t(token), 1, &value, sizeof value);
        return int16_t(0);
    });
}

__attribute__((visibility("default"))) int16_t GTFReceiveTokenStructData(void* handle, uint32_t token, uint32_t,
                                                                          const void* record) {
    return RunForModule([&] {
        // The record is the filter's own: its size is not known here.
        const auto* bytes = static_cast<const uint8_t*>(record);
        if (record && IsLengthPrefixed(uint16_t(token))) {
            const uint16_t count = uint16_t(bytes[0] | bytes[1] << 8);
            Receiver(handle).ReceiveToken(uint16_t(token), count, bytes + 2, kUnknownDataSize);
        } else {
            Receiver(handle).ReceiveToken(uint16_t(token), 1, record, record ? kUnknownDataSize : 0);
        }
        return int16_t(0);
    });
}

__attribute__((visibility("default"))) int16_t GTFGetBufSize(void*, uint32_t, uint16_t* size) {
    if (size) *size = kDefaultPieceSize;
    return 0;
}

__attribute__((visibility("default"))) int16_t GTFBeginReceiveToken(void* handle, uint32_t token, uint32_t size,
                                                                     void** buffer) {
    return RunForModule([&] { return int16_t(Receiver(handle).BeginPieces(uint16_t(token), size, buffer) ? 0 : -1); });
}

__attribute__((visibility("default"))) int16_t GTFEndReceiveToken(void* handle, uint32_t count, uint32_t) {
    return RunForModule([&] {
        Receiver(handle).EndPieces(uint16_t(count));
        return int16_t(0);
    });
}

__attribute__((visibility("default"))) int16_t GTFAbortReceiveToken(void* handle) {
    Receiver(handle).AbortPieces();
    return 0;
}

__attribute__((visibility("default"))) int16_t GTFFlushBuffer(void*) {
    return 0;
}

} // extern "C"
