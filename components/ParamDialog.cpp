// components/ParamDialog.cpp
#include "components/ParamDialog.h"

#include "components/TParamBlock.h"
#include "foundation/Failure.h"
#include "foundation/TSharedObjectUsers.h"
#include "foundation/TString.h"

#include <cstring>

namespace {

// Copies the bytes out instead of casting the pointer, so a value may lie at any offset in the
// block, aligned for its type or not. T has to be trivially copyable.
template <class T>
T Load(const uint8_t* value) {
    T result;
    std::memcpy(&result, value, sizeof result);
    return result;
}

// The type of the argument decides how many bytes are written, so callers must pass exactly the
// parameter's stored type: a plain int32_t writes four bytes.
template <class T>
void Store(uint8_t* value, const T& result) {
    std::memcpy(value, &result, sizeof result);
}

// A control kind that does not fit the parameter's type.
void FailMisfit() {
    Failure(kBadParamType, 0);
}

// A 'long' or 'shrt' parameter as a 32-bit value.
int32_t LoadInteger(OSType type, const uint8_t* value) {
    return type == 'shrt' ? Load<int16_t>(value) : Load<int32_t>(value);
}

// Narrows before storing for 'shrt', because writing four bytes there would run over the two bytes
// that follow the value. Only the low 16 bits are kept: 70000 is stored as 4464.
void StoreInteger(OSType type, uint8_t* value, int32_t number) {
    if (type == 'shrt')
        Store(value, static_cast<int16_t>(number));
    else
        Store(value, number);
}

bool IsInteger(OSType type) {
    return type == 'long' || type == 'shrt';
}

// Floats of a 'qfv3', 'qfv2' or 'qfix' parameter.
int32_t FloatCount(OSType type) {
    // The count is also the fit test for a multi-thumb slider: 0 marks a type it cannot show, and
    // both transfer directions treat that as a misfit.
    switch (type) {
    case 'qfv3':
        return 3;
    case 'qfv2':
        return 2;
    case 'qfix':
        return 1;
    default:
        return 0;
    }
}

// Moves one parameter into its control. In each case `return` means the pair of kind and type was
// handled, while `break` leaves the switch and reaches `FailMisfit` at the end, so a new case must
// return once it has done its work.
void ToControl(OSType type, uint8_t* value, TParamControl& control, TParamBlock& block, Redraw redraw) {
    switch (control.GetControlKind()) {
    case 'ColB':
        if (type != 'colo') break;
        control.SetColor(Load<TColor>(value), redraw);
        return;
    case 'PlnV':
    case 'clus':
        if (type != 'long') break;
        control.SetLongValue(Load<int32_t>(value), redraw);
        return;
    case 'chkb':
        // The two types test differently. A 'shrt' counts as checked only when it is exactly 1, so
        // 2 shows unchecked, whereas a 'bool' is a single byte for which every nonzero value shows
        // checked.
        if (type == 'shrt')
            control.SetLongValue(Load<int16_t>(value) == 1 ? 1 : 0, redraw);
        else if (type == 'bool')
            control.SetLongValue(*value != 0 ? 1 : 0, redraw);
        else
            break;
        return;
    case 'dire':
        if (type != 'qfv3' && type != 'dire') break;
        control.SetDirection(Load<Vector3>(value), redraw);
        return;
    case 'edit':
        if (type == 'c255') {
            // The search stops after 255 bytes because the text may fill them without a
            // terminator. The bytes "abc" and a zero give length 3; with no zero among the 255,
            // the length is 255.
            const void* end = std::memchr(value, 0, 255);
            const int32_t length = end ? static_cast<int32_t>(static_cast<const uint8_t*>(end) - value) : 255;
            control.SetText(TString255(value, length), redraw);
        } else if (type == 'cstr') {
            // The slot holds a pointer to a string, not the characters themselves, and the pointer
            // may be null.
            const THeapString* text = LoadParamPointer<THeapString>(value);
            control.SetText(text ? static_cast<const TString&>(*text) : EmptyString, redraw);
        } else {
            break;
        }
        return;
    case 'mapv':
        if (type != 'ptr ' && type != 'mptr' && type != 'mvtr') break;
        control.SetMapObject(LoadParamPointer<TTokenObject>(value), &block, redraw);
        return;
    case 'nmbr':
    case 'sldr':
        if (IsInteger(type))
            control.SetLongValue(LoadInteger(type, value), redraw);
        else if (type == 'qfix')
            control.SetFloatValue(Load<float>(value), redraw);
        else
            break;
        return;
    case 'popp':
        if (!IsInteger(type)) break;
        control.SetLongValue(LoadInteger(type, value), redraw);
        return;
    case 'stat': {
        // Static text takes only text, so numbers are formatted into this string first and all
        // accepted types share the one `SetText` below.
        TString255 text;
        if (type == 'c255') {
            const void* end = std::memchr(value, 0, 255);
            text.SetBytes(value, end ? static_cast<int32_t>(static_cast<const uint8_t*>(end) - value) : 255);
        } else if (type == 'long') {
            text.SetInteger(Load<int32_t>(value));
        } else if (type == 'qfix') {
            text.SetFloat(Load<float>(value));
        } else {
            break;
        }
        control.SetText(text, redraw);
        return;
    }
    case 'vsli': {
        const int32_t count = FloatCount(type);
        if (count == 0) break;
        // Thumbs count from 1 but the floats lie from offset 0, four bytes each: thumb 3 of a
        // 'qfv3' is read from offset 8.
        for (int32_t n = 1; n <= count; ++n)
            control.SetThumbValue(n, Load<float>(value + 4 * (n - 1)), redraw);
        return;
    }
    case 'xviw':
        // Here the value travels from control to block even though the caller is filling the
        // dialog, so `ParamsToDialog` can change the block.
        if (type != 'long') break;
        Store(value, control.GetLongValue()); // the parameter follows the view
        return;
    default:
        break;
    }
    FailMisfit();
}

// Counterpart of `ToControl` that accepts the same pairs of kind and type, with the same use of
// `return` and `break`. A pair added to one belongs in the other too, or a dialog that opens would
// raise when its values are read back.
void FromControl(OSType type, uint8_t* value, TParamControl& control, TParamBlock& block) {
    switch (control.GetControlKind()) {
    case 'ColB':
        if (type != 'colo') break;
        Store(value, control.GetColor());
        return;
    case 'PlnV':
    case 'clus':
    case 'xviw':
        if (type != 'long') break;
        Store(value, control.GetLongValue());
        return;
    case 'chkb': {
        const bool checked = control.GetLongValue() != 0;
        if (type == 'shrt')
            Store(value, static_cast<int16_t>(checked ? 1 : 0));
        else if (type == 'bool')
            *value = checked ? 1 : 0;
        else
            break;
        return;
    }
    case 'dire':
        if (type != 'qfv3' && type != 'dire') break;
        Store(value, control.GetDirection());
        return;
    case 'edit':
        if (type == 'c255') {
            // The text is fetched at full length and cut afterwards. For 300 bytes the first 255
            // are kept and the zero goes to index 255, so the parameter needs 256 bytes of room.
            THeapString text;
            control.GetText(text);
            const int32_t length = text.GetByteLength() > 255 ? 255 : text.GetByteLength();
            std::memcpy(value, text.GetText(), static_cast<size_t>(length));
            value[length] = 0;
        } else if (type == 'cstr') {
            // The control writes into the string the block already points to, so the pointer in
            // the slot stays the same. With a null pointer there is nowhere to write and the
            // parameter is left alone.
            if (THeapString* text = LoadParamPointer<THeapString>(value)) control.GetText(*text);
        } else {
            break;
        }
        return;
    case 'mapv': {
        if (type != 'ptr ' && type != 'mptr' && type != 'mvtr') break;
        TTokenObject* old = LoadParamPointer<TTokenObject>(value);
        TTokenObject* shown = control.GetMapObject();
        // With the same object still shown, the block is already registered as its user, so
        // neither the pointer nor the use is touched.
        if (shown == old) return;
        StoreParamPointer(value, shown);
        // A 'ptr ' parameter is a bare pointer that takes no use of its object; only 'mptr' and
        // 'mvtr' go on to the bookkeeping below.
        if (type == 'ptr ') return;
        // The new object gains the block as user before the old one loses it. The cast yields null
        // for a null object and for one that does not track users, so either side may be absent.
        if (auto* users = dynamic_cast<TSharedObjectUsers*>(shown)) users->AddUser(&block);
        if (auto* users = dynamic_cast<TSharedObjectUsers*>(old)) users->ReleaseUser(&block);
        return;
    }
    case 'nmbr':
    case 'sldr':
        if (IsInteger(type))
            StoreInteger(type, value, control.GetLongValue());
        else if (type == 'qfix')
            Store(value, control.GetFloatValue());
        else
            break;
        return;
    case 'popp':
        if (!IsInteger(type)) break;
        StoreInteger(type, value, control.GetLongValue());
        return;
    case 'stat':
        if (type == 'c255') {
            TString255 text;
            control.GetText(text);
            // The extra byte copies the terminating zero along with the text.
            std::memcpy(value, text.GetText(), static_cast<size_t>(text.GetByteLength()) + 1);
        } else if (type != 'long' && type != 'qfix') {
            break;
        }
        return; // numbers shown as static text are not read back
    case 'vsli': {
        const int32_t count = FloatCount(type);
        if (count == 0) break;
        for (int32_t n = 1; n <= count; ++n) Store(value + 4 * (n - 1), control.GetThumbValue(n));
        return;
    }
    default:
        break;
    }
    FailMisfit();
}

} // namespace

// Matches parameters to controls by key alone. The walk is not undone by a misfit: controls of
// parameters earlier in the map have already been set when it raises. A block without values does
// nothing.
void ParamsToDialog(TParamBlock& block, TParamDialog& dialog, Redraw redraw) {
    uint8_t* values = block.GetBlock();
    if (!values) return;
    TParamIterator it(block);
    for (it.First(); it.More(); it.Next()) {
        TParamControl* control = dialog.FindSubView(it.GetKey());
        if (control) ToControl(it.GetType(), values + it.GetOffset(), *control, block, redraw);
    }
}

// Writes straight into the block's values, so after a misfit the parameters earlier in the map
// already hold the new values.
void DialogToParams(TParamBlock& block, TParamDialog& dialog) {
    uint8_t* values = block.GetBlock();
    if (!values) return;
    TParamIterator it(block);
    for (it.First(); it.More(); it.Next()) {
        TParamControl* control = dialog.FindSubView(it.GetKey());
        if (control) FromControl(it.GetType(), values + it.GetOffset(), *control, block);
    }
}

// Refreshes the 'view' parameters from the external views that carry their keys. The answer tells
// whether such a pair exists, not whether a pointer changed: it is true even when every slot was
// already up to date.
bool TParamBlock::UpdateViewParams(TParamDialog& dialog) {
    uint8_t* values = GetBlock();
    if (!values) return false;
    bool found = false;
    TParamIterator it(*this);
    for (it.First(); it.More(); it.Next()) {
        if (it.GetType() != 'view') continue;
        TParamControl* control = dialog.FindSubView(it.GetKey());
        if (!control || control->GetControlKind() != 'xviw') continue;
        found = true;
        void* shown = control->GetViewObject();
        // Compares full pointers and writes only on a difference, leaving an up-to-date slot
        // untouched.
        if (LoadParamPointer<void>(values + it.GetOffset()) != shown)
            StoreParamPointer(values + it.GetOffset(), shown);
    }
    return found;
}

namespace {

enum class PanelStep { Set, Ranges, Get };

// Shared walk behind the three panel methods below; `step` picks the call made for each parameter.
// Unlike the exchange with controls, which skips a parameter without a control, the panel has to
// accept every parameter in the map.
void ForEachPanelParam(TParamBlock& block, TParamDialog& dialog, PanelStep step) {
    TDialogPanelValues* panel = dialog.GetNativeDialogPanel();
    uint8_t* values = block.GetBlock();
    // A dialog without a native panel, or a block without map or values, is no error: nothing is
    // transferred.
    if (!panel || !block.GetMap() || !values) return;
    TParamIterator it(block);
    for (it.First(); it.More(); it.Next()) {
        void* value = values + it.GetOffset();
        bool answered = false;
        switch (step) {
        case PanelStep::Set:
            answered = panel->SetValue(it.GetKey(), it.GetType(), value);
            break;
        case PanelStep::Ranges:
            answered = panel->SetRange(it.GetKey(), it.GetType(), it.GetMinimum(), it.GetMaximum());
            break;
        case PanelStep::Get:
            // The panel gets the address inside the block and fills in the value there, with no
            // copy between.
            answered = panel->GetValue(it.GetKey(), it.GetType(), value);
            break;
        }
        // The first refusal raises and ends the walk; parameters before it have already been
        // handled.
        if (!answered) {
            FailMisfit();
            return;
        }
    }
}

} // namespace

void TParamBlock::ToDialogPanel(TParamDialog& dialog) {
    ForEachPanelParam(*this, dialog, PanelStep::Set);
}

void TParamBlock::SetDialogPanelRanges(TParamDialog& dialog) {
    ForEachPanelParam(*this, dialog, PanelStep::Ranges);
}

void TParamBlock::FromDialogPanel(TParamDialog& dialog) {
    ForEachPanelParam(*this, dialog, PanelStep::Get);
}
