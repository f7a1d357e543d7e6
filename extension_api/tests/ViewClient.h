/* extension_api/tests/ViewClient.h: the view services and the drawing port as an extension written
 * in C sees them: tables of function pointers in their published order, the object's first word
 * pointing at its table. Shared by ViewClient.c and the C++ tests, which call through these
 * tables as a C client would. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Lets plain C drive two COM-style objects: the caller takes a function from the object's table
// and hands the same object back as `self`. Work starts at `ViewClientServices`, which obtains the
// `ViewServices`; its `NewDrawPort` then leads to a `DrawPort` for a view. Functions are found
// purely by their position in a table, so order and signatures have to match the objects that
// supply them.
typedef int32_t ViewHRESULT;

// Declared ahead of the tables because each table's functions take a pointer to the object that
// holds the table.
typedef struct ViewServices ViewServices;
typedef struct DrawPort DrawPort;

// Moving, inserting or removing a member shifts the ones behind it, and a call would then land in
// a different operation without any compile error.
typedef struct {
    // The first three members follow IUnknown's order. The identifier is a plain pointer so that C
    // and C++ callers can each pass their own 16-byte GUID type.
    ViewHRESULT (*QueryInterface)(ViewServices* self, const void* iid, void** object);
    uint32_t (*AddRef)(ViewServices* self);
    uint32_t (*Release)(ViewServices* self);
    void* (*FindSubView)(ViewServices* self, void* view, uint32_t id);
    void* (*GetSuperView)(ViewServices* self, void* view);
    ViewHRESULT (*SetFrame)(ViewServices* self, void* view, const int32_t* location, const int32_t* size);
    ViewHRESULT (*GetFrame)(ViewServices* self, void* view, int32_t* frame);
    // Flags and yes/no answers are one byte wide throughout this table; a wider type here would
    // change the signature the callee was built with.
    ViewHRESULT (*SetEnabled)(ViewServices* self, void* view, uint8_t enabled, uint8_t redraw);
    uint8_t (*IsEnabled)(ViewServices* self, void* view);
    ViewHRESULT (*SetShown)(ViewServices* self, void* view, uint8_t shown, uint8_t redraw);
    uint8_t (*IsVisible)(ViewServices* self, void* view);
    ViewHRESULT (*SetDimmed)(ViewServices* self, void* view, uint8_t dimmed, uint8_t redraw);
    uint8_t (*IsDimmed)(ViewServices* self, void* view);
    ViewHRESULT (*InvalidateAll)(ViewServices* self, void* view);
    ViewHRESULT (*DrawNow)(ViewServices* self, void* view);
    ViewHRESULT (*InvalidateRect)(ViewServices* self, void* view, const int32_t* rect);
    ViewHRESULT (*ValidateRect)(ViewServices* self, void* view, const int32_t* rect);
    ViewHRESULT (*RevealRect)(ViewServices* self, void* view, const int32_t* rect, const int32_t* minimum,
                              uint8_t redraw);
    ViewHRESULT (*GetFrameRect)(ViewServices* self, void* view, int32_t* frame);
    // Answers the port itself instead of a result code. The port has its own reference functions,
    // separate from those of the services.
    DrawPort* (*NewDrawPort)(ViewServices* self, void* view);
    ViewHRESULT (*Flash)(ViewServices* self, void* control);
    ViewHRESULT (*SetHilite)(ViewServices* self, void* control, uint8_t hilite, uint8_t redraw);
    uint8_t (*GetHilite)(ViewServices* self, void* control);
    ViewHRESULT (*SetControlValue)(ViewServices* self, void* control, int32_t value, int32_t second, int32_t third,
                                   uint8_t redraw);
    ViewHRESULT (*GetControlValue)(ViewServices* self, void* control, int32_t* value, int32_t* minimum,
                                   int32_t* maximum);
    ViewHRESULT (*SetControlText)(ViewServices* self, void* control, const char* text, uint8_t redraw);
    ViewHRESULT (*GetControlText)(ViewServices* self, void* control, char* text);
    // The item is written as 16 bits although `SetPopupItem` takes 32, so the variable passed in
    // must be an `int16_t`; in a wider one only half the bytes would be written.
    ViewHRESULT (*GetPopupValue)(ViewServices* self, void* popup, int16_t* item);
    ViewHRESULT (*SetPopupItem)(ViewServices* self, void* popup, int32_t item, uint8_t redraw);
    ViewHRESULT (*RemoveAllPopupItems)(ViewServices* self, void* popup);
    ViewHRESULT (*AppendPopupItem)(ViewServices* self, void* popup, const char* text);
    ViewHRESULT (*UpdatePopup)(ViewServices* self, void* popup);
    ViewHRESULT (*GetExternalViewObject)(ViewServices* self, void* view, void** object);
    ViewHRESULT (*GetNativeWindow)(ViewServices* self, void* view, void** window);
    // The 35th and last member, which fixes the table's size and so the count that
    // `ViewClientViewServicesOperations` answers.
    void* (*GetRootView)(ViewServices* self, void* view);
} ViewServicesTable;
// Only the leading table pointer is described; the real object may hold more behind it. Use it
// through the pointer received and never copy or allocate one by value.
struct ViewServices {
    const ViewServicesTable* table;
};

// Here too the first three members are the reference functions, and a position identifies an
// operation.
typedef struct {
    ViewHRESULT (*QueryInterface)(DrawPort* self, const void* iid, void** object);
    uint32_t (*AddRef)(DrawPort* self);
    uint32_t (*Release)(DrawPort* self);
    // Points are passed horizontal first here, while `DrawPixels` takes the vertical coordinate
    // first.
    ViewHRESULT (*MoveTo)(DrawPort* self, int32_t h, int32_t v);
    ViewHRESULT (*LineTo)(DrawPort* self, int32_t h, int32_t v);
    ViewHRESULT (*SetPen)(DrawPort* self, int32_t mode, int32_t style, int32_t width, int32_t red, int32_t green,
                          int32_t blue);
    ViewHRESULT (*SetPenNormal)(DrawPort* self);
    ViewHRESULT (*DrawLine)(DrawPort* self, int32_t startH, int32_t startV, int32_t endH, int32_t endV);
    ViewHRESULT (*EraseRect)(DrawPort* self, const int32_t* rect);
    ViewHRESULT (*InvertRect)(DrawPort* self, const int32_t* rect);
    ViewHRESULT (*FrameRect)(DrawPort* self, const int32_t* rect);
    // Colour parts are 16-bit in this call, with 65535 as the largest value, but 32-bit in
    // `SetPen` and `FillOval`.
    ViewHRESULT (*FillRectRGB)(DrawPort* self, const int32_t* rect, uint16_t red, uint16_t green, uint16_t blue);
    ViewHRESULT (*DrawText)(DrawPort* self, const int32_t* rect, const char* text, int16_t justification,
                            int32_t flags);
    // The two rectangles differ in element width: 16-bit for the source, 32-bit for the
    // destination. Swapping the arrays would misread both.
    ViewHRESULT (*DrawImage)(DrawPort* self, void* image, const int16_t* source, const int32_t* destination);
    ViewHRESULT (*DrawIcon)(DrawPort* self, int32_t h, int32_t v, int32_t width, int32_t height, int32_t id);
    // The width comes back directly as a signed 16-bit number, so it can't express more than
    // 32767.
    int16_t (*TextWidth)(DrawPort* self, const char* text);
    ViewHRESULT (*FrameOval)(DrawPort* self, const int32_t* rect);
    ViewHRESULT (*FillOval)(DrawPort* self, const int32_t* rect, int32_t red, int32_t green, int32_t blue);
    ViewHRESULT (*DrawPixels)(DrawPort* self, int32_t v, int32_t h, const void* pixels, int32_t width,
                              int32_t height, int32_t rowBytes);
    // The 20th and last member; like the other calls with a `void**`, it returns the status and
    // delivers the result through the pointer.
    ViewHRESULT (*GetDeviceContext)(DrawPort* self, void** context);
} DrawPortTable;
struct DrawPort {
    const DrawPortTable* table;
};

/// The view services, asked from the host services object at its position 0 (QueryInterface) for
/// {4926F780-BA0F-11CF-9909-00400522BFCC}; null when refused. The reference taken is given back at
/// once: the service lives as long as the host services.
ViewServices* ViewClientServices(void* hostServices);
/// The number of operations of the two tables.
int32_t ViewClientViewServicesOperations(void);
int32_t ViewClientDrawPortOperations(void);

#ifdef __cplusplus
}
#endif
