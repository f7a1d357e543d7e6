// framework/tests/DialogResources.h - builds the bytes of 'ALRT', 'DLOG', 'DITL' and 'ictb'
// resources and makes a resource file of them the current chain for a test's lifetime.
#pragma once

#include "foundation/AppContext.h"
#include "foundation/Rect16.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/ResourceFileBuilder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace dialog_test {

using resource_test::Bytes;
using resource_test::Put16;
using resource_test::Put32;
using resource_test::Resource;

inline void PutRect(Bytes& b, Rect16 r) {
    for (int16_t v : {r.top, r.left, r.bottom, r.right}) Put16(b, static_cast<uint16_t>(v));
}

inline void PutCounted(Bytes& b, const std::string& text) {
    b.push_back(static_cast<uint8_t>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
}

/// An item with a text (kinds 4, 5, 6, 8, 16), padded after an odd length.
inline Bytes TextItem(int kind, Rect16 rect, const std::string& text, bool disabled = false) {
    Bytes b;
    Put32(b, 0);
    PutRect(b, rect);
    b.push_back(static_cast<uint8_t>(kind | (disabled ? 0x80 : 0)));
    PutCounted(b, text);
    if (text.size() % 2) b.push_back(0);
    return b;
}

/// An item with a resource id (kinds 7, 32, 64).
inline Bytes IdItem(int kind, Rect16 rect, int16_t id) {
    Bytes b;
    Put32(b, 0);
    PutRect(b, rect);
    b.push_back(static_cast<uint8_t>(kind));
    b.push_back(2);
    Put16(b, static_cast<uint16_t>(id));
    return b;
}

/// A help item: a length byte, one byte, three values of which the second is the id.
inline Bytes HelpItem(Rect16 rect, int16_t id) {
    Bytes b;
    Put32(b, 0);
    PutRect(b, rect);
    b.push_back(1);
    b.push_back(7);
    b.push_back(0);
    Put16(b, 0x1111);
    Put16(b, static_cast<uint16_t>(id));
    Put16(b, 0x2222);
    return b;
}

/// A user item (or any other kind): a length byte only.
inline Bytes UserItem(Rect16 rect, int kind = 0) {
    Bytes b;
    Put32(b, 0);
    PutRect(b, rect);
    b.push_back(static_cast<uint8_t>(kind));
    b.push_back(0);
    return b;
}

/// A 'DITL' of the items.
inline Bytes ItemList(const std::vector<Bytes>& items) {
    Bytes b;
    Put16(b, static_cast<uint16_t>(items.size() - 1));
    for (const Bytes& item : items) b.insert(b.end(), item.begin(), item.end());
    return b;
}

inline Bytes Alert(Rect16 rect, int16_t itemList) {
    Bytes b;
    PutRect(b, rect);
    Put16(b, static_cast<uint16_t>(itemList));
    Put16(b, 0x5555); // stages: not read
    return b;
}

inline Bytes DialogTemplate(Rect16 rect, int16_t itemList, const std::string& title) {
    Bytes b;
    PutRect(b, rect);
    Put16(b, 4);          // procedure id
    Put32(b, 0x01000100); // visible, close box
    Put32(b, 0);          // reference value
    Put16(b, static_cast<uint16_t>(itemList));
    PutCounted(b, title);
    return b;
}

/// Opens a resource file of the resources and makes it the current chain of a new application
/// context; frees the context (with the file) and deletes the file at the end.
class TDialogResourceChain {
public:
    explicit TDialogResourceChain(const std::vector<Resource>& resources) {
        InitAppContext(new KAppContext);
        fPath = Write(resources);
        GetAppContext()->SetCurrentChain(OpenResourceFile(fPath.c_str()));
    }
    ~TDialogResourceChain() {
        FreeAppContext();
        for (const std::string& path : fPaths) std::remove(path.c_str());
    }
    TDialogResourceChain(const TDialogResourceChain&) = delete;
    TDialogResourceChain& operator=(const TDialogResourceChain&) = delete;

    /// Another resource file of the resources, open but in no chain (the caller releases it).
    KResourceFile* OpenOther(const std::vector<Resource>& resources) {
        return OpenResourceFile(Write(resources).c_str());
    }

private:
    std::string Write(const std::vector<Resource>& resources) {
        static int serial = 0;
        const std::string path = resource_test::WriteTempFile(resource_test::BuildResourceFile(resources),
                                                              "dialogs" + std::to_string(++serial) + ".DTA");
        fPaths.push_back(path);
        return path;
    }

    std::string fPath;
    std::vector<std::string> fPaths;
};

} // namespace dialog_test
