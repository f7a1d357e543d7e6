// extension_api/TServiceObjects.cpp
#include "extension_api/TServiceObjects.h"

#include "components/TComponentRegistry.h"
#include "controls/KButton.h"
#include "controls/KClipboardBehavior.h"
#include "controls/KEditText.h"
#include "controls/KPopupView.h"
#include "controls/KScrollBar.h"
#include "controls/KStaticText.h"
#include "controls/KTabsView.h"
#include "controls/TSlider.h"
#include "controls/TTabsView.h"
#include "controls/TabViews.h"
#include "controls/Toolbars.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/InterfaceSupport.h"
#include "extension_api/TExtensionCommand.h"
#include "extension_api/TExternalView.h"
#include "extension_api/THostServices.h"
#include "extension_api/TInterfaceWrapper.h"
#include "extension_api/TPortInterface.h"
#include "extension_api/TSyncObjects.h"
#include "extension_api/TTreeClipboardData.h"
#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "framework/KIncludeView.h"
#include "framework/KMenu.h"
#include "framework/KView.h"
#include "framework/KWindowPeer.h"
#include "framework/ModifierKeys.h"
#include "interfaces/IExternalView.h"
#include "interfaces/PlanesViewFlags.h"
#include "interfaces/ShadingRecord.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TSceneNode.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

// The host services' three operations -------------------------------------------------------------

template <class Interface>
HRESULT THostServiceObject<Interface>::QueryInterface(const IID& iid, void** object) {
    // A service object has no identity of its own: the query goes to the host, which also deals
    // with a null `object`. The checks below serve only the case where there is no host.
    if (THostServices* host = GetHostServices()) return host->QueryInterface(iid, object);
    if (!object) return E_POINTER;
    *object = nullptr;
    return E_NOINTERFACE;
}

template <class Interface>
ULONG THostServiceObject<Interface>::AddRef() {
    // The count belongs to the host, so a reference taken on a service is a reference on the host
    // and must be released as often as it was added. Without a host nothing is counted and the
    // answer is 0.
    THostServices* host = GetHostServices();
    return host ? host->AddRef() : 0;
}

template <class Interface>
ULONG THostServiceObject<Interface>::Release() {
    THostServices* host = GetHostServices();
    return host ? host->Release() : 0;
}

// The template's bodies stand in this source only, so each interface is instantiated here for the
// others to link against. A service over a further interface needs its own line.
template class THostServiceObject<IFactoryServices>;
template class THostServiceObject<IMenuServices>;
template class THostServiceObject<ICommandServices>;
template class THostServiceObject<IThreadServices>;
template class THostServiceObject<IViewServices>;
template class THostServiceObject<IShadingServices>;

// Factory services ------------------------------------------------------------------------------

HRESULT TFactoryServices::CreateInstance(const CLSID& classId, IUnknown* outer, uint32_t context,
                                         const IID& iid, void** object) {
    // Without a host this answers E_FAIL and leaves `*object` unwritten.
    THostServices* host = GetHostServices();
    return host ? host->CreateInstance(classId, outer, context, iid, object) : E_FAIL;
}

// Makes a component through the registry and hands it out only if it has a plug-in object. Once
// `component` itself is known not to be null, `*component` is null on each failure.
HRESULT TFactoryServices::NewComponent(uint32_t family, uint32_t id, IUnknown** component) {
    if (!component) return E_INVALIDARG;
    *component = nullptr;
    TComponentRegistry* registry = GetComponentRegistry();
    TExternalComponent* made = registry ? registry->NewComponent(family, id) : nullptr;
    if (!made) return E_FAIL;
    if (!made->GetPlugInObject()) {
        made->Release(); // a built-in component: not for extensions
        return E_FAIL;
    }
    // The host interface carries the component's only reference; a component without an
    // interface maker is its own host interface.
    auto* dataComponent = dynamic_cast<TPluginDataComponent*>(made);
    // Only a TPluginDataComponent is asked for a separate interface. Another kind of component, or
    // one that answers null here, is handed out as `made` itself. No reference is added, since the
    // one from creation passes to the caller.
    IUnknown* face = dataComponent ? dataComponent->GetExtensionInterface() : nullptr;
    *component = face ? face : made;
    return S_OK;
}

namespace {

// `made`'s interface asked for `iid` into `object`; the creation reference is released once, so
// that the answer's reference keeps `made`. E_FAIL without an interface.
template <class Native>
HRESULT HandOutMade(Native* made, IUnknown* face, const IID& iid, void** object) {
    // The query must come before the release. A new object starts with one reference, a successful
    // query makes it two, and the release leaves the one the caller owns. Releasing first could
    // destroy `made` before it is asked. If the query fails, the release gives up the creation
    // reference, so nothing is left behind.
    if (!made) return E_FAIL;
    const HRESULT result = face ? face->QueryInterface(iid, object) : E_FAIL;
    made->Release();
    return result;
}

} // namespace

HRESULT TFactoryServices::NewPluginPrimitive(uint32_t id, IPrimitive** primitive) {
    auto* made = new TPluginPrimitive(id);
    // `made` comes from plain `new`, which throws instead of answering null, so it can be asked
    // for its interface without the test that NewLight and NewCamera need.
    return HandOutMade(made, made->GetInterface(), IID_IPrimitive, reinterpret_cast<void**>(primitive));
}

HRESULT TFactoryServices::NewLight(uint32_t type, ILightNode** light) {
    TLightNode* made = NewLightNode(type);
    // The arguments are evaluated before HandOutMade can test `made`, so a null from NewLightNode
    // has to be caught here as well. It then ends as E_FAIL.
    return HandOutMade(made, made ? made->GetExtensionInterface() : nullptr, IID_ILightNode,
                       reinterpret_cast<void**>(light));
}

HRESULT TFactoryServices::NewCamera(uint32_t type, ICameraNode** camera) {
    TCameraNode* made = NewCameraNode(type);
    return HandOutMade(made, made ? made->GetExtensionInterface() : nullptr, IID_ICameraNode,
                       reinterpret_cast<void**>(camera));
}

// Menu services -------------------------------------------------------------------------------

HRESULT TMenuServices::EnableCheckCommand(int32_t command, uint8_t enable, uint8_t check) {
    ::EnableCheckCommand(command, enable != 0, check != 0);
    return S_OK;
}

// The leading `::` picks the global function. Without it the name would find this method, which
// would call itself without end. The same holds for the other operations here that share their
// name with a global function.
HRESULT TMenuServices::EnableCommand(int32_t command, uint8_t enable) {
    ::EnableCommand(command, enable != 0);
    return S_OK;
}

// Both numbers are narrowed to 16 bits, so callers must stay within that range: 65537 would arrive
// as 1.
HRESULT TMenuServices::DeleteMenuItems(int32_t menu, int32_t first) {
    ::DeleteMenuItems(static_cast<int16_t>(menu), static_cast<int16_t>(first));
    return S_OK;
}

// The menu and position are narrowed to 16 bits while the command number keeps its full 32. The
// text is cut to fit a TString255.
HRESULT TMenuServices::InsertMenuItem(int32_t menu, const char* text, int32_t position, int32_t command) {
    ::InsertMenuItem(static_cast<int16_t>(menu), TextCutTo<TString255>(text), static_cast<int16_t>(position), command,
                     0);
    return S_OK;
}

HRESULT TMenuServices::AddSubmenu(int32_t parent, const char* title, int32_t menuId, int32_t position) {
    ::AddSubmenu(static_cast<int16_t>(parent), TextCutTo<TString255>(title), static_cast<int16_t>(menuId),
                 static_cast<int16_t>(position));
    return S_OK;
}

// Answers S_OK with a null `*data` when there is no clipboard, when it is empty and when it holds
// another kind. A caller must therefore test the data and not the result.
HRESULT TMenuServices::GetClipboard(uint32_t kind, void** data) {
    if (!data) return E_POINTER;
    *data = nullptr;
    KClipboardBehavior* clipboard = GetClipboardBehavior();
    KClipboardData* contents = clipboard ? clipboard->GetContents() : nullptr;
    if (!contents || !contents->HasKind(kind)) return S_OK;
    // Trees and masters go out as new copies, so the clipboard keeps its own for the next paste.
    // An extension's data goes out as the very pointer GetData answers, with no copy made here.
    // Contents of none of the three classes leave `*data` null.
    if (auto* copied = dynamic_cast<TTreeClipboardData*>(contents)) {
        if (!copied->GetTree()) return S_OK;
        TMasterMap masters; // masters are copied once, apart from those of earlier pastes
        *data = HandOutNode(TSceneNode::CloneTree(copied->GetTree(), 1, &masters, nullptr));
    } else if (auto* master = dynamic_cast<MasterClipboardData*>(contents)) {
        if (TMaster* copy = master->CopyMaster()) {
            // The copy's own reference goes to the extension with its interface, which counts on
            // the master; without an interface the copy goes at once.
            IUnknown* face = copy->GetExtensionInterfaceLocked();
            if (!face) copy->Release();
            *data = face;
        }
    } else if (auto* own = dynamic_cast<TExtensionClipboardData*>(contents)) {
        *data = own->GetData();
    }
    return S_OK;
}

HRESULT TMenuServices::SetClipboard(uint32_t kind, void* data, ClipboardReleaseFunction release) {
    // Contents that never reach the clipboard are destroyed, which hands the data back.
    std::unique_ptr<KClipboardData> contents(new TExtensionClipboardData(kind, data, release));
    // The local pointer lets go only after SetContents has returned, because from then on the
    // contents belong to the clipboard. Without a clipboard it keeps them, and they are destroyed
    // at the end of the method, although the answer is still S_OK.
    if (KClipboardBehavior* clipboard = GetClipboardBehavior()) {
        clipboard->SetContents(contents.get(), 0, false);
        contents.release();
    }
    return S_OK;
}

HRESULT TMenuServices::SetToolState(int32_t tool, int32_t enabled, int32_t marked) {
    ::SetToolState(static_cast<int16_t>(tool), enabled != 0, marked != 0);
    return S_OK;
}

// Command services ------------------------------------------------------------------------------

HRESULT TCommandServices::PostCommand(IExtensionCommand* command, int32_t number, void* view) {
    if (!command) return S_OK;
    // A view that is not live becomes a null target. The command is posted all the same.
    auto* target = IsLiveView(view) ? static_cast<KView*>(view) : nullptr;
    // If memory runs out, the non-throwing `new` gives null. The extension's command is passed
    // separately as well, so PostExtensionCommand still has it when there is no wrapper.
    PostExtensionCommand(new (std::nothrow) TExtensionCommand(command, number, target), command);
    return S_OK;
}

HRESULT TCommandServices::PostTracker(IExtensionTracker* tracker, int32_t number, void* target, void* view,
                                      const int32_t* start) {
    // The null view is tested before the null tracker, so it answers 1 even when both are null. 1
    // counts as success for the SUCCEEDED macro, so only a comparison with S_OK tells the two
    // answers apart.
    if (!view) return 1;
    if (!tracker) return S_OK;
    // A target is a command handler: a view, or another handler the extension was given.
    KCommandHandler* handler = IsLiveView(target) ? static_cast<KView*>(target) : static_cast<KCommandHandler*>(target);
    // A `view` that is not null but not live gets past the test above and gives the tracker a null
    // view.
    auto* tracked = IsLiveView(view) ? static_cast<KView*>(view) : nullptr;
    // `start` holds two numbers when given. A null `start` means a zero point.
    auto* made = new TExtensionTracker(tracker, number, handler, tracked, start ? Point32{start[0], start[1]} : Point32{});
    // Posting hands the tracker to the application. Without one nobody would take it over, so it
    // is deleted here, and the caller gets S_OK in both cases.
    if (KApplication* application = GetApplication())
        application->PostCommand(made);
    else
        delete made;
    return S_OK;
}

uint8_t TCommandServices::IsAltKeyDown() {
    return ::IsAltKeyDown() ? 1 : 0;
}

uint8_t TCommandServices::IsShiftKeyDown() {
    return ::IsShiftKeyDown() ? 1 : 0;
}

uint8_t TCommandServices::IsCtrlKeyDown() {
    return ::IsCtrlKeyDown() ? 1 : 0;
}

// Thread services -------------------------------------------------------------------------------

ICriticalSection* TThreadServices::NewCriticalSection() {
    // When allocation fails the caller gets null, not an exception, and so has to test the answer.
    // The other makers of thread objects below work the same way.
    return new (std::nothrow) TCriticalSectionObject;
}

IThreadLocal* TThreadServices::NewThreadLocal() {
    // The flag is the only difference from NewReleasingThreadLocal, which passes true.
    return new (std::nothrow) TThreadLocalObject(false);
}

ISemaphore* TThreadServices::NewSemaphore(int32_t maximum, int32_t initial) {
    return new (std::nothrow) TSemaphoreObject(maximum, initial);
}

int32_t TThreadServices::GetProcessorCount() {
    return ::GetProcessorCount();
}

uint8_t TThreadServices::SupportsThreads() {
    return 1;
}

ISharedCounter* TThreadServices::NewSharedCounter() {
    return new (std::nothrow) TSharedCounterObject;
}

IThreadLocal* TThreadServices::NewReleasingThreadLocal() {
    return new (std::nothrow) TThreadLocalObject(true);
}

// View services ---------------------------------------------------------------------------------

namespace {

// The view behind a pointer from extension code; null unless it is a live framework view.
KView* ViewOf(void* pointer) {
    // The view operations below go through this test before they touch a view, because extension
    // code may keep a pointer after its view is gone. The cast is made only once IsLiveView has
    // accepted the pointer.
    return IsLiveView(pointer) ? static_cast<KView*>(pointer) : nullptr;
}

// Reads four numbers without a null test, so callers must check `rect` first. PointFrom expects
// the same for its two.
Rect32 RectFrom(const int32_t* rect) {
    return {rect[0], rect[1], rect[2], rect[3]};
}

Point32 PointFrom(const int32_t* point) {
    return {point[0], point[1]};
}

// The kinds the value and text operations tell apart by type key.
bool IsPlatformKind(OSType key) {
    // These keys lead to the KPlatformControl branches, which read and set value and text through
    // that one base class.
    return key == kButtonTypeKey || key == kCheckBoxTypeKey || key == kPopupTypeKey || key == kRadioTypeKey ||
           key == kScrollBarTypeKey;
}

// Used for text only: editable fields and static text are all reached as KStaticText there. The
// value operations test the number and static text keys separately, because each stores its value
// differently.
bool IsTextKind(OSType key) {
    return key == kEditTextTypeKey || key == kEditNumberTypeKey || key == kStaticTextTypeKey;
}

// The control as `Kind` when its type key is one of its kind's and it is one.
template <class Kind>
Kind* AsKind(KView& view, bool keyMatches) {
    // Both tests have to pass. The key decides which branch a view belongs to, so a class derived
    // from `Kind` but with a key of its own is passed over. The cast then confirms that the object
    // really has the type before it is used.
    return keyMatches ? dynamic_cast<Kind*>(&view) : nullptr;
}

// A tab view of either family: its current tab, and selecting one.
bool SelectTabOf(KView& view, int32_t tab) {
    // The two tab view classes are tried in turn, since a view's type key alone does not tell
    // which one it is. False means it is neither, and nothing was selected.
    if (auto* tabs = dynamic_cast<KTabsView*>(&view)) {
        tabs->SelectTab(tab);
        return true;
    }
    if (auto* tabs = dynamic_cast<TTabsView*>(&view)) {
        tabs->SelectTab(tab);
        return true;
    }
    return false;
}

// `tab` is written only when the answer is true.
bool GetTabOf(KView& view, int32_t& tab) {
    if (auto* tabs = dynamic_cast<KTabsView*>(&view)) {
        tab = tabs->GetCurrentTab();
        return true;
    }
    if (auto* tabs = dynamic_cast<TTabsView*>(&view)) {
        tab = tabs->GetCurrentTab();
        return true;
    }
    return false;
}

} // namespace

void* TViewServices::FindSubView(void* view, uint32_t id) {
    KView* v = ViewOf(view);
    return v ? v->FindSubView(id) : nullptr;
}

void* TViewServices::GetSuperView(void* view) {
    KView* v = ViewOf(view);
    return v ? v->GetSuperView() : nullptr;
}

HRESULT TViewServices::SetFrame(void* view, const int32_t* location, const int32_t* size) {
    KView* v = ViewOf(view);
    // The view is tested before the other pointers, so a dead view gives E_INVALIDARG even if
    // those are null too. The operations below keep this order.
    if (!v) return E_INVALIDARG;
    if (!location || !size) return E_POINTER;
    // The frame is built from edges, so the size is added to the location. A location of v 10, h
    // 20 with a size of v 100, h 50 gives top 10, left 20, bottom 110, right 70.
    const Point32 at = PointFrom(location), extent = PointFrom(size);
    v->SetFrame({at.v, at.h, at.v + extent.v, at.h + extent.h}, true, true);
    return S_OK;
}

HRESULT TViewServices::GetFrame(void* view, int32_t* frame) {
    KView* v = ViewOf(view);
    if (!v) return E_INVALIDARG;
    if (!frame) return E_POINTER;
    // Writes the four edges in the order top, left, bottom, right. GetFrameRect gives a location
    // and a size instead.
    const Rect32 r = v->GetFrame();
    frame[0] = r.top;
    frame[1] = r.left;
    frame[2] = r.bottom;
    frame[3] = r.right;
    return S_OK;
}

HRESULT TViewServices::SetEnabled(void* view, uint8_t enabled, uint8_t redraw) {
    KView* v = ViewOf(view);
    if (!v) return E_INVALIDARG;
    v->SetEnabled(enabled != 0, redraw != 0);
    return S_OK;
}

uint8_t TViewServices::IsEnabled(void* view) {
    KView* v = ViewOf(view);
    // 0 stands both for a disabled view and for a pointer that is not a live view. The other
    // yes-or-no questions about views answer in the same way.
    return v && v->IsEnabled() ? 1 : 0;
}

HRESULT TViewServices::SetShown(void* view, uint8_t shown, uint8_t redraw) {
    KView* v = ViewOf(view);
    if (!v) return E_INVALIDARG;
    v->SetShown(shown != 0, redraw != 0);
    return S_OK;
}

uint8_t TViewServices::IsVisible(void* view) {
    KView* v = ViewOf(view);
    return v && v->IsVisible() ? 1 : 0;
}

HRESULT TViewServices::SetDimmed(void* view, uint8_t dimmed, uint8_t redraw) {
    // A null view is accepted and does nothing, while a pointer that is not null but not live is
    // an error. This test must come before ViewOf, which answers null for both.
    if (!view) return S_OK;
    KView* v = ViewOf(view);
    if (!v) return E_INVALIDARG;
    v->SetDimmed(dimmed != 0, redraw != 0, true);
    return S_OK;
}

uint8_t TViewServices::IsDimmed(void* view) {
    KView* v = ViewOf(view);
    return v && v->IsDimmed() ? 1 : 0;
}

HRESULT TViewServices::InvalidateAll(void* view) {
    KView* v = ViewOf(view);
    if (!v) return E_INVALIDARG;
    v->InvalidateAll();
    return S_OK;
}

HRESULT TViewServices::DrawNow(void* view) {
    KView* v = ViewOf(view);
    if (!v) return E_INVALIDARG;
    v->DrawNow();
    return S_OK;
}

HRESULT TViewServices::InvalidateRect(void* view, const int32_t* rect) {
    // As in SetDimmed, null is no error here. ValidateRect makes no such exception and answers
    // E_INVALIDARG for null.
    if (!view) return S_OK;
    KView* v = ViewOf(view);
    if (!v) return E_INVALIDARG;
    if (!rect) return E_POINTER;
    v->InvalidateViewRect(RectFrom(rect));
    return S_OK;
}

HRESULT TViewServices::ValidateRect(void* view, const int32_t* rect) {
    KView* v = ViewOf(view);
    if (!v) return E_INVALIDARG;
    if (!rect) return E_POINTER;
    v->ValidateViewRect(RectFrom(rect));
    return S_OK;
}

HRESULT TViewServices::RevealRect(void* view, const int32_t* rect, const int32_t* minimum, uint8_t redraw) {
    KView* v = ViewOf(view);
    if (!v) return E_INVALIDARG;
    if (!rect || !minimum) return E_POINTER;
    v->RevealRect(RectFrom(rect), PointFrom(minimum), redraw != 0);
    return S_OK;
}

HRESULT TViewServices::GetFrameRect(void* view, int32_t* frame) {
    KView* v = ViewOf(view);
    if (!v) return E_INVALIDARG;
    if (!frame) return E_POINTER;
    // The last two numbers are an extent, not the far edges: a view at v 10, h 20 that is 100 high
    // and 50 wide gives 10, 20, 100, 50, not 10, 20, 110, 70.
    const Point32 location = v->GetLocation(), size = v->GetSize();
    frame[0] = location.v;
    frame[1] = location.h;
    frame[2] = size.v;
    frame[3] = size.h;
    return S_OK;
}

IDrawPort* TViewServices::NewDrawPort(void* view) {
    KView* v = ViewOf(view);
    // A live view may have no port. The caller then gets null, just as for a view that is not
    // live.
    KPort* port = v ? v->GetPort() : nullptr;
    return port ? new TPortInterface(*port) : nullptr;
}

namespace {

// The control behind a pointer, or the answer for one that is none.
KControl* ControlOf(void* pointer, HRESULT& answer) {
    KView* v = ViewOf(pointer);
    // `answer` is set before the cast and is meant to be read only when null comes back:
    // E_NOINTERFACE for a live view that is no control, E_INVALIDARG for a pointer that is no live
    // view. The cast may be given null and then answers null.
    answer = v ? E_NOINTERFACE : E_INVALIDARG;
    return dynamic_cast<KControl*>(v);
}

} // namespace

HRESULT TViewServices::Flash(void* control) {
    HRESULT answer;
    KControl* c = ControlOf(control, answer);
    if (!c) return answer;
    c->Flash();
    return S_OK;
}

HRESULT TViewServices::SetHilite(void* control, uint8_t hilite, uint8_t redraw) {
    HRESULT answer;
    KControl* c = ControlOf(control, answer);
    if (!c) return answer;
    c->SetHilite(hilite != 0, redraw != 0);
    return S_OK;
}

uint8_t TViewServices::GetHilite(void* control) {
    // This method has no result code to return, so it casts directly and does not use ControlOf.
    auto* c = dynamic_cast<KControl*>(ViewOf(control));
    return c && c->GetHilite() ? 1 : 0;
}

// What the three numbers mean depends on the control. Number fields, platform controls and sliders
// take a value with its minimum and maximum. Static text, include views, tab views and plane views
// use only `value` and ignore the other two.
HRESULT TViewServices::SetControlValue(void* control, int32_t value, int32_t second, int32_t third,
                                       uint8_t redraw) {
    KView* v = ViewOf(control);
    if (!v) return E_INVALIDARG;
    const OSType key = v->GetTypeKey();
    const bool draw = redraw != 0;
    // The limits are set before the number, so that SetNumber meets the new range and not the one
    // it replaces.
    if (auto* field = AsKind<KEditNumber>(*v, key == kEditNumberTypeKey)) {
        field->SetMinimum(second);
        field->SetMaximum(third);
        field->SetNumber(value, draw);
    } else if (auto* platform = AsKind<KPlatformControl>(*v, IsPlatformKind(key))) {
        platform->SetValues(value, second, third, draw);
    } else if (auto* slider = AsKind<TSlider>(*v, key == kSliderTypeKey)) {
        // The range comes first here too: when a slider goes from 0..10 to 0..100 with the value
        // 50, it already has its new range as 50 arrives.
        slider->SetRange(second, third);
        slider->SetValue(value, draw);
    } else if (auto* text = AsKind<KStaticText>(*v, key == kStaticTextTypeKey)) {
        // The value is shown as decimal text, 42 as "42". GetControlValue parses that text to get
        // the number back.
        text->SetText(TString255(std::to_string(value).c_str()), draw);
    } else if (auto* include = AsKind<KIncludeView>(*v, key == kIncludeViewTypeKey)) {
        // The view number is narrowed to 16 bits, so 70000 would arrive as 4464. SetIncludedView
        // is given no redraw flag, which is why the redraw is asked for separately on the next
        // line.
        include->SetIncludedView(int16_t(value));
        if (draw) include->InvalidateAll();
    } else if (key == kTabsViewTypeKey && SelectTabOf(*v, value)) {
        // selected
    } else if (auto* planes = AsKind<TPlanesViewFlags>(*v, key == kPlanesViewTypeKey)) {
        planes->SetFlags(value, draw);
    } else {
        // A view with the tab key that belongs to neither tab class also ends here, since
        // SelectTabOf answers false and the remaining key does not match.
        return E_NOINTERFACE;
    }
    return S_OK;
}

HRESULT TViewServices::GetControlValue(void* control, int32_t* value, int32_t* minimum, int32_t* maximum) {
    // The results are cleared before anything is tested, so each pointer that was given holds 0
    // even when the call fails. Kinds without a range, such as static text and tabs, rely on this
    // for their minimum and maximum.
    if (value) *value = 0;
    if (minimum) *minimum = 0;
    if (maximum) *maximum = 0;
    KView* v = ViewOf(control);
    if (!v) return E_INVALIDARG;
    // All three pointers are required, even by a caller who wants only the value.
    if (!value || !minimum || !maximum) return E_POINTER;
    const OSType key = v->GetTypeKey();
    if (auto* field = AsKind<KEditNumber>(*v, key == kEditNumberTypeKey)) {
        *value = field->GetNumber();
        *minimum = field->GetMinimum();
        *maximum = field->GetMaximum();
    } else if (auto* platform = AsKind<KPlatformControl>(*v, IsPlatformKind(key))) {
        *value = platform->GetPeerValue();
        *minimum = platform->GetMinimum();
        *maximum = platform->GetMaximum();
    } else if (auto* slider = AsKind<TSlider>(*v, key == kSliderTypeKey)) {
        *value = slider->GetValue();
        slider->GetRange(*minimum, *maximum);
    } else if (auto* text = AsKind<KStaticText>(*v, key == kStaticTextTypeKey)) {
        // The number is parsed from the shown text in base 10: "12 cm" gives 12, "010" gives 10,
        // and text that does not start with a number gives 0.
        TString255 shown;
        text->GetText(shown);
        *value = int32_t(std::strtol(shown.GetText(), nullptr, 10));
    } else if (key == kTabsViewTypeKey && GetTabOf(*v, *value)) {
        // the current tab
    } else if (auto* planes = AsKind<TPlanesViewFlags>(*v, key == kPlanesViewTypeKey)) {
        *value = planes->GetFlags();
    } else {
        // Include views arrive here as well: SetControlValue accepts them, but they have no branch
        // in this method, so the results stay 0.
        return E_NOINTERFACE;
    }
    return S_OK;
}

HRESULT TViewServices::SetControlText(void* control, const char* text, uint8_t redraw) {
    KView* v = ViewOf(control);
    if (!v) return E_INVALIDARG;
    if (!text) return E_POINTER;
    const OSType key = v->GetTypeKey();
    // Longer text is cut to fit a TString1023 before the kind of control is known.
    const auto shown = TextCutTo<TString1023>(text);
    if (auto* platform = AsKind<KPlatformControl>(*v, IsPlatformKind(key))) platform->SetText(shown, redraw != 0);
    else if (auto* field = AsKind<KStaticText>(*v, IsTextKind(key))) field->SetText(shown, redraw != 0);
    else return E_NOINTERFACE;
    return S_OK;
}

HRESULT TViewServices::GetControlText(void* control, char* text) {
    KView* v = ViewOf(control);
    if (!v) return E_INVALIDARG;
    if (!text) return E_POINTER;
    const OSType key = v->GetTypeKey();
    TString1023 shown;
    if (auto* platform = AsKind<KPlatformControl>(*v, IsPlatformKind(key))) platform->GetText(shown);
    else if (auto* field = AsKind<KStaticText>(*v, IsTextKind(key))) field->GetText(shown);
    else return E_NOINTERFACE;
    // The caller passes no size, so `text` must have room for 1024 bytes, which is 1023 characters
    // and the closing zero. On the error paths above the buffer is left untouched.
    CopyToBuffer(shown, text, 1024);
    return S_OK;
}

namespace {

// The pop-up behind a pointer, or the answer for one that is none.
KPopupView* PopupOf(void* pointer, HRESULT& answer) {
    KView* v = ViewOf(pointer);
    answer = v ? E_NOINTERFACE : E_INVALIDARG;
    // Unlike ControlOf, this needs the view's type key, so a null view has to be caught before the
    // key is read.
    return v ? AsKind<KPopupView>(*v, v->GetTypeKey() == kPopupTypeKey) : nullptr;
}

} // namespace

HRESULT TViewServices::GetPopupValue(void* popup, int16_t* item) {
    HRESULT answer;
    KPopupView* p = PopupOf(popup, answer);
    if (!p) return answer;
    if (!item) return E_POINTER;
    *item = p->GetPeerValue();
    return S_OK;
}

HRESULT TViewServices::SetPopupItem(void* popup, int32_t item, uint8_t redraw) {
    HRESULT answer;
    KPopupView* p = PopupOf(popup, answer);
    if (!p) return answer;
    p->SetCurrentItem(item, redraw != 0);
    return S_OK;
}

// Neither this method nor AppendPopupItem calls RebuildPeer itself. A caller that refills a pop-up
// removes the items, appends the new ones and then calls UpdatePopup, which does.
HRESULT TViewServices::RemoveAllPopupItems(void* popup) {
    HRESULT answer;
    KPopupView* p = PopupOf(popup, answer);
    if (!p) return answer;
    p->RemoveAllItems(false);
    return S_OK;
}

HRESULT TViewServices::AppendPopupItem(void* popup, const char* text) {
    HRESULT answer;
    KPopupView* p = PopupOf(popup, answer);
    if (!p) return answer;
    if (!text) return E_POINTER;
    p->AppendItem(TextCutTo<TString255>(text), false);
    return S_OK;
}

HRESULT TViewServices::UpdatePopup(void* popup) {
    HRESULT answer;
    KPopupView* p = PopupOf(popup, answer);
    if (!p) return answer;
    p->RebuildPeer();
    return S_OK;
}

HRESULT TViewServices::GetExternalViewObject(void* view, IUnknown** object) {
    // Cleared before the view is tested, so a caller that passed a pointer finds null after a
    // failure.
    if (object) *object = nullptr;
    KView* v = ViewOf(view);
    if (!v) return E_INVALIDARG;
    if (!object) return E_POINTER;
    auto* external = v->GetTypeKey() == kExternalViewTypeKey ? dynamic_cast<TExternalView*>(v) : nullptr;
    // The codes tell the cases apart: E_INVALIDARG for no live view, E_NOINTERFACE for a view of
    // another kind, and E_FAIL for an external view that has no plug-in object at the moment.
    if (!external) return E_NOINTERFACE;
    IExternalView* plugIn = external->GetPlugIn();
    if (!plugIn) return E_FAIL;
    // The caller owns the answer: one reference for it.
    external->CallPlugIn([&] { return plugIn->AddRef(); });
    *object = plugIn;
    return S_OK;
}

HRESULT TViewServices::GetNativeWindow(void* view, void** window) {
    if (!window) return S_OK;
    *window = nullptr;
    // A view that is not live, or one without a window peer, leaves `*window` null and still
    // answers S_OK, so the caller has to test the window.
    if (KView* v = ViewOf(view))
        if (KWindowPeer* peer = v->GetWindowPeer()) *window = peer->GetNativeWindowData();
    return S_OK;
}

void* TViewServices::GetRootView(void* view) {
    KView* v = ViewOf(view);
    return v ? v->GetRootView() : nullptr;
}

// Shading service -------------------------------------------------------------------------------

HRESULT TShadingServices::ShadeSurfacePoint(IUnknown* node, ShadeRequest* request) {
    return RunForModuleHit([&] {
        if (!node || !request || !request->point || !request->record) return E_INVALIDARG;
        // Renderers hand in the object node they hold, once per hit on every worker: the native
        // is read straight from the host's own wrapper, without a query or a count.
        if (const TInterfaceWrapper* wrapper = AsHostWrapper(node))
            if (const IID* identity = wrapper->GetIdentity(); identity && *identity == IID_IObjectNode) {
                // The cast relies on the identity just tested: a host wrapper for IObjectNode has
                // a TObjectNode as its native. A wrapper with another identity goes on to the
                // query below.
                static_cast<TObjectNode*>(wrapper->GetNative())->ApplyShadingContext(request);
                return S_OK;
            }
        void* answer = nullptr;
        // The slower way serves objects that are not themselves the host's object-node wrapper but
        // can answer for one, such as a node's scene-node object.
        if (node->QueryInterface(IID_IObjectNode, &answer) != S_OK || !answer) return E_INVALIDARG;
        auto* objectNode = static_cast<IUnknown*>(answer);
        auto* native = static_cast<TObjectNode*>(QueryNativeObject(objectNode));
        // The caller holds the node through `node`: the reference of the answer is not needed.
        objectNode->Release();
        // An object may answer IObjectNode without a native node behind it. There is nothing to
        // shade then, and the call fails like one with bad arguments.
        if (!native) return E_INVALIDARG;
        native->ApplyShadingContext(request);
        return S_OK;
    });
}
