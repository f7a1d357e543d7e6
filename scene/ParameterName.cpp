// scene/ParameterName.cpp
#include "scene/ParameterName.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace {

constexpr int16_t kParameterNamesList = 9341;
constexpr int16_t kUnnamedParameterList = 9343;
constexpr OSType kStringListType = 'STR#';

struct ParameterNameTable {
    std::unique_ptr<TString255[]> names;
    int32_t count = 0;
    TString255 unnamed;
};

// Built once, by the first thread to ask; the others wait for it.
std::atomic<ParameterNameTable*> gTable{nullptr};
std::mutex gBuildLock;

// The table, or the failure of a damaged list raised with nothing left behind.
std::unique_ptr<ParameterNameTable> BuildTable() {
    KResourceRef list = GetResource(kStringListType, kParameterNamesList);
    if (!list || list->GetSize() < 2) Failure(-5);
    const uint8_t* bytes = list->GetData();
    // The list opens with its string count, high byte first: bytes 0x01 0x02 give 258, and a count
    // with its top bit set turns negative and is taken as 0 below.
    const int32_t count = static_cast<int16_t>(bytes[0] << 8 | bytes[1]);
    auto table = std::make_unique<ParameterNameTable>();
    table->count = count > 0 ? count : 0;
    // An empty list still gets one element, which is never read because every index then falls to
    // the unnamed text.
    table->names = std::make_unique<TString255[]>(table->count > 0 ? table->count : 1);
    for (int32_t i = 0; i < table->count; ++i)
        GetIndexedString(table->names[i], kParameterNamesList, static_cast<int16_t>(i + 1));
    GetIndexedString(table->unnamed, kUnnamedParameterList, 1);
    return table;
}

} // namespace

const char* ParameterName(int32_t index) {
    // Acquire pairs with the release store below, so a thread that sees the pointer also sees the
    // finished strings without taking the lock.
    ParameterNameTable* table = gTable.load(std::memory_order_acquire);
    if (!table) {
        std::lock_guard<std::mutex> hold(gBuildLock);
        // Another thread may have built the table while this one waited; the lock already orders
        // this load, so relaxed is enough.
        table = gTable.load(std::memory_order_relaxed);
        if (!table) {
            table = BuildTable().release(); // kept for the program's life
            gTable.store(table, std::memory_order_release);
        }
    }
    if (index < 0 || index >= table->count) return table->unnamed.GetText();
    return table->names[index].GetText();
}
